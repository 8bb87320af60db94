#pragma once
// An HTTPS server on 127.0.0.1 (a free port) with a certificate the test makes with the openssl
// program, serving fixed answers from its own thread, so that a test may also download from it
// while blocking its own thread. The certificate is its own authority: it is the CA file clients are
// given.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace tarvik::test {

// A self-signed certificate for 127.0.0.1 and its key in the folder; empty names when openssl failed.
struct TestCertificate {
  QString certFile;
  QString keyFile;
};

inline TestCertificate MakeTestCertificate(const QString& folder) {
  const QString cert = folder + "/server.pem";
  const QString key = folder + "/server.key";
  QProcess openssl;
  openssl.start("openssl", {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                            "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                            "-addext", "subjectAltName=IP:127.0.0.1"});
  if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return {};
  return {cert, key};
}

class HttpsTestServer : public QThread {
 public:
  // How a path is answered.
  struct Answer {
    int status = 200;
    QByteArray body;
    // Announces a longer body than is sent, then closes: an answer cut short.
    bool truncated = false;
  };

  explicit HttpsTestServer(const TestCertificate& certificate) : certificate_(certificate) {
    start();
    ready_.acquire();
  }
  ~HttpsTestServer() override {
    quit();
    wait();
  }

  quint16 Port() const { return port_; }
  QString Url(const QString& path) const { return "https://127.0.0.1:" + QString::number(port_) + path; }
  void Serve(const QString& path, const Answer& answer) {
    QMutexLocker lock(&mutex_);
    answers_.insert(path, answer);
  }
  // The request targets received, with their queries.
  QStringList Requests() const {
    QMutexLocker lock(&mutex_);
    return requests_;
  }

 protected:
  void run() override {
    QSslServer server;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    QFile certFile(certificate_.certFile);
    QFile keyFile(certificate_.keyFile);
    if (certFile.open(QIODevice::ReadOnly) && keyFile.open(QIODevice::ReadOnly)) {
      tls.setLocalCertificate(QSslCertificate(certFile.readAll()));
      tls.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
    }
    server.setSslConfiguration(tls);
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [this, &server] {
      while (auto* socket = qobject_cast<QSslSocket*>(server.nextPendingConnection())) Accept(socket);
    });
    server.listen(QHostAddress::LocalHost, 0);
    port_ = server.serverPort();
    ready_.release();
    exec();
  }

 private:
  void Accept(QSslSocket* socket) {
    QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
      request_buffer_[socket] += socket->readAll();
      const QByteArray& text = request_buffer_[socket];
      if (!text.contains("\r\n\r\n")) return;
      const QString target = QString::fromLatin1(text.split(' ').value(1));
      request_buffer_.remove(socket);
      Answer answer{404, "not here", false};
      {
        QMutexLocker lock(&mutex_);
        requests_.append(target);
        answer = answers_.value(target.section('?', 0, 0), answer);
      }
      const qsizetype length = answer.body.size() + (answer.truncated ? 1000 : 0);
      socket->write("HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nContent-Length: " +
                    QByteArray::number(length) + "\r\nConnection: close\r\n\r\n" + answer.body);
      socket->flush();
      socket->disconnectFromHost();
    });
  }

  TestCertificate certificate_;
  QSemaphore ready_;
  quint16 port_ = 0;
  mutable QMutex mutex_;
  QHash<QString, Answer> answers_;
  QStringList requests_;
  QHash<QSslSocket*, QByteArray> request_buffer_;
};

}  // namespace tarvik::test
