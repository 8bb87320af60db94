// The relay server over loopback: greeting and feed lines, the session request with its slots, the
// snapshot shared between requests close together, and who may connect.
#include "shell/relay_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <future>
#include <list>
#include <thread>

#include "common/stream_compression.h"
#include "shell/session_transfer.h"
#include "shell/silent_client.h"
#include "wait_for.h"

namespace tarvik {
namespace {

using test::WaitFor;

class RelayServerTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.Hooks.Announce = [this](const QString& text) { announcements_.append(text); };
    server_.Hooks.TakeSnapshot = [this] {
      ++snapshots_;
      return QByteArray("session snapshot ") + QByteArray::number(snapshots_);
    };
    server_.Hooks.SnapshotEnd = [this] { return "$H\xa6" + QByteArray::number(snapshots_) + "\r\n"; };
  }
  void Listen(RelayServerSettings settings = {}) {
    settings.port = "0";
    QString error;
    ASSERT_TRUE(server_.Listen(settings, &error)) << error.toStdString();
  }
  // A client from `from` (any address of the loopback network).
  std::unique_ptr<QTcpSocket> Client(const char* from = "127.0.0.1") {
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(QString::fromLatin1(from)));
    socket->connectToHost("127.0.0.1", server_.ServerPort());
    // A refused client may be closed again before it is seen connected.
    EXPECT_TRUE(WaitFor([&] {
      return socket->state() == QAbstractSocket::ConnectedState ||
             socket->state() == QAbstractSocket::UnconnectedState;
    }));
    return socket;
  }
  // Reads until the socket holds `count` lines; the lines with their CR LF.
  static QList<QByteArray> Lines(QTcpSocket& socket, int count) {
    QList<QByteArray> lines;
    WaitFor(
        [&] {
          while (socket.canReadLine()) lines.append(socket.readLine());
          return lines.size() >= count;
        },
        5000);
    return lines;
  }
  // Everything until the server closes the connection.
  static QByteArray UntilClosed(QTcpSocket& socket) {
    QByteArray all;
    WaitFor([&] {
      all += socket.readAll();
      return socket.state() == QAbstractSocket::UnconnectedState;
    });
    return all + socket.readAll();
  }

  TRelayServer server_;
  QStringList announcements_;
  int snapshots_ = 0;
};

TEST_F(RelayServerTest, AClientIsGreetedAndGetsEveryFeedLineAsReceived) {
  Listen();
  auto client = Client();
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == 1; }));
  server_.RelayLines(
      "$H\xa6"
      "1\r\n");
  server_.RelayLines(
      "$F\xa6"
      "2\r\n");
  EXPECT_EQ(Lines(*client, 3), (QList<QByteArray>{"Tarvik Relay Server\r\n",
                                                  "$H\xa6"
                                                  "1\r\n",
                                                  "$F\xa6"
                                                  "2\r\n"}));
}

TEST_F(RelayServerTest, ARequestIsAnsweredWithTheCompressedSnapshotThenTheConnectionCloses) {
  Listen();
  auto client = Client();
  ASSERT_EQ(Lines(*client, 1).size(), 1);
  // Containment, not equality, makes a request.
  client->write("please $GETSESSION now\r\n");
  ASSERT_TRUE(WaitFor([&] { return server_.SendingCount() == 1 || server_.ClientCount() == 0; }));
  server_.RelayLines(
      "$H\xa6"
      "after the request\r\n");
  SessionTransferReceiver receiver;
  const QByteArray answer = UntilClosed(*client);
  ASSERT_EQ(receiver.Feed(answer), SessionTransferReceiver::State::Complete) << answer.toStdString();
  EXPECT_EQ(DecompressBytes(receiver.Data()), "session snapshot 1");
  EXPECT_EQ(receiver.SnapshotEnd(),
            "$H\xa6"
            "1\r\n");
  EXPECT_TRUE(answer.endsWith("TRANSFER COMPLETE.\r\n"));
  EXPECT_FALSE(answer.contains("after the request"));
  EXPECT_TRUE(WaitFor([&] { return server_.ClientCount() == 0; }));
  ASSERT_GE(announcements_.size(), 2) << announcements_.join('|').toStdString();
  EXPECT_TRUE(announcements_.first().startsWith("Session requested by: 127.0.0.1 Creating Snapshot "));
  EXPECT_TRUE(announcements_.last().startsWith("Session Sent to: 127.0.0.1 ("));
}

