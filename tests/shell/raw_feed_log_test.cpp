// The raw feed log: its names (feed text made safe, inside the log folder), appending on a second
// connect, the "new" session code, the fallback folder, and lines kept byte for byte.
#include "shell/raw_feed_log.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "common/install_location.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "platform/write_faults.h"
#include "shell/connected_main_window.h"

namespace tarvik {
namespace {

const RawLogWriter kWriter{"127.0.0.1", "50005", "Tarvik", "0.1"};

TSessionInfo Session(const QString& event, const QString& code, const QString& series = "PRO") {
  TSessionInfo s;
  s.EventName = event;
  s.TrackName = "Eastvale";
  s.RunName = "Race";
  s.Series = series;
  s.SessionCode = code;
  return s;
}

QByteArray FileText(const QString& name) {
  QFile file(name);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

class RawFeedLogTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    ASSERT_TRUE(dir_.isValid());
    DataFolder = dir_.path() + "/";
    LogPath = DataFolder + "logs/";
  }
  void TearDown() override {
    SetInjectedWriteFault(0);
    log_.Close();
    ResetModelGlobals();
  }
  QTemporaryDir dir_;
  RawFeedLog log_;
};

TEST(RawLogName, FollowsTheSessionItIsFor) {
  const QDate day(2026, 5, 30);
  struct Case {
    TSessionInfo session;
    QString name;
  };
  const Case cases[] = {
      {Session("Eastvale 300", "R1"), "Eastvale 300(Eastvale)-Race_(R1)_2026-05-30.log"},
      {Session("Eastvale 300", ""), "Eastvale 300(Eastvale)-Race_PRO_2026-05-30.log"},
      {Session("Eastvale 300", "new"), "Eastvale 300(Eastvale)-Race_PRO_2026-05-30.log"},
      {Session("", "R1"), "Tarvik_2026-05-30.log"},
  };
  for (const Case& c : cases) EXPECT_EQ(RawLogName(c.session, "Tarvik", day), c.name);
}

TEST_F(RawFeedLogTest, FeedTextNeverLeavesTheLogFolder) {
  for (const QString& event : {QString("../../etc/x"), QString("a/b\\c:d"), QString("..")}) {
    SCOPED_TRACE(event.toStdString());
    log_.NewSession(Session(event, "R1"), kWriter);
    ASSERT_TRUE(log_.IsOpen());
    EXPECT_EQ(QFileInfo(log_.FileName()).absolutePath(), QDir(LogPath).absolutePath());
    EXPECT_EQ(RawLogFileName, log_.FileName());
  }
}

TEST_F(RawFeedLogTest, ASecondConnectAppendsAndKeepsEveryByte) {
  const QByteArray line =
      "$C\xA6N\xA6"
      "1\xA6R.I\xA6"
      "85\r\n";
  log_.NewSession(Session("Eastvale 300", "R1"), kWriter);
  log_.Write(line);
  log_.WriteMeta("Connected (127.0.0.1:50005)");
  log_.NewSession(Session("Eastvale 300", "R1"), kWriter);
  log_.Write(line);
  const QByteArray text = FileText(log_.FileName());
  EXPECT_EQ(text.count("*** New Session - Eastvale 300 (R1) (127.0.0.1:50005) : Tarvik 0.1 @"), 1);
  EXPECT_EQ(text.count(line), 2);
  EXPECT_TRUE(
      text.contains("$V\xA6N\xA6"
                    "1\xA6R1\xA6"
                    "0\xA6"
                    "0\xA6"
                    "Connected (127.0.0.1:50005)\r\n"));
}

// The session was started anew by hand (no code yet) and the timing server sends the same session again
// before any drain handed over the empty code: the log opened meanwhile takes the live code it is handed.
TEST_F(RawFeedLogTest, ALogOpenedWithoutACodeTakesTheLiveCodeHandedOverNext) {
  log_.NewSession(Session("Eastvale 300", "R1"), kWriter);
  log_.FollowLiveSessionCode("R1");
  log_.NewSession(Session("Eastvale 300", ""), kWriter);
  log_.FollowLiveSessionCode("R1");
  log_.WriteMeta("Connected (127.0.0.1:50005)");
  EXPECT_TRUE(FileText(log_.FileName()).contains(RawLogMetaLine("R1", "Connected (127.0.0.1:50005)")))
      << FileText(log_.FileName()).toStdString();
}

TEST_F(RawFeedLogTest, TheNewSessionCodeLeavesTheOpenLogAlone) {
  log_.NewSession(Session("Eastvale 300", "R1"), kWriter);
  const QString open = log_.FileName();
  log_.NewSession(Session("Other", "new"), kWriter);
  EXPECT_TRUE(log_.IsOpen());
  EXPECT_EQ(log_.FileName(), open);
}

TEST_F(RawFeedLogTest, AnUnwritableLogFolderFallsBackToTheDataFolder) {
  QFile blocker(DataFolder + "blocked");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should be
  blocker.close();
  LogPath = DataFolder + "blocked/";
  log_.NewSession(Session("Eastvale 300", "R1"), kWriter);
  ASSERT_TRUE(log_.IsOpen());
  EXPECT_EQ(LogPath, DataFolder + "Logfiles/");
  EXPECT_TRUE(log_.FileName().startsWith(LogPath));
  EXPECT_TRUE(FileText(log_.FileName()).startsWith("*** New Session (2nd attempt) - Eastvale 300 (R1)"));
}

// Lines the disk refuses wait, in order, behind the lines written before them, and go out once it takes
// writes again; a log closed while the disk still refuses them reports how many were lost.
TEST_F(RawFeedLogTest, LinesTheDiskRefusesWaitInOrderUntilItTakesThemAgain) {
  log_.NewSession(Session("Eastvale 300", "R1"), kWriter);
  const QString name = log_.FileName();
  const QByteArray before = FileText(name);
  EXPECT_TRUE(
      log_.Write("$C\xA6"
                 "1\r\n"));
  SetInjectedWriteFault(ENOSPC);
  EXPECT_FALSE(
      log_.Write("$C\xA6"
                 "2\r\n"));
  EXPECT_FALSE(log_.WriteMeta("Closed (127.0.0.1:50005)"));
  log_.RetryWaiting();
  EXPECT_EQ(FileText(name), before +
                                "$C\xA6"
                                "1\r\n");
  std::vector<StorageEvent> events = log_.Health().TakeEvents();
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events[0].kind, StorageEvent::Kind::Failed);
  EXPECT_EQ(events[0].reason, "disk full");
  EXPECT_EQ(events[0].fileName, name);

