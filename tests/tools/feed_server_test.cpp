// The server side: each client gets the session from its start over TCP on the loopback address,
// paced by the speed factor; the file writer sends the same bytes.
#include "feed_server.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "feed_pacing.h"
#include "feed_reading.h"
#include "wait_for.h"

namespace tarvik {
namespace {

// Runs FeedServer against real sockets and WriteSessionPaced against a buffer, and compares the
// bytes that come out with the session itself. ShortSession makes the session for one pass, with
// run id 1 + pass, and is handed to the server as its source. The tests call it again for the
// expected bytes, which works because equal options generate equal sessions. Client gathers bytes
// from socket signals, so its state changes while a test waits in WaitFor.
FeedSimSession ShortSession(int pass) {
  FeedSimOptions options;
  options.track = TrackKind::Oval;
  options.cars = 3;
  options.laps = 2;
  options.runId = 1 + pass;
  return FeedSimulator(options).Generate();
}

QByteArray Bytes(const FeedSimSession& session) {
  QByteArray bytes;
  for (const FeedSimEvent& event : session.events) bytes.append(event.line);
  return bytes;
}

using test::WaitFor;

// A client that keeps everything it receives and notes when the server closed the connection.
struct Client {
  QTcpSocket socket;
  QByteArray received;
  bool closed = false;
  QElapsedTimer sinceConnect;

  explicit Client(quint16 port) {
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received.append(socket.readAll()); });
    QObject::connect(&socket, &QTcpSocket::disconnected, [this] {
      // Takes what is still buffered before closed is set, so a test that sees closed also has the
      // last bytes that arrived.
      received.append(socket.readAll());
      closed = true;
    });
    // Started before connecting, so it cannot measure less than the time the server spent sending.
    sinceConnect.start();
    socket.connectToHost(QHostAddress::LocalHost, port);
  }
};

TEST(FeedServer, ServesEveryClientTheWholeSessionThenFinishes) {
  const QByteArray expected = Bytes(ShortSession(0));
  struct Case {
    const char* name;
    double speed;
  };
  for (const Case& c : {Case{"as fast as possible", 0.0}, Case{"paced", 150.0}}) {
    SCOPED_TRACE(c.name);
    FeedServer server(ShortSession, c.speed, false);
    QString error;
    // Port 0 lets the system pick a free port, which Port() then reports.
    ASSERT_TRUE(server.Listen(0, &error)) << error.toStdString();
    ASSERT_NE(server.Port(), 0);
    int finished = 0;
    QObject::connect(&server, &FeedServer::Finished, [&finished] { ++finished; });

    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 2; ++i) clients.push_back(std::make_unique<Client>(server.Port()));
    ASSERT_TRUE(WaitFor([&] { return clients[0]->closed && clients[1]->closed && finished > 0; }));
    for (const auto& client : clients) {
      EXPECT_EQ(client->received.size(), expected.size());
      EXPECT_TRUE(client->received == expected) << "a client got other bytes than the session";
    }
    EXPECT_EQ(finished, 1);
    if (c.speed > 0) {
      // Pacing never sends a line before its time: the last line is due at its session time / speed.
      const FeedSimSession session = ShortSession(0);
      const double lastDue = DueMs(session, session.events.last(), c.speed);
      // Only a lower bound is tested, less 5 ms of slack, so a slow machine cannot fail it. At
      // speed 150 a line at 60 s of session time is due after 400 ms.
      EXPECT_GE(static_cast<double>(clients[0]->sinceConnect.elapsed()), lastDue - 5);
    }
  }
}

TEST(FeedServer, LoopingSendsTheNextRunAndNeverFinishes) {
  FeedServer server(ShortSession, 0.0, true);
  ASSERT_TRUE(server.Listen(0, nullptr));
  bool finished = false;
  QObject::connect(&server, &FeedServer::Finished, [&finished] { finished = true; });
  Client client(server.Port());
  auto runIds = [&client] {
    QList<int64_t> ids;
    for (const QByteArray& line : client.received.split('\n'))
      if (line.startsWith("$R")) ids.append(test::Hex(test::Fields(line)[2]));
    return ids;
  };
  ASSERT_TRUE(WaitFor([&] { return runIds().size() >= 3; }));
  // More runs may have arrived by now, so only the first three ids are compared; passes 0, 1 and 2
  // carry 1, 2 and 3.
  EXPECT_EQ(runIds().mid(0, 3), (QList<int64_t>{1, 2, 3}));
  EXPECT_TRUE(client.received.startsWith(Bytes(ShortSession(0)) + Bytes(ShortSession(1))));
  client.socket.disconnectFromHost();
  // The condition is never true, so this waits out its limit of 50 and gives a wrong Finished time
  // to show.
  WaitFor([] { return false; }, 50);
  EXPECT_FALSE(finished);
}

TEST(FeedServer, RefusesAPortInUse) {
  FeedServer first(ShortSession, 0.0, false);
  ASSERT_TRUE(first.Listen(0, nullptr));
  FeedServer second(ShortSession, 0.0, false);
  QString error;
  EXPECT_FALSE(second.Listen(first.Port(), &error));
  EXPECT_FALSE(error.isEmpty());
}

TEST(FeedPacing, FileWriterSendsTheSessionBytes) {
  const FeedSimSession session = ShortSession(0);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(WriteSessionPaced(buffer, session, 0.0));
  EXPECT_TRUE(buffer.data() == Bytes(session));

  QBuffer closed;  // never opened: writes fail and the writer says so
  EXPECT_FALSE(WriteSessionPaced(closed, session, 0.0));
}

}  // namespace
}  // namespace tarvik