// The session file goes only to a client that asks for it, taken at the moment of the snapshot and
// announced before the snapshot's size.
TEST_F(RelayServerTest, AClientThatAsksForTheSessionFileGetsItAfterTheSnapshot) {
  int files = 0;
  server_.Hooks.TakeSessionFile = [&] {
    std::promise<QByteArray> image;
    image.set_value("session file " + QByteArray::number(++files) + " with snapshot " +
                    QByteArray::number(snapshots_));
    return image.get_future().share();
  };
  Listen();
  for (const bool asks : {false, true}) {
    SCOPED_TRACE(asks ? "asks" : "does not ask");
    auto client = Client();
    client->write((asks ? QByteArray(kSessionFileWanted) + "\r\n" : QByteArray()) +
                  "$GETSESSION COMPRESSED\r\n");
    SessionTransferReceiver receiver;
    const QByteArray answer = UntilClosed(*client);
    ASSERT_EQ(receiver.Feed(answer), SessionTransferReceiver::State::Complete) << answer.toStdString();
    EXPECT_EQ(DecompressBytes(receiver.Data()), "session snapshot " + QByteArray::number(snapshots_));
    EXPECT_EQ(receiver.File().isEmpty() ? QByteArray() : DecompressBytes(receiver.File()),
              asks ? "session file 1 with snapshot 2" : "");
  }
  EXPECT_EQ(files, 1);
}

TEST_F(RelayServerTest, RequestsCloseTogetherShareOneSnapshotEachInItsOwnSlot) {
  Listen();
  auto first = Client();
  auto second = Client();
  auto follower = Client();
  first->write("$GETSESSION COMPRESSED\r\n");
  second->write("$GETSESSION COMPRESSED\r\n");
  const QByteArray a = UntilClosed(*first);
  const QByteArray b = UntilClosed(*second);
  EXPECT_EQ(a, b);
  EXPECT_EQ(snapshots_, 1);
  // The client that did not ask still follows the feed.
  server_.RelayLines(
      "$H\xa6"
      "3\r\n");
  EXPECT_EQ(Lines(*follower, 2).value(1),
            "$H\xa6"
            "3\r\n");
}

TEST_F(RelayServerTest, OnlyAllowedPeersAndNoMoreThanTheLimitAreServed) {
  RelayServerSettings settings;
  settings.maxClients = 2;
  Listen(settings);
  auto first = Client();
  auto second = Client();
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == 2; }));
  auto third = Client();
  EXPECT_TRUE(WaitFor([&] { return third->state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(server_.ClientCount(), 2);
  ASSERT_FALSE(announcements_.isEmpty());
  EXPECT_TRUE(announcements_.last().startsWith("Relay Server refused 127.0.0.1"));

  settings.maxClients = 8;
  settings.allowedPeers = {"10.1.2.3"};
  Listen(settings);
  auto stranger = Client();
  EXPECT_TRUE(WaitFor([&] { return stranger->state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(server_.ClientCount(), 0);
  settings.allowedPeers = {"10.1.2.3", "127.0.0.1"};
  Listen(settings);
  auto friendly = Client();
  EXPECT_EQ(Lines(*friendly, 1).value(0), "Tarvik Relay Server\r\n");
}

TEST_F(RelayServerTest, AClientThatStopsReadingIsDroppedOnceItsBacklogIsFull) {
  RelayServerSettings settings;
  settings.maxBacklogBytes = 256 * 1024;
  Listen(settings);
  auto stalled = Client();
  stalled->setReadBufferSize(1);
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == 1; }));
  const QByteArray line = QByteArray(1000, 'x') + "\r\n";
  for (int i = 0; i < 100000 && server_.ClientCount() == 1; ++i) server_.RelayLines(line);
  EXPECT_TRUE(WaitFor([&] { return server_.ClientCount() == 0; }));
  ASSERT_FALSE(announcements_.isEmpty());
  EXPECT_TRUE(announcements_.last().startsWith("Relay Server dropped 127.0.0.1 (not reading)"));
}

// Clients that connect and never read hold every slot: once bytes wait for one and it has taken none
// for the stall time it is dropped, so that a real follower gets in, at the feed's own pace.
TEST_F(RelayServerTest, ASilentClientIsDroppedWhileAFollowerGetsIn) {
  RelayServerSettings settings;
  settings.stallMs = 1000;
  Listen(settings);
  std::vector<std::unique_ptr<QTcpSocket>> silent;
  for (int i = 0; i < settings.maxClients; ++i) {
    silent.push_back(Client());
    silent.back()->setReadBufferSize(1);  // reads nothing from the system
  }
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == settings.maxClients; }));

  // A follower that tries again and again, reading everything, as a second copy's feed connection does.
  std::atomic<qint64> received = 0;
  std::atomic<int> refused = 0;
  std::atomic<bool> stop = false;
  std::thread follower([&, port = server_.ServerPort()] {
    while (!stop) {
      QTcpSocket socket;
      socket.connectToHost("127.0.0.1", port);
      if (!socket.waitForConnected(1000)) continue;
      while (!stop && socket.state() == QAbstractSocket::ConnectedState)
        if (socket.waitForReadyRead(50)) received += socket.readAll().size();
      if (stop) break;
      ++refused;
      QThread::msleep(50);
    }
  });
  // The feed: about 60 KB a second.
  QTimer feed;
  QObject::connect(&feed, &QTimer::timeout,
                   [&] { server_.RelayLines("$L\xa6" + QByteArray(600, '5') + "\r\n"); });
  feed.start(10);
  EXPECT_TRUE(WaitFor([&] { return received > 100000; }, 30000))
      << "the follower got " << received << " bytes, refused " << refused << " times";
  stop = true;
  follower.join();
  EXPECT_GT(refused, 0) << "every slot was held when the follower first came";
  EXPECT_LE(server_.ClientCount(), 1) << "silent clients still connected";
  EXPECT_TRUE(announcements_.join(u'\n').contains("Relay Server dropped 127.0.0.1 (not reading)"));
}