  SetInjectedWriteFault(0);
  log_.RetryWaiting();
  EXPECT_TRUE(
      log_.Write("$C\xA6"
                 "3\r\n"));
  EXPECT_EQ(FileText(name), before +
                                "$C\xA6"
                                "1\r\n$C\xA6"
                                "2\r\n" +
                                RawLogMetaLine("R1", "Closed (127.0.0.1:50005)") +
                                "$C\xA6"
                                "3\r\n");
  events = log_.Health().TakeEvents();
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events[0].kind, StorageEvent::Kind::Resumed);

  SetInjectedWriteFault(EPERM);
  log_.Write(
      "$C\xA6"
      "4\r\n");
  log_.Write(
      "$C\xA6"
      "5\r\n");
  log_.Close();
  events = log_.Health().TakeEvents();
  ASSERT_EQ(events.size(), 2);
  EXPECT_EQ(events[0].reason, "read-only");
  EXPECT_EQ(events[1].kind, StorageEvent::Kind::Lost);
  EXPECT_EQ(events[1].count, 2);
  EXPECT_FALSE(log_.Health().Outage());
}

// Meta lines carry the code of the session a log was opened for; a log opened before any code came
// carries the live session's, whatever the log was opened after (the same code handed over again, a
// session's own log before).
TEST_F(RawFeedLogTest, MetaLinesCarryTheLogsSessionElseTheLiveOne) {
  const QString connection = DataFolder + "connection.log";
  log_.FollowLiveSessionCode("R.I");
  ASSERT_TRUE(log_.Open(connection, "", "first"));
  log_.FollowLiveSessionCode("R.I");
  log_.WriteMeta("Connected (a)");
  log_.NewSession(Session("Spring", "Q1"), kWriter);
  log_.FollowLiveSessionCode("R.I");
  log_.WriteMeta("Connected (b)");
  const QString session = log_.FileName();
  ASSERT_TRUE(log_.Open(connection, "", "again"));
  log_.WriteMeta("Connected (c)");
  log_.Close();
  EXPECT_TRUE(FileText(connection).contains(RawLogMetaLine("R.I", "Connected (a)")));
  EXPECT_TRUE(FileText(session).contains(RawLogMetaLine("Q1", "Connected (b)")));
  EXPECT_TRUE(FileText(connection).contains(RawLogMetaLine("R.I", "Connected (c)")));
}

// The timing server drops the connection in the middle of a session and the program connects again by
// itself: the log's meta lines of the new connection carry the session's code, though the log was opened
// before the session's code came.
class ReconnectLogTest : public test::ConnectedMainWindowTest {};

TEST_F(ReconnectLogTest, AConnectionMadeAgainDuringASessionIsLoggedWithTheSessionsCode) {
  FeedSimOptions options;
  options.seed = 5;
  options.cars = 3;
  options.laps = 3;
  const FeedSimSession race = FeedSimulator(options).Generate();
  Connect();
  QByteArray lines;
  for (const FeedSimEvent& event : race.events.mid(0, race.events.size() / 2)) lines += event.line;
  Send(lines);
  ASSERT_TRUE(test::WaitFor([] { return LiveSessionInfo.SessionCode == "R.I"; }));
  const QString log = TheRawFeedLog.FileName();

  QTcpSocket* dropped = std::exchange(client_, nullptr);
  dropped->disconnectFromHost();
  ASSERT_TRUE(test::WaitFor(
      [this] { return client_ != nullptr && form_->FeedConnection()->InputThread()->Connected(); }, 60000));
  QList<QByteArray> connected;
  ASSERT_TRUE(test::WaitFor([&] {
    connected.clear();
    for (const QByteArray& line : FileText(log).split('\n'))
      if (line.contains("Connected (")) connected.append(line);
    return connected.size() >= 2;
  })) << FileText(log).toStdString();
  EXPECT_TRUE(connected.last().startsWith(RawLogMetaLine("R.I", "Connected (").trimmed()))
      << connected.last().toStdString();
}

}  // namespace
}  // namespace tarvik
