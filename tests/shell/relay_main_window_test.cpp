// The relay server switch, "Get Session", "Restore Session" and "Recalculate Passes" through the main
// window: two copies of the program on one machine (the first a separate process of the program, the
// second this test's window), hostile peers, and the restore's way out on failure.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMenuBar>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <limits>
#include <list>
#include <thread>

#include "artifacts.h"
#include "common/install_location.h"
#include "common/stream_compression.h"
#include "common/widgets/alert_form.h"
#include "feed_path_fixture.h"
#include "feed_simulator.h"
#include "grids/live_sections_grid.h"
#include "grids/session_results_grid.h"
#include "main_thread_blocks.h"
#include "model/model_globals.h"
#include "model/record_compare.h"
#include "model/section_rules.h"
#include "model/session_database.h"
#include "model/session_file_write.h"
#include "model/session_restore.h"
#include "model/session_snapshot.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "race_session_fixture.h"
#include "restored_session_lines.h"
#include "session_file_tables.h"
#include "shell/announcement_texts.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "shell/relay_server.h"
#include "shell/silent_client.h"
#include "test_startup_environment.h"
#include "wait_for.h"

namespace tarvik {
namespace {

using test::SilentClient;
using test::WaitFor;

quint16 FreePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

// A peer that answers "$GETSESSION COMPRESSED" with `answer`, then does nothing more, closes, or keeps
// talking (a byte every 100 ms).
class ScriptedPeer {
 public:
  enum class Then { Wait, Close, Talk };
  ScriptedPeer(const QByteArray& answer, Then then) {
    EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server_, &QTcpServer::newConnection, [this, answer, then] {
      QTcpSocket* socket = server_.nextPendingConnection();
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, answer, then] {
        if (!socket->readAll().contains("$GETSESSION COMPRESSED\r\n")) return;
        socket->write(answer);
        if (then == Then::Close) socket->disconnectFromHost();
        if (then != Then::Talk) return;
        auto* talk = new QTimer(socket);
        QObject::connect(talk, &QTimer::timeout, socket, [socket] { socket->write("x"); });
        talk->start(100);
      });
    });
  }
  quint16 Port() const { return server_.serverPort(); }

 private:
  QTcpServer server_;
};

// What a peer answers and the reason for which it is refused.
struct PeerCase {
  const char* name;
  QByteArray answer;
  ScriptedPeer::Then then;
  const char* reason;
};

// A flag line: decoded, it empties the input buffer.
const QByteArray kFlagLine =
    "$F\xa6"
    "9\xa6"
    "00:00:00\xa6"
    "00:00:00\xa6"
    "00:00:00\xa6"
    "Green \r\n";

