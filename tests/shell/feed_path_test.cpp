// The whole road from the timing server's socket to the model, the session database and the raw log,
// with no window: the input thread, the input buffer, the processing timer and the dispatcher.
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <chrono>
#include <thread>

#include "common/program_log.h"
#include "feed_path_fixture.h"

namespace tarvik::test {
namespace {

const QStringList kShortRace = {"--seed", "6",       "--cars", "3",       "--laps",
                                "4",      "--track", "oval",   "--start", "1700000000"};

qsizetype Count(const QList<QByteArray>& lines, const char* tag) {
  return std::count_if(lines.begin(), lines.end(),
                       [tag](const QByteArray& line) { return line.startsWith(tag); });
}

// A loopback server whose every connection is handed to the test.
class ScriptedServer {
 public:
  ScriptedServer() {
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
      while (QTcpSocket* client = server_.nextPendingConnection()) OnClient(client);
    });
  }

  std::function<void(QTcpSocket*)> OnClient = [](QTcpSocket*) {};

  bool Listen(quint16 port = 0) { return server_.listen(QHostAddress::LocalHost, port); }
  void Close() { server_.close(); }
  quint16 Port() const { return server_.serverPort(); }

 private:
  QTcpServer server_;
};

TEST_F(FeedPathTest, ALiveSessionReachesTheDecoderAndTheRawLogLineForLine) {
  const QList<QByteArray> sent = SimulatedLines(kShortRace);
  ASSERT_GT(sent.size(), 100);
  FeedsimServer server(kShortRace + QStringList{"--speed", "0"});
  ASSERT_NE(server.Port(), 0) << "feedsim did not start";
  StartThread(server.Port());
  ASSERT_TRUE(WaitForDrained(sent.size()));

  EXPECT_TRUE(taken_ == Joined(sent)) << "the decoder did not get every line exactly once, in order";
  EXPECT_EQ(FeedLinesOf(LogLines(TheRawFeedLog.FileName())), sent);
  EXPECT_EQ(SessionDatabase.TransactionDepth(), 0) << "a drain left its transaction open";
}

TEST_F(FeedPathTest, TheSessionDatabaseHoldsEveryLapTheServerSent) {
  const QList<QByteArray> sent = SimulatedLines(kShortRace);
  // A lap row needs its car's entry: both handlers must be part of this build.
  for (const char* tag : {"$E", "$C"}) {
    TKastrow probe;
    probe.LoadSettings(dir_.filePath(QStringLiteral("probe.ini")));
    QByteArray line =
        *std::find_if(sent.begin(), sent.end(), [tag](const QByteArray& l) { return l.startsWith(tag); });
    probe.ProcessMessage(line);
    const bool unbuilt = DecoderResultText.contains(QLatin1String(" Invalid Message:") + tag);
    ResetModelGlobals();
    if (unbuilt) GTEST_SKIP() << tag << " messages are not decoded by this build yet";
  }
  LogPath = DataFolder + "logs/";
  DatabasePath = DataFolder;
  FeedsimServer server(kShortRace + QStringList{"--speed", "0"});
  ASSERT_NE(server.Port(), 0);
  StartThread(server.Port());
  ASSERT_TRUE(WaitForDrained(sent.size()));
  EXPECT_EQ(Rows("SessionLog"), Count(sent, "$C"));
}

// The server drops the connection in the middle of a line and comes back on the same port with the
// rest of the session from that line on: every line is logged and decoded once, in order.
TEST_F(FeedPathTest, AReconnectLosesNoLineAndRepeatsNone) {
  const QList<QByteArray> sent = SimulatedLines(kShortRace);
  const qsizetype half = sent.size() / 2;
  const QByteArray first = Joined(sent.mid(0, half)) + sent[half].left(sent[half].size() / 2);
  ScriptedServer server;
  server.OnClient = [&](QTcpSocket* client) {
    client->write(first);
    client->flush();
    client->disconnectFromHost();
    server.Close();
  };
  ASSERT_TRUE(server.Listen());
  const quint16 port = server.Port();
  StartThread(port);
  ASSERT_TRUE(WaitFor([&] { return thread_->LinesReceived() == half && !thread_->Connected(); }));

  server.OnClient = [&](QTcpSocket* client) { client->write(Joined(sent.mid(half))); };
  ASSERT_TRUE(server.Listen(port));
  ASSERT_TRUE(WaitForDrained(sent.size()));

  EXPECT_EQ(thread_->LinesReceived(), sent.size());
  EXPECT_TRUE(taken_ == Joined(sent)) << "a line was lost or decoded twice";
  const QList<QByteArray> log = LogLines(TheRawFeedLog.FileName());
  EXPECT_EQ(FeedLinesOf(log), sent);
  // Between the two halves the log shows the drop and the new connection.
  const qsizetype lastOfFirst = log.indexOf(sent[half - 1]);
  const qsizetype firstOfSecond = log.indexOf(sent[half]);
  QByteArray between;
  for (qsizetype i = lastOfFirst + 1; i < firstOfSecond; ++i) between += log[i];
  EXPECT_TRUE(between.contains("Closed (127.0.0.1:" + QByteArray::number(port)));
  EXPECT_TRUE(between.contains("Start Log ("));
  EXPECT_TRUE(between.contains("Connected ("));
}