// Every place taken, by followers that read and by clients of this machine that never read (whose
// system takes the feed for them): a newcomer, from any machine, takes the place of the one that has
// read nothing for the longest, once that is over the idle time; followers that read everything keep
// theirs, and when only they are left a newcomer is refused.
TEST_F(RelayServerTest, ANewcomerTakesThePlaceOfTheClientThatHasReadNothingForTheLongest) {
  RelayServerSettings settings;
  settings.maxClients = 4;
  settings.idlePlaceMs = 300;
  Listen(settings);
  std::list<test::SilentClient> silent;
  std::vector<std::unique_ptr<QTcpSocket>> readers;
  QElapsedTimer sinceSilent;
  // Each from a machine of its own: no machine holds more connections than another.
  for (const char* from : {"127.0.0.3", "127.0.0.4"}) {
    silent.emplace_back(from, server_.ServerPort());
    ASSERT_TRUE(WaitFor([&] { return silent.back().Greeted(); }));
  }
  sinceSilent.start();
  for (const char* from : {"127.0.0.1", "127.0.0.2"}) readers.push_back(Client(from));
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == 4; }));
  // The feed so far, read by the followers (and by newcomers as they come).
  for (int line = 0; line < 20; ++line) server_.RelayLines("$H\xa6" + QByteArray::number(line) + "\r\n");
  const auto allRead = [&] {
    return std::all_of(readers.cbegin(), readers.cend(), [](const std::unique_ptr<QTcpSocket>& r) {
      r->readAll();
      return r->state() != QAbstractSocket::ConnectedState || r->bytesAvailable() == 0;
    });
  };
  ASSERT_TRUE(WaitFor([&] { return allRead() && sinceSilent.elapsed() > settings.idlePlaceMs; }));

  const struct {
    const char* from;
    const char* dropped;  // empty: the newcomer is refused
  } newcomers[] = {{"127.0.0.5", "127.0.0.3"}, {"127.0.0.4", "127.0.0.4"}, {"127.0.0.6", ""}};
  for (const auto& n : newcomers) {
    SCOPED_TRACE(n.from);
    readers.push_back(Client(n.from));
    QTcpSocket& newcomer = *readers.back();
    if (*n.dropped != 0) {
      EXPECT_EQ(Lines(newcomer, 1).value(0), "Tarvik Relay Server\r\n");
      EXPECT_TRUE(announcements_.last().startsWith(QStringLiteral("Relay Server dropped ") + n.dropped +
                                                   " (reading nothing, room for " + n.from + ")"))
          << announcements_.last().toStdString();
    } else {
      EXPECT_TRUE(WaitFor([&] { return newcomer.state() == QAbstractSocket::UnconnectedState; }));
      EXPECT_TRUE(announcements_.last().startsWith(QStringLiteral("Relay Server refused ") + n.from));
    }
    EXPECT_EQ(server_.ClientCount(), 4);
    ASSERT_TRUE(WaitFor(allRead));
  }
  EXPECT_TRUE(
      std::none_of(silent.cbegin(), silent.cend(), [](const test::SilentClient& c) { return c.Open(); }));
}