// One zlib stream of `mebibytes` MiB of zeros, made a MiB at a time: about a thousandth of that.
QByteArray ZeroStream(int mebibytes) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
  QByteArray zeros(1 << 20, '\0');
  QByteArray out(1 << 16, Qt::Uninitialized);
  QByteArray stream;
  for (int block = 0; block <= mebibytes; ++block) {
    const bool last = block == mebibytes;
    z.next_in = reinterpret_cast<Bytef*>(zeros.data());
    z.avail_in = last ? 0 : uInt(zeros.size());
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = uInt(out.size());
      deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      stream.append(out.constData(), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return stream;
}

QByteArray LiveSnapshot() {
  QByteArray stream;
  EXPECT_TRUE(SaveSessionSnapshot(stream));
  return stream;
}

// What differs between two copies by nature: each stamps a crossing with its own clock when it
// decodes it, and each copy's status display writes its own clock texts into the session.
SessionSnapshot WithoutLocalValues(SessionSnapshot snapshot) {
  for (TTimeLine& line : snapshot.Track.TimeLines) line.LastCrossingTime = 0;
  snapshot.Session.TimeToGoText.clear();
  snapshot.Session.TODText.clear();
  snapshot.Session.ElapsedText.clear();
  // The finish projections are worked out at each copy's own display tick, which may come before or
  // after the last lines under load.
  snapshot.Session.ProjectedLapsToGo = 0;
  snapshot.Session.ProjectedFinishTime = 0;
  for (TCompetitorInfo& car : snapshot.Competitors) {
    car.Telemetry.LastLineTime = 0;
    car.LapsToGo = 0;
  }
  return snapshot;
}

// Every car of both sessions (matched by number) holds the same timing: laps, position, best lap, pit
// stops, stints, and lap by lap its number, position, times, status and the times of its sections and
// crossings.
void ExpectSameTiming(const SessionSnapshot& ours, const SessionSnapshot& theirs) {
  ASSERT_EQ(ours.Competitors.size(), theirs.Competitors.size());
  for (const TCompetitorInfo& car : theirs.Competitors) {
    SCOPED_TRACE("car " + car.Number.toStdString());
    const auto same = std::find_if(ours.Competitors.cbegin(), ours.Competitors.cend(),
                                   [&](const TCompetitorInfo& c) { return c.Number == car.Number; });
    ASSERT_NE(same, ours.Competitors.cend());
    EXPECT_EQ(same->Laps, car.Laps);
    EXPECT_EQ(same->Rank, car.Rank);
    EXPECT_EQ(same->ElapsedTime, car.ElapsedTime);
    EXPECT_EQ(same->FastLap, car.FastLap);
    EXPECT_EQ(same->FastTime, car.FastTime);
    EXPECT_EQ(same->PitStops, car.PitStops);
    EXPECT_EQ(FirstDifference(same->PitStopTimes, car.PitStopTimes), "");
    EXPECT_EQ(FirstDifference(same->Stints, car.Stints), "");
    ASSERT_EQ(same->LapTimes.size(), car.LapTimes.size());
    for (qsizetype lap = 0; lap < car.LapTimes.size(); ++lap) {
      SCOPED_TRACE("lap " + std::to_string(lap));
      const TLapTimes &a = same->LapTimes[lap], &b = car.LapTimes[lap];
      EXPECT_EQ(a.Lap, b.Lap);
      EXPECT_EQ(a.Rank, b.Rank);
      EXPECT_EQ(a.LapTime, b.LapTime);
      EXPECT_EQ(a.ElapsedTime, b.ElapsedTime);
      EXPECT_EQ(a.TOD, b.TOD);
      EXPECT_EQ(a.LapStatus, b.LapStatus);
      ASSERT_EQ(a.Sections.size(), b.Sections.size());
      for (qsizetype k = 0; k < a.Sections.size(); ++k) {
        EXPECT_EQ(a.Sections[k].SectionTime, b.Sections[k].SectionTime) << "section " << k;
        EXPECT_EQ(a.Sections[k].ElapsedTime, b.Sections[k].ElapsedTime) << "section " << k;
      }
      ASSERT_EQ(a.Crossings.size(), b.Crossings.size());
      for (qsizetype k = 0; k < a.Crossings.size(); ++k)
        EXPECT_EQ(a.Crossings[k].ElapsedTime, b.Crossings[k].ElapsedTime) << "crossing " << k;
    }
  }
}

// Every car of both sessions (matched by number) holds the same gaps, car ahead and lap average, and
// lap by lap the same gaps on track of its laps and crossings.
void ExpectSameGapsAndAverages(const SessionSnapshot& ours, const SessionSnapshot& theirs) {
  for (const TCompetitorInfo& car : theirs.Competitors) {
    SCOPED_TRACE("car " + car.Number.toStdString());
    const auto same = std::find_if(ours.Competitors.cbegin(), ours.Competitors.cend(),
                                   [&](const TCompetitorInfo& c) { return c.Number == car.Number; });
    ASSERT_NE(same, ours.Competitors.cend());
    EXPECT_EQ(same->AverageLapTime, car.AverageLapTime);
    EXPECT_EQ(same->GapOnTrack, car.GapOnTrack);
    EXPECT_EQ(same->PriorCar, car.PriorCar);
    EXPECT_EQ(same->TimeBLeader, car.TimeBLeader);
    EXPECT_EQ(same->TimeBPrec, car.TimeBPrec);
    for (qsizetype lap = 0; lap < std::min(car.LapTimes.size(), same->LapTimes.size()); ++lap) {
      EXPECT_EQ(same->LapTimes[lap].GapOnTrack, car.LapTimes[lap].GapOnTrack) << "lap " << lap;
      for (qsizetype k = 0;
           k < std::min(car.LapTimes[lap].Crossings.size(), same->LapTimes[lap].Crossings.size()); ++k) {
        EXPECT_EQ(same->LapTimes[lap].Crossings[k].GapOnTrack, car.LapTimes[lap].Crossings[k].GapOnTrack)
            << "lap " << lap << " crossing " << k;
        EXPECT_EQ(same->LapTimes[lap].Crossings[k].PriorCar, car.LapTimes[lap].Crossings[k].PriorCar)
            << "lap " << lap << " crossing " << k;
      }
    }
  }
}

// A pulled session is the sent one: track, session and flags field by field, every car's timing and
// its sections. (Loading re-sorts the cars by number and recomputes what depends on their slots and
// on all laps: gap texts, the car ahead, averages.)
void ExpectPulledSession(const SessionSnapshot& loaded, const SessionSnapshot& sent) {
  EXPECT_EQ(FirstDifference(loaded.Track, sent.Track), "");
  EXPECT_EQ(FirstDifference(loaded.Session, sent.Session), "");
  EXPECT_EQ(FirstDifference(loaded.FlagPeriods, sent.FlagPeriods), "");
  ExpectSameTiming(loaded, sent);
  for (const TCompetitorInfo& car : sent.Competitors) {
    const auto same = std::find_if(loaded.Competitors.cbegin(), loaded.Competitors.cend(),
                                   [&](const TCompetitorInfo& c) { return c.Number == car.Number; });
    if (same == loaded.Competitors.cend() || same->LapTimes.size() != car.LapTimes.size()) continue;
    for (qsizetype lap = 0; lap < car.LapTimes.size(); ++lap)
      EXPECT_EQ(FirstDifference(same->LapTimes[lap].Sections, car.LapTimes[lap].Sections), "")
          << "car " << car.Number.toStdString() << " lap " << lap;
  }
}

// Both sessions hold the same values, field by field, car by car (matched by number).
void ExpectSameSession(const SessionSnapshot& oursAsIs, const SessionSnapshot& theirsAsIs, const char* what) {
  SCOPED_TRACE(what);
  const SessionSnapshot ours = WithoutLocalValues(oursAsIs), theirs = WithoutLocalValues(theirsAsIs);
  EXPECT_EQ(FirstDifference(ours.Track, theirs.Track), "");
  EXPECT_EQ(FirstDifference(ours.Session, theirs.Session), "");
  EXPECT_EQ(FirstDifference(ours.FlagPeriods, theirs.FlagPeriods), "");
  ASSERT_EQ(ours.Competitors.size(), theirs.Competitors.size());
  for (const TCompetitorInfo& car : theirs.Competitors) {
    const auto same = std::find_if(ours.Competitors.cbegin(), ours.Competitors.cend(),
                                   [&](const TCompetitorInfo& c) { return c.Number == car.Number; });
    ASSERT_NE(same, ours.Competitors.cend()) << car.Number.toStdString();
    EXPECT_EQ(FirstDifference(*same, car), "") << "car " << car.Number.toStdString();
  }
}

class RelayMainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    InstallDialogs(&dialogs_);
    SetCommandLineParams({"-offline"});
    QDir().mkpath(dir_.filePath("data"));
  }
  void TearDown() override {
    for (QProcess* process : {&simulator_, &first_}) {
      process->kill();
      process->waitForFinished();
    }
    form_.reset();
    CloseSessionDatabase();
    InstallDialogs(nullptr);
    SetCommandLineParams({});
    ResetModelGlobals();
  }
  void Open() {
    form_ = std::make_unique<TfrmMain>(test::TestStartupEnvironment(dir_));
    ASSERT_TRUE(form_->StartupOK);
    form_->resize(1400, 800);
    form_->show();
  }
  // The first copy: the program itself, a process of its own fed by the simulator on feedPort, its
  // relay on relayPort switched on in its settings. It is stopped when the test ends.
  void StartFirstCopy(quint16 feedPort, quint16 relayPort) {
    IniFile ini(first_dir_.filePath("tarvik.ini"));
    ini.WriteString("Primary", "Addr", "127.0.0.1");
    ini.WriteString("Primary", "Port", QString::number(feedPort));
    ini.WriteString("RelayServer", "Address", "127.0.0.1");
    ini.WriteString("RelayServer", "Port", QString::number(relayPort));
    ini.WriteBool("frmMain", "mnuRelayServer", true);
    ini.WriteBool("frmMain", "mnuConnecttoTimingScoring", true);
    ini.UpdateFile();
    first_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Its registry and per-user folders stay in its own temporary folder.
    environment.insert("XDG_CONFIG_HOME", first_dir_.filePath("config"));
    environment.insert("XDG_DATA_HOME", first_dir_.filePath("share"));
    first_.setProcessEnvironment(environment);
    first_.start(QCoreApplication::applicationDirPath() + "/../src/tarvik",
                 {"--data-dir", first_dir_.path(), "--unattended"});
  }
  // The second copy: this window, whose timing server is the first copy's relay; once it is greeted.
  TInputThread& FollowRelay(quint16 relayPort) {
    IniFile ini(dir_.filePath("data/tarvik.ini"));
    ini.WriteString("Primary", "Addr", "127.0.0.1");
    ini.WriteString("Primary", "Port", QString::number(relayPort));
    ini.UpdateFile();
    Open();
    form_->mnuConnecttoTimingScoring->setChecked(true);
    form_->ConnectToTimingScoring(nullptr);
    TInputThread& input = *form_->FeedConnection()->InputThread();
    EXPECT_TRUE(WaitFor([&] { return input.LinesReceived() >= 1; }, 60000))
        << "the first copy's relay never answered";
    return input;
  }
  // The race starts only now: the first copy connects to the simulator on its next attempt.
  void StartRace(const QStringList& race, const char* speed, quint16 feedPort) {
    simulator_.start(test::FeedsimProgram(),
                     race + QStringList{"--speed", speed, "--port", QString::number(feedPort)});
  }
  // The first copy's last processing ticks.
  static void Settle() {
    QElapsedTimer settle;
    settle.start();
    WaitFor([&] { return settle.elapsed() > 1500; });
  }
  // The session the last pull received, as it came.
  SessionSnapshot Received() const {
    QFile received(DataFolder + "instream.bin");
    SessionSnapshot snapshot;
    EXPECT_TRUE(received.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ReadSessionSnapshot(DecompressBytes(received.readAll()), snapshot));
    return snapshot;
  }
  // The newest line of the announcement list, which shows the newest first.
  QString LastAnnouncement() const {
    const QListWidget& list = *form_->lstAnnouncements;
    return list.count() ? list.item(0)->text() : QString();
  }
  // The banner shows its whole text, wrapped over as many lines as it needs.
  void ExpectWholeBanner() const {
    QCoreApplication::processEvents();  // the layout gives the banner the room its text asks for
    const QLabel& banner = *form_->txtAnnouncements;
    const QRect room = banner.contentsRect();
    const QRect needed = banner.fontMetrics().boundingRect(QRect(room.topLeft(), QSize(room.width(), 100000)),
                                                           Qt::TextWordWrap, banner.text());
    EXPECT_LE(needed.height(), room.height()) << banner.text().toStdString();
    EXPECT_LE(needed.width(), room.width()) << banner.text().toStdString();
  }
  // "Get Session" from the menu, answering the prompts with the server and `replace` to the question.
  void GetSession(quint16 port, bool replace = true) {
    dialogs_.QueueInput(QStringLiteral("127.0.0.1"));
    dialogs_.QueueInput(QString::number(port));
    dialogs_.QueueAnswer(replace ? YesButton : NoAnswerButton);
    form_->Item("mnuGetSession")->trigger();
    ASSERT_TRUE(form_->ClientSocket->Active());
    ASSERT_TRUE(WaitFor([&] { return !form_->ClientSocket->Active(); }));
  }
  // The live decoding works: a heartbeat put in the buffer is decoded by the next tick.
  void ExpectDecodingGoesOn() {
    EXPECT_FALSE(form_->Dispatcher()->Processing);
    ClearInput();
    AppendInput(kFlagLine);
    form_->ProcessInputTimer();
    EXPECT_EQ(InputLength(), 0);
    EXPECT_GT(form_->Dispatcher()->LastDrain().messages, 0);
  }
  void DecodeRace(int cars, int laps) {
    FeedSimOptions options;
    options.seed = 3;
    options.cars = cars;
    options.laps = laps;
    race_.Decode(options);
  }

  test::DecodedRace race_;
  QTemporaryDir dir_;
  QTemporaryDir first_dir_;
  QProcess first_;
  QProcess simulator_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TfrmMain> form_;
};