// A timing server that restarts sends the race again from its start: every lap, crossing and section
// time it sends a second time takes the row it had, so the file holds one row of each.
TEST_F(FeedPathTest, TheSameRaceSentAgainOverAReconnectKeepsOneRowPerCarAndLap) {
  const QList<QByteArray> sent = SimulatedLines(kShortRace);
  ScriptedServer server;
  int connections = 0;
  server.OnClient = [&](QTcpSocket* client) {
    client->write(Joined(sent));
    client->flush();
    if (++connections == 1) client->disconnectFromHost();
  };
  ASSERT_TRUE(server.Listen());
  StartThread(server.Port());
  ASSERT_TRUE(WaitForDrained(2 * sent.size()));
  ASSERT_EQ(connections, 2);

  const auto distinct = [](const char* columns, const char* table) {
    return SessionDatabase
        .QueryValue(QStringLiteral("SELECT COUNT(*) FROM (SELECT DISTINCT %1 FROM %2)")
                        .arg(QLatin1String(columns), QLatin1String(table)))
        .toLongLong();
  };
  EXPECT_EQ(Rows("SessionLog"), Count(sent, "$C"));
  EXPECT_EQ(distinct("Number, Laps", "SessionLog"), Rows("SessionLog"));
  EXPECT_GT(Rows("LineCrossingLog"), 0);
  EXPECT_EQ(distinct("Number, TimeLine, ElapsedTime", "LineCrossingLog"), Rows("LineCrossingLog"));
  EXPECT_GT(Rows("SectionLog"), 0);
  EXPECT_EQ(distinct("Number, Section, Lap, SectionTime", "SectionLog"), Rows("SectionLog"));
}

