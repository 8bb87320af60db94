#pragma once
// An FTPS server on 127.0.0.1 (a free port) for upload tests: Debian's pyftpdlib with TLS required on
// both channels, one account, the root a folder of the test's own. It runs as a child process for the
// life of the object.
#include <QProcess>
#include <QString>

#include "https_test_server.h"

namespace tarvik::test {

class FtpsTestServer {
 public:
  FtpsTestServer(const TestCertificate& certificate, const QString& root, const QString& user,
                 const QString& password) {
    // The system's interpreter: the Debian packages live there.
    process_.start("/usr/bin/python3",
                   {"-c", kServer, root, certificate.certFile, certificate.keyFile, user, password});
    if (!process_.waitForStarted(10000) || !process_.waitForReadyRead(20000)) return;
    port_ = process_.readLine().trimmed().toUShort();
  }
  ~FtpsTestServer() {
    process_.kill();
    process_.waitForFinished(5000);
  }
  // 0 when the server did not start (pyftpdlib missing).
  quint16 Port() const { return port_; }

 private:
  static constexpr const char* kServer = R"(
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer
root, cert, key, user, password = sys.argv[1:6]
class DataChannel(TLS_DTPHandler):
    # A client may start the data channel's handshake before it names the transfer.
    def readable(self):
        return True if self._ssl_accepting else super().readable()
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmw")
handler = TLS_FTPHandler
handler.certfile = cert
handler.keyfile = key
handler.authorizer = authorizer
handler.dtp_handler = DataChannel
handler.tls_control_required = True
handler.tls_data_required = True
server = FTPServer(("127.0.0.1", 0), handler)
print(server.socket.getsockname()[1], flush=True)
server.serve_forever()
)";
  QProcess process_;
  quint16 port_ = 0;
};

}  // namespace tarvik::test