TEST_F(RelayMainWindowTest, TheSecondCopyFollowsTheFirstsRelayAndPullsItsSessionFieldByField) {
  const QStringList race{"--seed", "8", "--cars", "5", "--laps", "4", "--start", "1700000000"};
  const QList<QByteArray> sent = test::SimulatedLines(race);
  const quint16 feedPort = FreePort(), relayPort = FreePort();
  StartFirstCopy(feedPort, relayPort);
  TInputThread& input = FollowRelay(relayPort);
  StartRace(race, "0", feedPort);
  ASSERT_TRUE(WaitFor([&] { return input.LinesReceived() >= sent.size() + 1; }, 60000))
      << input.LinesReceived() << " of " << sent.size() + 1;
  ASSERT_TRUE(WaitFor([&] { return InputLength() == 0; }));
  // The relay's own greeting comes first; then every line of the race, in order. The race ends cold,
  // which closes its session: its lines are in the session's log, renamed when it closed.
  ASSERT_TRUE(WaitFor([&] { return !form_->SessionLogName.isEmpty(); }));
  QList<QByteArray> log = test::FeedLinesOf(test::LogLines(form_->SessionLogName));
  ASSERT_FALSE(log.isEmpty());
  EXPECT_EQ(log.takeFirst(), "Tarvik Relay Server\r\n");
  ASSERT_EQ(log.size(), sent.size());
  for (qsizetype i = 0; i < sent.size(); ++i)
    ASSERT_EQ(log[i].toStdString(), sent[i].toStdString()) << "line " << i;
  Settle();
  SessionSnapshot decodedHere;
  ASSERT_TRUE(ReadSessionSnapshot(LiveSnapshot(), decodedHere));

  GetSession(relayPort);
  EXPECT_TRUE(LastAnnouncement().startsWith("Session Processed: ")) << LastAnnouncement().toStdString();
  ExpectWholeBanner();
  SessionSnapshot loaded;
  ASSERT_TRUE(ReadSessionSnapshot(LiveSnapshot(), loaded));
  ExpectSameSession(decodedHere, Received(), "decoded from the relay");
  ExpectPulledSession(loaded, Received());
  ExpectDecodingGoesOn();
  EXPECT_FALSE(test::SaveArtifact(form_->grab().toImage(), "main_window_get_session").isEmpty());
}

// Two pulls mid-race within the time the first copy serves one snapshot: the second gets the snapshot
// the first got, older than what this copy decoded meanwhile. The feed that followed the snapshot's
// last lines is decoded on top of it, so at the end this copy holds every lap as the first does.
TEST_F(RelayMainWindowTest, APullWithinTheSnapshotsReuseTimeLosesNoLap) {
  const QStringList race{"--seed", "8", "--cars", "5", "--laps", "4", "--start", "1700000000"};
  const qsizetype lines = test::SimulatedLines(race).size();
  const quint16 feedPort = FreePort(), relayPort = FreePort();
  StartFirstCopy(feedPort, relayPort);
  TInputThread& input = FollowRelay(relayPort);
  StartRace(race, "25", feedPort);  // paced: the race still runs when it is pulled
  ASSERT_TRUE(WaitFor([&] { return input.LinesReceived() >= lines / 4; }, 60000));
  GetSession(relayPort);
  QElapsedTimer sinceFirstPull;
  sinceFirstPull.start();
  WaitFor([&] { return sinceFirstPull.elapsed() > 2000; });
  GetSession(relayPort);
  ASSERT_LT(sinceFirstPull.elapsed(), kSnapshotReuseMs);
  ASSERT_LT(input.LinesReceived(), lines) << "the race ended before the pulls";
  EXPECT_TRUE(LastAnnouncement().startsWith("Session Processed: ")) << LastAnnouncement().toStdString();

  ASSERT_TRUE(WaitFor([&] { return input.LinesReceived() >= lines + 1 && InputLength() == 0; }, 60000));
  // A fresh snapshot for the last pull, which brings the first copy's session to compare with.
  WaitFor([&] { return sinceFirstPull.elapsed() > kSnapshotReuseMs; }, 60000);
  Settle();
  SessionSnapshot decodedHere;
  ASSERT_TRUE(ReadSessionSnapshot(LiveSnapshot(), decodedHere));
  GetSession(relayPort);
  ExpectSameTiming(decodedHere, Received());
}

