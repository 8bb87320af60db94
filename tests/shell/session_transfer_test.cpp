// The receiving side of "Get Session" as a byte stream: lines until "SIZE:", exactly the announced
// bytes, and every way a peer can send something that must be refused.
#include "shell/session_transfer.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "common/stream_compression.h"
#include "shell/relay_server.h"
#include "wait_for.h"

namespace tarvik {
namespace {

using State = SessionTransferReceiver::State;

// The snapshot, and the session file when the server announces it, are exactly their announced bytes,
// however the stream is cut.
TEST(SessionTransferReceiver, TheSnapshotAndFileAreExactlyTheAnnouncedBytesInAnyCutOfTheStream) {
  const QByteArray snapshot = QByteArray("\x78\xda payload \r\n with line ends\n", 32);
  const QByteArray file = QByteArray("\x78\x01 SIZE:\r\nTRANSFER COMPLETE.\r\n file", 40);
  const QByteArray end =
      "$C\xa6SIZE:\r\n$H\xa6"
      "2\r\n";
  const QByteArray head =
      "Tarvik Relay Server\r\n$H\xa6"
      "1\xa6"
      "2\r\n" +
      QByteArray(kSnapshotEndsAfter) + end.toBase64() + "\r\n";
  const QByteArray sized = "SIZE:" + QByteArray::number(snapshot.size()) + "\r\n" + snapshot;
  const QByteArray fileSize = QByteArray(kSessionFileSize) + QByteArray::number(file.size()) + "\r\n";
  const struct {
    const char* name;
    QByteArray stream;
    QByteArray file;
  } cases[] = {
      {"no file", head + sized + "TRANSFER COMPLETE.\r\n", {}},
      {"a file", head + fileSize + sized + file + "TRANSFER COMPLETE.\r\n", file},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every cut in two, so the size lines, the last bytes and the closing line each arrive alone or
    // together with their neighbours.
    for (qsizetype cut = 0; cut <= c.stream.size(); ++cut) {
      SessionTransferReceiver receiver;
      receiver.Feed(QByteArrayView(c.stream).first(cut));
      ASSERT_EQ(receiver.Feed(QByteArrayView(c.stream).sliced(cut)), State::Complete) << "cut " << cut;
      EXPECT_EQ(receiver.Data(), snapshot) << "cut " << cut;
      EXPECT_EQ(receiver.Size(), snapshot.size());
      EXPECT_EQ(receiver.SnapshotEnd(), end) << "cut " << cut;
      EXPECT_EQ(receiver.File(), c.file) << "cut " << cut;
    }
  }
}

TEST(SessionTransferReceiver, ASizeLineThatCannotBeTrustedEndsTheTransfer) {
  struct Case {
    const char* name;
    QByteArray line;
    const char* error;
  };
  const Case cases[] = {
      {"not a number", "SIZE:12ab\r\n", "is not a number"},
      {"negative", "SIZE:-5\r\n", "is not a number"},
      {"empty", "SIZE:\r\n", "is not a number"},
      {"zero", "SIZE:0\r\n", "the size is 0"},
      {"over the cap", "SIZE:1001\r\n", "above the limit of 1000 bytes"},
      {"beyond 64 bits", "SIZE:99999999999999999999999\r\n", "above the limit"},
      {"a file's size not a number", QByteArray(kSessionFileSize) + "7z\r\n", "is not a number"},
      {"a file over the cap", QByteArray(kSessionFileSize) + "1001\r\n", "above the limit of 1000 bytes"},
  };
  for (const Case& c : cases) {
    SessionTransferReceiver receiver(1000);
    EXPECT_EQ(receiver.Feed(c.line + "abc"), State::Failed) << c.name;
    EXPECT_TRUE(receiver.Error().contains(c.error)) << c.name << ": " << receiver.Error().toStdString();
    EXPECT_TRUE(receiver.Data().isEmpty()) << c.name;
  }
}

TEST(SessionTransferReceiver, AnEndlessLineBeforeTheSizeIsRefused) {
  SessionTransferReceiver receiver;
  const QByteArray chunk(64 * 1024, 'x');
  State state = State::AwaitingSize;
  for (int i = 0; i < 20 && state == State::AwaitingSize; ++i) state = receiver.Feed(chunk);
  EXPECT_EQ(state, State::Failed);
}

TEST(SessionTransferReceiver, ASnapshotThatDoesNotInflateOrDecodeIsRefused) {
  QByteArray broken = CompressBytes(QByteArray(5000, 'a'));
  broken[broken.size() / 2] = char(~broken[broken.size() / 2]);
  // 32 MB of zeros pack into about 32 KB: far more than any snapshot inflates.
  const QByteArray bomb = CompressBytes(QByteArray(32 * 1024 * 1024, '\0'));
  const struct {
    const char* name;
    QByteArray compressed;
    QString error;
  } cases[] = {{"broken", broken, "does not inflate"},
               {"over the inflation ratio", bomb,
                "inflates beyond " + QString::number(SnapshotInflationLimit(bomb.size()))},
               {"no snapshot", CompressBytes("not a snapshot"), "damaged"}};
  for (const auto& c : cases) {
    SessionSnapshot snapshot;
    QString error;
    EXPECT_FALSE(DecodeTransferredSnapshot(c.compressed, snapshot, &error)) << c.name;
    EXPECT_TRUE(error.contains(c.error)) << c.name << ": " << error.toStdString();
  }
}

// A transfer the server ends early says how far it came, and nothing made up when the size never came.
TEST(SessionTransferClient, AnEndedTransferSaysHowFarItCame) {
  struct Case {
    const char* name;
    QByteArray sent;      // what the server sends before it closes
    const char* refusal;  // how far it came, before the server in brackets
  };
  const Case cases[] = {
      {"closed at once", "", "; no session data came ("},
      {"closed in the data", "Tarvik Relay Server\r\nSIZE:100\r\n0123456789", " after 10 of 100 bytes ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&] {
      QTcpSocket* client = server.nextPendingConnection();
      client->write(c.sent);
      client->flush();
      client->disconnectFromHost();
    });
    TSessionTransferClient transfer;
    QStringList announced;
    transfer.Hooks.Announce = [&](const QString& text) { announced.append(text); };
    ASSERT_TRUE(transfer.Request("127.0.0.1", server.serverPort()));
    ASSERT_TRUE(test::WaitFor([&] { return !transfer.Active(); }));
    const QStringList refused = announced.filter("Get Session - Refused: ");
    ASSERT_EQ(refused.size(), 1) << announced.join(" | ").toStdString();
    EXPECT_TRUE(refused[0].contains(c.refusal)) << refused[0].toStdString();
    EXPECT_FALSE(refused[0].contains("of -1"));
  }
}

}  // namespace
}  // namespace tarvik