// Every place taken: a newcomer from a machine that holds at least two connections fewer than the
// most crowded one takes one of that machine's places; otherwise it is refused, so that places never
// pass back and forth.
TEST_F(RelayServerTest, AFullServerMakesRoomForAMachineWithFewerConnections) {
  RelayServerSettings settings;
  settings.maxClients = 4;
  Listen(settings);
  std::vector<std::unique_ptr<QTcpSocket>> clients;
  for (int i = 0; i < 4; ++i) clients.push_back(Client());
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == 4; }));
  const auto connectionsFrom = [&](const char* from) {
    return std::count_if(clients.cbegin(), clients.cend(), [&](const std::unique_ptr<QTcpSocket>& c) {
      return c->localAddress() == QHostAddress(QString::fromLatin1(from)) &&
             c->state() == QAbstractSocket::ConnectedState;
    });
  };
  const struct {
    const char* from;
    bool admitted;
    int fromFirst;  // connections of 127.0.0.1 after it
  } newcomers[] = {
      {"127.0.0.2", true, 3}, {"127.0.0.3", true, 2},  {"127.0.0.2", false, 2},
      {"127.0.0.4", true, 1}, {"127.0.0.5", false, 1},
  };
  for (const auto& n : newcomers) {
    SCOPED_TRACE(n.from);
    clients.push_back(Client(n.from));
    QTcpSocket& newcomer = *clients.back();
    if (n.admitted) {
      EXPECT_EQ(Lines(newcomer, 1).value(0), "Tarvik Relay Server\r\n");
      EXPECT_TRUE(WaitFor([&] { return connectionsFrom("127.0.0.1") == n.fromFirst; }));
      EXPECT_TRUE(announcements_.last().startsWith(
          QStringLiteral("Relay Server dropped 127.0.0.1 (room for ") + n.from + ")"));
    } else {
      EXPECT_TRUE(WaitFor([&] { return newcomer.state() == QAbstractSocket::UnconnectedState; }));
      EXPECT_TRUE(announcements_.last().startsWith(QStringLiteral("Relay Server refused ") + n.from));
    }
    EXPECT_EQ(connectionsFrom("127.0.0.1"), n.fromFirst);
    EXPECT_EQ(server_.ClientCount(), 4);
  }
}

// The program falls behind (its main thread busy for a stretch while the feed floods in): what it has
// not handed to the socket is its own backlog, and a follower that reads all the while stays.
TEST_F(RelayServerTest, AFollowerThatReadsStaysWhenTheProgramFallsBehindTheFeed) {
  Listen();
  std::atomic<qint64> received = 0;
  std::atomic<bool> stop = false;
  std::thread follower([&, port = server_.ServerPort()] {
    QTcpSocket socket;
    socket.connectToHost("127.0.0.1", port);
    if (!socket.waitForConnected(5000)) return;
    while (!stop && socket.state() == QAbstractSocket::ConnectedState)
      if (socket.waitForReadyRead(50)) received += socket.readAll().size();
  });
  ASSERT_TRUE(WaitFor([&] { return server_.ClientCount() == 1; }));
  const QByteArray line = "$H\xa6" + QByteArray(120, '7') + "\r\n";
  // Each stretch leaves more than the 16 MiB a client may leave unread.
  const qint64 linesPerStretch = qint64(24) * 1024 * 1024 / line.size();
  qint64 expected = QByteArray(kRelayBanner).size() + 2;  // the banner and its CR LF
  for (int stretch = 0; stretch < 3; ++stretch) {
    for (qint64 n = 0; n < linesPerStretch; ++n) server_.RelayLines(line);
    expected += linesPerStretch * line.size();
    QCoreApplication::processEvents();
  }
  EXPECT_TRUE(WaitFor([&] { return received == expected || server_.ClientCount() == 0; }, 30000))
      << received << " of " << expected;
  EXPECT_EQ(server_.ClientCount(), 1);
  EXPECT_FALSE(announcements_.join(u'\n').contains("not reading"))
      << announcements_.join(u'\n').toStdString();
  stop = true;
  follower.join();
}

TEST_F(RelayServerTest, ANameThatIsNoAddressOrPortIsRefused) {
  QString error;
  EXPECT_FALSE(server_.Listen({"example.org", "9000", {}, 8}, &error));
  EXPECT_TRUE(error.contains("example.org"));
  EXPECT_FALSE(server_.Listen({"127.0.0.1", "90000", {}, 8}, &error));
  EXPECT_FALSE(server_.Listen({"127.0.0.1", "0", {"peer?"}, 8}, &error));
  EXPECT_FALSE(server_.Listening());
}

}  // namespace
}  // namespace tarvik