// The first copy under a flood of the feed (the simulator as fast as it can, round and round) decodes
// behind it; a follower of its relay that reads all the while is never dropped for it. The flood
// presses the relay for longer than a client may go without taking a byte. (A race the simulator
// makes in a moment: it builds each run whole before it sends a line.)
TEST_F(RelayMainWindowTest, AFollowerThatReadsStaysThroughAFloodOfTheFeed) {
  const quint16 feedPort = FreePort(), relayPort = FreePort();
  StartFirstCopy(feedPort, relayPort);
  std::atomic<qint64> received = 0;
  std::atomic<bool> connected = false, dropped = false;
  const std::jthread follower([&](const std::stop_token& stop) {
    QTcpSocket socket;
    while (!connected && !stop.stop_requested()) {
      socket.connectToHost("127.0.0.1", relayPort);
      connected = socket.waitForConnected(1000);
      if (!connected) QThread::msleep(100);
    }
    while (!stop.stop_requested() && socket.state() == QAbstractSocket::ConnectedState)
      if (socket.waitForReadyRead(50)) received += socket.readAll().size();
    dropped = !stop.stop_requested();
  });
  ASSERT_TRUE(WaitFor([&] { return connected.load(); }, 60000)) << "the first copy's relay never listened";
  const qint64 greeting = qstrlen(kRelayBanner) + 2;
  ASSERT_TRUE(WaitFor([&] { return received >= greeting; }, 30000)) << "the relay never greeted";
  StartRace({"--seed", "8", "--cars", "40", "--laps", "100", "--loop"}, "0", feedPort);
  ASSERT_TRUE(WaitFor([&] { return received > greeting || dropped; }, 60000)) << "the flood never came";
  QElapsedTimer flood;
  flood.start();
  const qint64 lasting = RelayServerSettings{}.stallMs + 5000;
  WaitFor([&] { return dropped || flood.elapsed() > lasting; }, 2 * lasting);
  EXPECT_FALSE(dropped) << "dropped after " << received << " bytes, " << flood.elapsed()
                        << " ms into the flood";
  // The relay passed the flood on all the while, not only its first lines.
  EXPECT_GT(received, qint64(1) << 20);
}

// A peer that sends something that cannot be trusted: each is refused with its reason, the live model
// stays as it was and the live decoding goes on.
TEST_F(RelayMainWindowTest, APeerThatCannotBeTrustedIsRefusedAndTheLiveModelStays) {
  using enum ScriptedPeer::Then;
  const QByteArray tooLarge = "SIZE:" + QByteArray::number(kMaxTransferBytes + 1) + "\r\n";
  QByteArray broken = CompressBytes(LiveSnapshot() + QByteArray(3000, 'x'));
  broken[broken.size() / 2] = char(~broken[broken.size() / 2]);
  const PeerCase cases[] = {
      {"non-number size", "Tarvik Relay Server\r\nSIZE:12x4\r\n", Wait, "is not a number"},
      {"size over the cap", tooLarge, Wait, "above the limit"},
      {"broken zlib", "SIZE:" + QByteArray::number(broken.size()) + "\r\n" + broken, Close,
       "does not inflate"},
      {"drop mid-transfer", "SIZE:5000\r\n" + QByteArray(1000, 'z'), Close, "after 1000 of 5000 bytes"},
      {"silent peer", "Tarvik Relay Server\r\n", Wait, "no answer within"},
  };
  Open();
  form_->tmrDisplay->stop();  // its status step writes the session's clock texts back
  DecodeRace(4, 3);
  form_->ClientSocket->TimeoutMs = 1000;
  for (const PeerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray before = LiveSnapshot();
    const ScriptedPeer peer(c.answer, c.then);
    GetSession(peer.Port());
    EXPECT_TRUE(form_->txtAnnouncements->text().startsWith("Get Session - Refused: "));
    EXPECT_TRUE(LastAnnouncement().contains(c.reason)) << LastAnnouncement().toStdString();
    EXPECT_TRUE(LiveSnapshot() == before);
    ExpectDecodingGoesOn();
  }
}

// Clients that never read take every place of the first copy's relay while a race runs at its own pace,
// where the relay's rule for clients that stop taking their bytes never applies (their own system takes
// the feed for them): on a machine other than the follower's, on the follower's own machine, or one on
// each of eight machines. A follower that connects again whenever it is closed gets in, in place of one
// of them, and follows the race; of the silent clients all but that one stay. From a machine with fewer
// connections by two or more it gets in at once; else once one of them has read nothing for a few
// seconds.
struct SilentPlaces {
  const char* name;
  // The address of the n-th silent client (of the machine, or of one of eight machines).
  QByteArray (*from)(int n);
  bool atOnce;
};

class SilentClientsTest : public RelayMainWindowTest, public testing::WithParamInterface<SilentPlaces> {};

constexpr char kFollowersMachine[] = "127.0.0.2";

TEST_P(SilentClientsTest, AFollowerGetsInInPlaceOfOneOfThem) {
  const quint16 feedPort = FreePort(), relayPort = FreePort();
  StartFirstCopy(feedPort, relayPort);
  StartRace({"--seed", "8", "--cars", "20", "--laps", "60", "--start", "1700000000"}, "1", feedPort);
  std::list<SilentClient> silent;
  const int places = RelayServerSettings{}.maxClients;
  // Until the first copy listens, its relay's port refuses the connection.
  for (int tries = 0; int(silent.size()) < places; ++tries) {
    ASSERT_LT(tries, 600) << "the first copy's relay never took " << places << " clients";
    SilentClient& client = silent.emplace_back(GetParam().from(int(silent.size())).constData(), relayPort);
    if (WaitFor([&] { return client.Greeted() || !client.Open(); }, 60000) && client.Greeted()) continue;
    silent.pop_back();
    WaitFor([] { return false; }, 100);
  }

  // The follower: a feed connection of its machine, connecting again whenever it is closed.
  QTcpSocket follower;
  QByteArray received;
  int attempts = 0;
  const auto followedTheRace = [&] {
    if (follower.state() == QAbstractSocket::UnconnectedState) {
      ++attempts;
      received.clear();
      follower.bind(QHostAddress(kFollowersMachine));
      follower.connectToHost("127.0.0.1", relayPort);
    }
    received += follower.readAll();
    return received.startsWith(QByteArray(kRelayBanner) + "\r\n") && received.count("\r\n$") >= 3;
  };
  EXPECT_TRUE(WaitFor(followedTheRace, 120000))
      << attempts << " attempts, received: " << received.left(200).toStdString();
  if (GetParam().atOnce) {
    EXPECT_EQ(attempts, 1);
  }
  EXPECT_EQ(std::count_if(silent.cbegin(), silent.cend(), [](const SilentClient& c) { return c.Open(); }),
            places - 1);
}

const SilentPlaces kSilentPlaces[] = {
    {"OnAnotherMachine", [](int) { return QByteArray("127.0.0.1"); }, true},
    {"OnTheFollowersMachine", [](int) { return QByteArray(kFollowersMachine); }, false},
    {"OnEightMachines", [](int n) { return "127.0.0." + QByteArray::number(3 + n); }, false},
};