// A busy main thread does not stop the input thread: lines are still logged and buffered, and the
// relay receivers get them queued, in order, once the main thread is free again.
TEST_F(FeedPathTest, ABusyMainThreadDoesNotStopReceiving) {
  const QList<QByteArray> sent = SimulatedLines(kShortRace);
  ScriptedServer server;
  QTcpSocket* feed = nullptr;
  server.OnClient = [&](QTcpSocket* client) { feed = client; };
  ASSERT_TRUE(server.Listen());
  timer_.SetEnabled(false);
  StartThread(server.Port());
  QByteArray relayed;
  int batches = 0;
  QObject relay;  // lives in the main thread, as the relay server does
  QObject::connect(thread_.get(), &TInputThread::LinesArrived, &relay, [&](const QByteArray& lines) {
    relayed.append(lines);
    ++batches;
  });
  ASSERT_TRUE(WaitFor([&] { return feed != nullptr && thread_->Connected(); }));

  feed->write(Joined(sent));
  feed->flush();
  // The main thread is busy (no event processing) while the server's lines arrive.
  for (int i = 0; i < 200 && thread_->LinesReceived() < sent.size(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(thread_->LinesReceived(), sent.size());
  EXPECT_TRUE(relayed.isEmpty());
  EXPECT_TRUE(WaitingInput() == Joined(sent));

  // The lines taken while the main thread was busy reach it in a few batches, not one event a line.
  ASSERT_TRUE(WaitFor([&] { return relayed.size() == Joined(sent).size(); }));
  EXPECT_EQ(relayed, Joined(sent));
  EXPECT_LT(batches, sent.size() / 10);
}

// Pausing is a flag: while it is set no line is taken (they wait in the socket), and resuming takes
// them all, in order; the input lock and the log stay free for the replay meanwhile.
TEST_F(FeedPathTest, APausedThreadTakesNoLineUntilResumed) {
  const QList<QByteArray> sent = SimulatedLines(kShortRace).mid(0, 50);
  ScriptedServer server;
  QTcpSocket* feed = nullptr;
  server.OnClient = [&](QTcpSocket* client) { feed = client; };
  ASSERT_TRUE(server.Listen());
  timer_.SetEnabled(false);
  StartThread(server.Port());
  ASSERT_TRUE(WaitFor([&] { return feed != nullptr && thread_->Connected(); }));

  feed->write(Joined(sent.mid(0, 10)));
  ASSERT_TRUE(WaitFor([&] { return thread_->LinesReceived() == 10; }));
  thread_->SetPaused(true);
  feed->write(Joined(sent.mid(10)));
  feed->flush();
  AppendInput("$replayed line\r\n");  // the replay appends while the feed is paused
  TheRawFeedLog.WriteLine(QStringLiteral("*** Comment - replay"));
  WaitFor([] { return false; }, 300);
  EXPECT_EQ(thread_->LinesReceived(), 10);

  thread_->SetPaused(false);
  ASSERT_TRUE(WaitFor([&] { return thread_->LinesReceived() == sent.size(); }));
  EXPECT_TRUE(WaitingInput() == Joined(sent.mid(0, 10)) + "$replayed line\r\n" + Joined(sent.mid(10)));
}

// A connection that stays silent longer than the idle time-out is closed and made again.
TEST_F(FeedPathTest, AnIdleConnectionIsClosedAndMadeAgain) {
  ScriptedServer server;
  int connections = 0;
  server.OnClient = [&](QTcpSocket*) { ++connections; };
  ASSERT_TRUE(server.Listen());
  StartThread(server.Port(), 2);
  ASSERT_TRUE(WaitFor([&] { return connections >= 2; }, 10000));
  const QByteArray log = Joined(LogLines(TheRawFeedLog.FileName()));
  const qsizetype closed = log.indexOf("Closed (");
  ASSERT_GE(closed, 0);
  EXPECT_GT(log.indexOf("Start Log (", closed), closed);
}

// A server that refuses connections is tried every other cycle (about every two seconds live), not at
// every cycle. The raw log keeps to feed lines: the first attempt is in it, the retries are not.
TEST_F(FeedPathTest, ADeadServerIsRetriedEveryOtherCycleWithoutFillingTheRawLog) {
  QTcpServer probe;
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
  const quint16 port = probe.serverPort();
  probe.close();  // nothing listens there now
  StartThread(port);
  WaitFor([] { return false; }, 2000);  // about 40 cycles of 50 ms
  const FeedLinkStatus link = thread_->LinkStatus();
  thread_->Stop();
  EXPECT_GE(thread_->ConnectAttempts(), 2);
  EXPECT_LE(thread_->ConnectAttempts(), 26) << "an attempt every cycle would make about 40";
  EXPECT_EQ(link.state, FeedLinkState::Failed);
  EXPECT_EQ(link.reason, "connection refused");
  const QByteArray log = Joined(LogLines(TheRawFeedLog.FileName()));
  EXPECT_EQ(log.count("Start Log ("), 1);
  EXPECT_EQ(log.count("Closed ("), 0);
}

// What the connection is doing, and why it is down, for a server that refuses, one that closes the
// connection and one that stays silent; each problem is announced once, however often it recurs.
TEST_F(FeedPathTest, TheLinkSaysWhyTheFeedIsDownAndEachProblemIsAnnouncedOnce) {
  QStringList announced;
  TheProgramLogHooks.Announce = [&](const QString& text) { announced.append(text); };
  struct Case {
    const char* name;
    std::function<void(QTcpSocket*)> onClient;  // none: the port refuses
    FeedLinkState state;
    QString reason;
    QString announcement;
  };
  const Case cases[] = {
      {"refuses", nullptr, FeedLinkState::Failed, "connection refused",
       "Cannot connect to the timing server"},
      {"closes", [](QTcpSocket* client) { client->disconnectFromHost(); }, FeedLinkState::Lost,
       "closed by the server", "Connection to the timing server"},
      {"stalls", [](QTcpSocket*) {}, FeedLinkState::Lost, "no data for 0.15 s",
       "Connection to the timing server"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetProgramLog();
    announced.clear();
    ScriptedServer server;
    ASSERT_TRUE(server.Listen());
    const quint16 port = server.Port();
    if (c.onClient)
      server.OnClient = c.onClient;
    else
      server.Close();
    StartThread(port, 2);
    ASSERT_TRUE(WaitFor([&] { return thread_->LinkStatus().reason == c.reason; }, 10000))
        << thread_->LinkStatus().reason.toStdString();
    EXPECT_EQ(thread_->LinkStatus().state, c.state);
    // The problem comes again and again; it is announced once.
    const int64_t attempts = thread_->ConnectAttempts();
    ASSERT_TRUE(WaitFor([&] { return thread_->ConnectAttempts() >= attempts + 2; }, 10000));
    thread_->Stop();
    thread_.reset();
    QCoreApplication::processEvents();
    const QStringList problems = announced.filter(c.announcement);
    ASSERT_EQ(problems.size(), 1) << announced.join(" | ").toStdString();
    EXPECT_TRUE(problems[0].contains("127.0.0.1:" + QString::number(port)));
    EXPECT_TRUE(problems[0].contains(c.reason));
    TheRawFeedLog.Close();
  }
  TheProgramLogHooks = {};
  ResetProgramLog();
}

}  // namespace
}  // namespace tarvik::test