INSTANTIATE_TEST_SUITE_P(Relay, SilentClientsTest, testing::ValuesIn(kSilentPlaces),
                         [](const testing::TestParamInfo<SilentPlaces>& info) { return info.param.name; });

// Peers that would hold this copy: one that keeps talking but never sends its size, one whose snapshot
// inflates past 1 GiB. Each is refused, and all the while the main thread is never held for a display
// tick and the live feed is decoded.
TEST_F(RelayMainWindowTest, AHostilePeerNeitherStopsTheLiveTimingNorHoldsTheMainThread) {
  const QByteArray bomb = ZeroStream(1100);
  const PeerCase cases[] = {
      {"talks but never sends its size", "Tarvik Relay Server\r\n", ScriptedPeer::Then::Talk,
       "no answer within 1 s"},
      {"inflates past 1 GiB", "SIZE:" + QByteArray::number(bomb.size()) + "\r\n" + bomb,
       ScriptedPeer::Then::Wait, "data inflates beyond"},
  };
  Open();
  form_->ClientSocket->TimeoutMs = 1000;
  test::MainThreadBlocks blocks;
  for (const PeerCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScriptedPeer peer(c.answer, c.then);
    dialogs_.QueueInput(QStringLiteral("127.0.0.1"));
    dialogs_.QueueInput(QString::number(peer.Port()));
    blocks.Restart();
    form_->Item("mnuGetSession")->trigger();
    ASSERT_TRUE(form_->ClientSocket->Active());
    if (c.then == ScriptedPeer::Then::Talk) {
      AppendInput(kFlagLine);
      EXPECT_TRUE(WaitFor([&] { return InputLength() == 0; }, 5000)) << "the feed waits for the transfer";
      EXPECT_TRUE(form_->ClientSocket->Active());
    }
    if (!WaitFor([&] { return !form_->ClientSocket->Active(); }, 20000)) {
      ADD_FAILURE() << "the transfer was never refused";
      form_->ClientSocket->Abort();
      continue;
    }
    EXPECT_LT(blocks.LongestMs(), form_->tmrDisplay->interval())
        << "the main thread stood still for longer than a display tick";
    EXPECT_TRUE(form_->txtAnnouncements->text().startsWith("Get Session - Refused: "));
    EXPECT_TRUE(LastAnnouncement().contains(c.reason)) << LastAnnouncement().toStdString();
    ExpectWholeBanner();
  }
}

// A peer on a thread of its own that claims the largest snapshot a peer may announce and sends
// `mebibytes` MiB of it as fast as the connection takes them, then closes.
class FloodingPeer {
 public:
  explicit FloodingPeer(int mebibytes) {
    thread_ = std::jthread([this, mebibytes](const std::stop_token& stop) {
      QTcpServer server;
      if (!server.listen(QHostAddress::LocalHost, 0)) return;
      port_ = server.serverPort();
      while (!stop.stop_requested() && !server.waitForNewConnection(50)) {
      }
      QTcpSocket* socket = server.nextPendingConnection();
      if (socket == nullptr) return;
      while (!stop.stop_requested() && !socket->canReadLine()) socket->waitForReadyRead(50);
      socket->write("SIZE:" + QByteArray::number(kMaxTransferBytes) + "\r\n");
      const QByteArray block(1 << 20, 'x');
      for (int sent = 0; sent < mebibytes && !stop.stop_requested(); ++sent) {
        socket->write(block);
        while (!stop.stop_requested() && socket->bytesToWrite() > 0 &&
               socket->state() == QAbstractSocket::ConnectedState)
          socket->waitForBytesWritten(50);
      }
      socket->disconnectFromHost();
      if (socket->state() != QAbstractSocket::UnconnectedState) socket->waitForDisconnected(5000);
    });
    WaitFor([this] { return port_ != 0; });
  }
  quint16 Port() const { return port_; }

 private:
  std::atomic<quint16> port_ = 0;
  std::jthread thread_;
};

// The largest answer a peer may announce, all of it or most of it sent: the bytes are taken, kept and
// refused without the main thread ever standing still for a display tick.
TEST_F(RelayMainWindowTest, ALargeAnswerNeverHoldsTheMainThreadForADisplayTick) {
  const struct {
    int mebibytes;
    const char* reason;
  } cases[] = {{256, "the snapshot does not inflate"}, {200, "after 209715200 of 268435456 bytes"}};
  Open();
  // The peer sends as fast as this machine passes the bytes on, however slow that is: the transfer
  // is never timed out here.
  form_->ClientSocket->TimeoutMs = std::numeric_limits<int>::max();
  test::MainThreadBlocks blocks;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mebibytes);
    const FloodingPeer peer(c.mebibytes);
    dialogs_.QueueInput(QStringLiteral("127.0.0.1"));
    dialogs_.QueueInput(QString::number(peer.Port()));
    blocks.Restart();
    form_->Item("mnuGetSession")->trigger();
    ASSERT_TRUE(form_->ClientSocket->Active());
    ASSERT_TRUE(WaitFor([&] { return !form_->ClientSocket->Active(); }, 3600000));
    WaitFor([] { return false; }, 200);  // the bytes received are let go
    EXPECT_LT(blocks.LongestMs(), form_->tmrDisplay->interval())
        << "the main thread stood still for longer than a display tick";
    EXPECT_TRUE(LastAnnouncement().contains(c.reason)) << LastAnnouncement().toStdString();
  }
}

TEST_F(RelayMainWindowTest, TheUserIsAskedBeforeTheLiveSessionIsReplacedAndCanAbort) {
  Open();
  DecodeRace(3, 2);
  const QByteArray theirs = CompressBytes(LiveSnapshot());
  ResetModelGlobals();
  form_->tmrDisplay->stop();  // its status step writes the session's clock texts back
  const QByteArray before = LiveSnapshot();
  QTcpServer peer;
  ASSERT_TRUE(peer.listen(QHostAddress::LocalHost, 0));
  bool answer = true;
  QObject::connect(&peer, &QTcpServer::newConnection, [&] {
    QTcpSocket* socket = peer.nextPendingConnection();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, theirs, &answer] {
      if (answer) socket->write("SIZE:" + QByteArray::number(theirs.size()) + "\r\n" + theirs);
    });
  });
  GetSession(peer.serverPort(), false);
  ASSERT_FALSE(dialogs_.Texts().isEmpty());
  EXPECT_TRUE(dialogs_.Texts().last().startsWith("Replace the live session with the session of 127.0.0.1:"))
      << dialogs_.Texts().last().toStdString();
  EXPECT_EQ(LiveSnapshot(), before);
  EXPECT_FALSE(form_->Dispatcher()->Processing);

  // Chosen again during a transfer, the command offers to abort it.
  answer = false;
  dialogs_.QueueInput(QStringLiteral("127.0.0.1"));
  dialogs_.QueueInput(QString::number(peer.serverPort()));
  form_->Item("mnuGetSession")->trigger();
  ASSERT_TRUE(WaitFor([&] { return LastAnnouncement().startsWith("Get Session Requested from server "); }));
  dialogs_.QueueAnswer(AbortButton);
  form_->Item("mnuGetSession")->trigger();
  EXPECT_FALSE(form_->ClientSocket->Active());
  EXPECT_TRUE(form_->txtAnnouncements->text().startsWith("Get Session - Aborted: 0.000/-0.001 KB ("))
      << form_->txtAnnouncements->text().toStdString();
  EXPECT_TRUE(LastAnnouncement().startsWith("Get Session Aborted @ "));
  ExpectDecodingGoesOn();

  // Cancel at the port prompt keeps the new address and does not connect.
  dialogs_.QueueInput(QStringLiteral("10.9.8.7"));
  dialogs_.QueueInput(std::nullopt);
  form_->Item("mnuGetSession")->trigger();
  EXPECT_FALSE(form_->ClientSocket->Active());
  EXPECT_EQ(form_->Settings.ClientSocket.addr, "10.9.8.7");
}

// A pulled race brings a race's results columns to a copy that never decoded the session's run line,
// and asks once whether to keep its crossings in the session file.
TEST_F(RelayMainWindowTest, APulledRaceShowsARacesColumnsAndAsksOnceForItsCrossings) {
  Open();
  DecodeRace(3, 2);
  ASSERT_EQ(LiveSessionInfo.RunType, "R");
  const QByteArray theirs = CompressBytes(LiveSnapshot());
  const auto headers = [this] {
    QStringList texts;
    for (int col = 0; col < form_->sgdSessionResults->ColCount(); ++col)
      texts.append(form_->sgdSessionResults->Cell(col, 0));
    return texts;
  };
  ASSERT_TRUE(headers().contains("FL")) << headers().join(", ").toStdString();
  const ScriptedPeer peer("SIZE:" + QByteArray::number(theirs.size()) + "\r\n" + theirs,
                          ScriptedPeer::Then::Close);
  dialogs_.QueueAnswer(YesButton);  // keep the crossings
  GetSession(peer.Port());
  EXPECT_TRUE(LastAnnouncement().startsWith("Session Processed: ")) << LastAnnouncement().toStdString();
  EXPECT_EQ(dialogs_.Texts().count("Save Line Crossing Log? Used with Line Chart"), 1)
      << dialogs_.Texts().join(" | ").toStdString();
  ASSERT_TRUE(WaitFor([] { return !SessionFileWriteRunning(); }, 20000));  // written behind the pull
  EXPECT_GT(SessionDatabase.QueryValue("SELECT COUNT(*) FROM LineCrossingLog").toInt(), 0);
  const QStringList columns = headers();
  EXPECT_TRUE(columns.contains("Diff") && columns.contains("Pits") && !columns.contains("FL"))
      << columns.join(", ").toStdString();
}

// A session of the simulator decoded through this window's feed, into its own file.
void FeedThrough(TfrmMain& form, SessionKind kind, int cars, int laps) {
  FeedSimOptions options;
  options.seed = 19;
  options.cars = cars;
  options.laps = laps;
  options.session = kind;
  for (const FeedSimEvent& event : FeedSimulator(options).Generate().events) AppendInput(event.line);
  form.ProcessInputTimer();
  SessionDatabase.Settle();
}

// A peer answers with this copy's own session and the file of another session (a practice's): the file
// is refused with the reason, the session comes as the snapshot alone, and the copy's file keeps the
// race it recorded (its laps, entries and run) and takes nothing of the other session.
TEST_F(RelayMainWindowTest, ThePeersFileOfAnotherSessionIsRefusedAndTheCopysFileKeepsItsRace) {
  Open();
  FeedThrough(*form_, SessionKind::Practice, 4, 3);
  ASSERT_EQ(LiveSessionInfo.SessionCode, "P.I");
  const QByteArray practiceFile = SessionDatabase.Serialize();
  FeedThrough(*form_, SessionKind::Race, 6, 8);
  ASSERT_EQ(LiveSessionInfo.SessionCode, "R.I");
  const QString raceFile = SessionDatabaseFileName();
  const auto count = [](const char* sql) { return SessionDatabase.QueryValue(sql).toLongLong(); };
  const int64_t laps = count("SELECT COUNT(*) FROM SessionLog WHERE SessionCode = 'R.I'");
  ASSERT_GT(laps, 0);
  const QByteArray theirs = CompressBytes(LiveSnapshot()), file = CompressBytes(practiceFile);
  const ScriptedPeer peer("SESSION FILE SIZE:" + QByteArray::number(file.size()) +
                              "\r\nSIZE:" + QByteArray::number(theirs.size()) + "\r\n" + theirs + file,
                          ScriptedPeer::Then::Close);
  dialogs_.QueueAnswer(YesButton);  // keep the crossings
  GetSession(peer.Port());
  ASSERT_TRUE(WaitFor([] { return !SessionFileWriteRunning(); }, 20000));
  const QString event = "\"" + LiveSessionInfo.EventName + "\"";
  const QString reason =
      "Get Session: the session file sent is not used (it is the file of another session "
      "(P.I of " +
      event + "), not of R.I of " + event + ")";
  EXPECT_FALSE(test::AnnouncementTexts(*form_).filter(reason).isEmpty())
      << test::AnnouncementTexts(*form_).join("\n").toStdString();
  EXPECT_TRUE(LastAnnouncement().startsWith("Session Processed: ")) << LastAnnouncement().toStdString();
  SessionDatabase.Settle();
  EXPECT_EQ(SessionDatabaseFileName(), raceFile);
  EXPECT_EQ(count("SELECT COUNT(*) FROM SessionLog WHERE SessionCode = 'R.I'"), laps);
  EXPECT_EQ(count("SELECT COUNT(*) FROM Competitors WHERE SessionCode = 'R.I'"), 6);
  EXPECT_EQ(count("SELECT COUNT(*) FROM SessionInfo WHERE SessionCode = 'R.I' AND EventName <> '' AND "
                  "RunName = 'Race'"),
            1);
  for (const char* table : {"SessionInfo", "Competitors", "Session", "SessionLog", "SectionLog", "FlagTimes"})
    EXPECT_EQ(
        count(qPrintable(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SessionCode = 'P.I'").arg(table))), 0)
        << table;
}

// The track's sections as a session file lists them, a line each.
std::string SectionRows(const QString& file) {
  Database db;
  db.Open(file, Database::OpenMode::kReadOnly);
  const QStringList columns{"ID", "Length", "Start", "End"};
  const QMap<QString, QString> rows =
      test::RowsByKey(db, {"SectionInfo", {"SessionCode", "Name"}, columns}, columns);
  QStringList lines;
  for (auto row = rows.cbegin(); row != rows.cend(); ++row) lines << row.key() + ": " + row.value();
  return lines.join('\n').toStdString();
}

// When a late joiner pulls: a condition on the session it decoded so far.
struct PullMoment {
  const char* name;
  bool (*due)();
};

bool GreenRunning() { return LiveSessionInfo.TrackStatus == u"G" && LiveSessionInfo.LeaderLap >= 3; }
// Under a yellow during the stops: a car has entered the pit lane under this yellow.
bool StoppedUnderThisYellow(const TCompetitorInfo& car) {
  return !car.PitStopTimes.isEmpty() && car.PitStopTimes.last().TrackStatus == u"Y";
}
bool YellowDuringTheStops() {
  return LiveSessionInfo.TrackStatus == u"Y" &&
         std::any_of(Competitors.cbegin(), Competitors.cend(), StoppedUnderThisYellow);
}
// The first stops are over (at lap 5), their stationary times sent: the first copy's track has the
// pit stop time section.
bool AfterTheFirstStops() { return LiveSessionInfo.LeaderLap >= 7; }
bool EarlyLap() { return LiveSessionInfo.LeaderLap >= 2; }
bool LaterLap() { return LiveSessionInfo.LeaderLap >= 6; }

struct LateJoinCase {
  const char* name;
  QList<PullMoment> pulls;
};

class LateJoinerTest : public RelayMainWindowTest, public testing::WithParamInterface<LateJoinCase> {
 protected:
  // Joins once the first copy has relayed `lines` lines of the race: the second copy misses them.
  void JoinLate(quint16 relayPort, qsizetype lines) {
    QTcpSocket probe;
    ASSERT_TRUE(WaitFor(
        [&] {
          if (probe.state() == QAbstractSocket::UnconnectedState) probe.connectToHost("127.0.0.1", relayPort);
          return probe.state() == QAbstractSocket::ConnectedState;
        },
        60000))
        << "the first copy's relay never listened";
    qsizetype received = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
          while (probe.canReadLine()) {
            probe.readLine();
            ++received;
          }
          return received > lines;
        },
        60000))
        << "the race never came through the relay";
    probe.abort();
  }
  QStringList ResultsHeaders() const {
    QStringList texts;
    for (int col = 0; col < form_->sgdSessionResults->ColCount(); ++col)
      texts.append(form_->sgdSessionResults->Cell(col, 0));
    return texts;
  }
  QStringList LiveSectionsHeaders() const {
    QStringList texts;
    for (int col = 0; col < form_->sgdLiveSections->ColCount(); ++col)
      texts.append(form_->sgdLiveSections->Cell(col, 0));
    return texts;
  }
  // The first copy's session file: the one of the same name in its data folder.
  QString FirstCopysFile(const QString& ours) const {
    const QString name = QFileInfo(ours).fileName();
    QDirIterator files(first_dir_.path(), {name}, QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
  }
};

// A copy that joins the first's relay late and pulls the session (at each moment of the case, answering
// Yes to the crossing question) holds at the end of the race the session the first holds: the two
// session files hold the same rows table by table with the same values column by column (but the row
// ids and time stamps, which say when each copy wrote a row), and the two models the same values field
// by field.
TEST_P(LateJoinerTest, HoldsTheFirstCopysSessionInItsFileAndModel) {
  const LateJoinCase& c = GetParam();
  const QStringList race{"--seed", "8", "--cars", "10", "--laps", "12", "--start", "1700000000"};
  const quint16 feedPort = FreePort(), relayPort = FreePort();
  StartFirstCopy(feedPort, relayPort);
  StartRace(race, "40", feedPort);
  JoinLate(relayPort, 200);
  TInputThread& input = FollowRelay(relayPort);
  for (const PullMoment& moment : c.pulls) {
    SCOPED_TRACE(moment.name);
    QSet<QString> flags;
    ASSERT_TRUE(WaitFor(
        [&] {
          flags.insert(LiveSessionInfo.TrackStatus);
          return moment.due();
        },
        60000))
        << "the race never came to the moment: "
        << QStringList(flags.cbegin(), flags.cend()).join(",").toStdString();
    dialogs_.QueueAnswer(YesButton);  // keep the crossings
    GetSession(relayPort);
    EXPECT_TRUE(LastAnnouncement().startsWith("Session Processed: ")) << LastAnnouncement().toStdString();
    ASSERT_TRUE(WaitFor([] { return !SessionFileWriteRunning(); }, 20000));
    const QStringList columns = ResultsHeaders();
    EXPECT_TRUE(columns.contains("Diff") && columns.contains("Pits") && !columns.contains("FL"))
        << columns.join(", ").toStdString();
  }
  EXPECT_EQ(dialogs_.Texts().count("Save Line Crossing Log? Used with Line Chart"), c.pulls.size())
      << dialogs_.Texts().join(" | ").toStdString();
  const QString ours = SessionDatabaseFileName();
  EXPECT_FALSE(QFileInfo::exists(DefaultSessionDatabaseFile())) << "a second file holds part of the session";
  // The race ends cold, which closes the session in both copies.
  ASSERT_TRUE(WaitFor([&] { return !form_->SessionLogName.isEmpty(); }, 90000)) << input.LinesReceived();
  Settle();
  test::ExpectSameSessionFile(ours, FirstCopysFile(ours), test::ComparedColumns::kEvery);
  EXPECT_EQ(SectionRows(ours), SectionRows(FirstCopysFile(ours)));
  // The sections shown are the track's, as the first copy shows them: the pit stop time section, which
  // holds the stationary times, has no columns.
  EXPECT_TRUE(LiveSectionsHeaders().filter(StopTimeSectionName()).isEmpty())
      << LiveSectionsHeaders().join(", ").toStdString();

  SessionSnapshot decodedHere;
  ASSERT_TRUE(ReadSessionSnapshot(LiveSnapshot(), decodedHere));
  dialogs_.QueueAnswer(NoAnswerButton);
  GetSession(relayPort);
  const SessionSnapshot theirs = Received();
  ExpectSameTiming(decodedHere, theirs);
  ExpectSameGapsAndAverages(decodedHere, theirs);

  // A later restore of this copy's file brings the first copy's session back.
  form_.reset();
  CloseSessionDatabase();
  ResetModelGlobals();
  LiveSessionInfo.TimeFactor = theirs.Session.TimeFactor;
  Database source;
  ASSERT_EQ(OpenRestoreSource(source, ours), "");
  const RestoreResult restored = RestoreSessionFromDatabase(source, {}, 0);
  ASSERT_TRUE(restored.Completed) << restored.Error.toStdString();
  for (const TCompetitorInfo& car : theirs.Competitors) {
    SCOPED_TRACE("restored car " + car.Number.toStdString());
    const TCompetitorInfo* same = CarNumbered(Competitors, car.Number);
    ASSERT_NE(same, nullptr);
    ExpectSameLines(TimingLines(*same) << BestLine(*same), TimingLines(car) << BestLine(car));
    EXPECT_EQ(same->AverageLapTime, car.AverageLapTime);
  }
}

const LateJoinCase kLateJoinCases[] = {
    {"GreenRunning", {{"green running", GreenRunning}}},
    {"UnderAYellowDuringTheStops", {{"under a yellow, during the stops", YellowDuringTheStops}}},
    {"TwiceIntoOneSession", {{"early", EarlyLap}, {"later", LaterLap}}},
    {"AfterTheFirstStops", {{"after the first stops", AfterTheFirstStops}}},
};

INSTANTIATE_TEST_SUITE_P(Pulls, LateJoinerTest, testing::ValuesIn(kLateJoinCases),
                         [](const testing::TestParamInfo<LateJoinCase>& info) { return info.param.name; });

// Qt runs no command for a key that two of a window's commands share: Ctrl+G is "Get Session"'s alone.
TEST_F(RelayMainWindowTest, EveryKeyOfTheMainWindowRunsOneCommand) {
  Open();
  QSet<QAction*> actions(form_->actions().cbegin(), form_->actions().cend());
  QList<QMenu*> menus;
  for (QAction* action : form_->menuBar()->actions())
    if (action->menu()) menus.append(action->menu());
  while (!menus.isEmpty()) {
    for (QAction* action : menus.takeLast()->actions()) {
      actions.insert(action);
      if (action->menu()) menus.append(action->menu());
    }
  }
  QMap<QString, QStringList> commands;
  for (const QAction* action : actions)
    for (const QKeySequence& key : action->shortcuts()) commands[key.toString()].append(action->objectName());
  for (auto key = commands.cbegin(); key != commands.cend(); ++key)
    EXPECT_EQ(key.value().size(), 1) << key.key().toStdString() << ": "
                                     << key.value().join(", ").toStdString();
  EXPECT_EQ(commands.value("Ctrl+G"), QStringList{"mnuGetSession"});
}

TEST_F(RelayMainWindowTest, TheRelaySwitchListensAsAskedAndRefusesItsOwnFeedPort) {
  Open();
  QAction* item = form_->Item("mnuRelayServer");
  dialogs_.QueueInput(QStringLiteral("127.0.0.1"));
  dialogs_.QueueInput(QStringLiteral("0"));
  item->trigger();
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(form_->RelayServer->Listening());
  EXPECT_EQ(item->text(), "Relay Server (0)");
  QTcpSocket client;
  client.connectToHost("127.0.0.1", form_->RelayServer->ServerPort());
  ASSERT_TRUE(WaitFor([&] { return form_->RelayServer->ClientCount() == 1; }));
  EXPECT_EQ(item->text().toStdString(), "Relay Server (0) - 1") << LastAnnouncement().toStdString();
  item->trigger();
  EXPECT_FALSE(form_->RelayServer->Listening());
  EXPECT_EQ(item->text().toStdString(), "Relay Server");

  // The relay on the port of this copy's own feed server on this machine would feed itself.
  const quint16 port = FreePort();
  form_->CreateInputThread();
  TInputThread& input = *form_->FeedConnection()->InputThread();
  form_->Settings.RelayServer = {"127.0.0.1", QString::number(port)};
  for (const char* address : {"LOCALHOST", "127.0.0.1", "10.0.0.1"}) {
    SCOPED_TRACE(address);
    input.SetSocketServer(address, QString::number(port));
    dialogs_.Clear();
    item->setChecked(true);
    form_->toggleRelayServer(nullptr);
    const bool conflict = QByteArray(address) != "10.0.0.1";
    EXPECT_EQ(item->isChecked(), !conflict);
    EXPECT_EQ(form_->RelayServer->Listening(), !conflict);
    EXPECT_EQ(!dialogs_.Texts().isEmpty() && dialogs_.Texts().first().contains("cannot be the same."),
              conflict);
  }
  // A call with no sender while it listens changes nothing.
  form_->toggleRelayServer(nullptr);
  EXPECT_TRUE(form_->RelayServer->Listening());
}

TEST_F(RelayMainWindowTest, RestoreSessionBringsTheSessionBackAndAlwaysResumesTheInput) {
  Open();
  DecodeRace(4, 3);
  const qsizetype cars = Competitors.size();
  ASSERT_EQ(cars, 4);
  CloseSessionDatabase();
  const QString file = dir_.filePath("Track_Race_1.abs");
  ASSERT_TRUE(QFile::copy(race_.DatabaseFile(), file));
  ResetModelGlobals();
  form_->CreateInputThread();
  TInputThread& input = *form_->FeedConnection()->InputThread();
  TfrmAlert alert(form_.get());
  Forms.frmAlert = &alert;
  struct Release {
    ~Release() { Forms.frmAlert = nullptr; }
  } release;

  const bool processing = form_->tmrProcessInput->Enabled();
  // The display tick rebuilds the caption from the feed's state every 500 ms; held still here, the
  // caption read below is the one the restore set, whenever the restore ends between two ticks.
  form_->tmrDisplay->stop();
  dialogs_.QueueFileName(file);
  form_->Item("mnuRestoreSession")->trigger();
  ASSERT_TRUE(WaitFor([&] { return !form_->RestoreRunning(); }));
  EXPECT_EQ(Competitors.size(), cars) << LastAnnouncement().toStdString();
  EXPECT_EQ(Forms.frmAlert->AlertText, "Loading Session \r\nTrack Race 1");
  EXPECT_FALSE(Forms.frmAlert->isVisible());
  EXPECT_FALSE(input.Paused());
  EXPECT_EQ(form_->tmrProcessInput->Enabled(), processing);
  EXPECT_TRUE(form_->windowTitle().startsWith(QString(kApplicationTitle) + " - Tarvik [VANTORCAR] "))
      << form_->windowTitle().toStdString();
  EXPECT_TRUE(form_->windowTitle().endsWith(" (" + LiveSessionInfo.SessionCode + ")"));
  ASSERT_FALSE(dialogs_.Calls().isEmpty());
  EXPECT_EQ(dialogs_.Calls().last().title.toStdString(), "Open Session to load");
  form_->tmrDisplay->start();

  // A file that is no database: the restore fails, and still the input resumes and the banner goes.
  const QString broken = dir_.filePath("broken.abs");
  QFile junk(broken);
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, 'j'));
  junk.close();
  dialogs_.QueueFileName(broken);
  form_->Item("mnuRestoreSession")->trigger();
  EXPECT_FALSE(Forms.frmAlert->isVisible());
  EXPECT_FALSE(input.Paused());
  EXPECT_EQ(form_->tmrProcessInput->Enabled(), processing);
  ExpectDecodingGoesOn();

  // Cancelling the file dialog changes nothing and resumes the input.
  form_->Item("mnuRestoreSession")->trigger();
  EXPECT_FALSE(input.Paused());
}

TEST_F(RelayMainWindowTest, RecalculatePassesCountsAgainAndReportsItsIterations) {
  Open();
  DecodeRace(5, 4);
  form_->Item("mnuRecalculatePasses")->trigger();
  ASSERT_FALSE(dialogs_.Texts().isEmpty());
  const QString text = dialogs_.Texts().last();
  EXPECT_TRUE(text.startsWith("Recalculate Passes (")) << text.toStdString();
  EXPECT_TRUE(text.contains(" iterations) took ") && text.endsWith(" s.")) << text.toStdString();
  EXPECT_GT(text.section('(', 1).section(' ', 0, 0).toInt(), 0);
}

}  // namespace
}  // namespace tarvik
