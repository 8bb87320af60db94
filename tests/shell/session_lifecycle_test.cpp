// A race weekend through the main window: the timing server sends a practice, a qualifying and a race
// (three session codes) over one connection. Each session is closed when its track goes cold, the
// model is cleared for the next, each session's rows land in its own "<event>_<code>.abs", each gets
// a ".bin" snapshot, and each raw log ends up named after its session, whatever the order of the
// messages that open a session. Loading a ".bin" back gives the session exactly as it was saved.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <atomic>
#include <future>
#include <thread>

#include "common/application_title.h"
#include "common/install_location.h"
#include "common/stream_compression.h"
#include "completed_laps.h"
#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/record_compare.h"
#include "model/session_database.h"
#include "model/session_snapshot.h"
#include "shell/connected_main_window.h"
#include "shell/input_buffer.h"
#include "shell/session_files.h"

namespace tarvik {
namespace {

using test::WaitFor;

struct WeekendSession {
  SessionKind kind;
  int cars;
  int laps;
  QByteArray code;
  QString runName;
};

// Each session has its own number of cars, so a car left over from the one before shows.
const QList<WeekendSession> kWeekend = {
    {SessionKind::Practice, 5, 3, "P.I", "Practice"},
    {SessionKind::Qualifying, 4, 2, "Q.I", "Qualifying"},
    {SessionKind::Race, 3, 4, "R.I", "Race"},
};

FeedSimSession Generate(const WeekendSession& weekend, int run) {
  FeedSimOptions options;
  options.seed = 21;
  options.cars = weekend.cars;
  options.laps = weekend.laps;
  options.session = weekend.kind;
  options.runId = run;
  return FeedSimulator(options).Generate();
}

QByteArray Joined(const QList<FeedSimEvent>& events) {
  QByteArray all;
  for (const FeedSimEvent& event : events) all += event.line;
  return all;
}

QByteArray FileBytes(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// How a timing server opens a new session: as the simulator does (its version line and a heartbeat
// with the new code, then the run information, the track and the rest), with a heartbeat that brings
// the new code followed by "$R $T $R", or with the new run information twice and then "$T $R".
enum class SessionOpening { Simulator, HeartbeatFirst, RunInformationFirst };

// The session's lines: those that tell the program a new session has begun, and the rest.
struct SessionLines {
  QByteArray opening;
  QByteArray rest;
};

SessionLines Split(const FeedSimSession& session, SessionOpening order) {
  QList<QByteArray> lines;
  for (const FeedSimEvent& event : session.events) lines.append(event.line);
  const auto firstOf = [&lines](const char* tag) {
    return std::find_if(lines.begin(), lines.end(),
                        [tag](const QByteArray& line) { return line.startsWith(tag); }) -
           lines.begin();
  };
  if (order == SessionOpening::Simulator) {
    const qsizetype heartbeat = firstOf("$H");
    return {lines.mid(0, heartbeat + 1).join(), lines.mid(heartbeat + 1).join()};
  }
  const QByteArray first = lines.takeAt(firstOf(order == SessionOpening::HeartbeatFirst ? "$H" : "$R"));
  const QByteArray run = order == SessionOpening::HeartbeatFirst ? lines.takeAt(firstOf("$R")) : first;
  const QByteArray track = lines.takeAt(firstOf("$T"));
  return {first + run + track + run, lines.join()};
}

class SessionLifecycleTest : public test::ConnectedMainWindowTest {
 protected:
  // Sends lines and waits until the program has taken every one of them and decoded them all.
  void SendDecoded(const QByteArray& lines) {
    const TInputThread& input = *form_->FeedConnection()->InputThread();
    const int64_t taken = input.LinesReceived() + lines.count('\n');
    Send(lines);
    ASSERT_TRUE(WaitFor([&] {
      return input.LinesReceived() >= taken && InputLength() < 5 && !form_->Dispatcher()->Processing;
    }));
  }

  // Sends a session as a timing server does between sessions: the lines that open it first; the rest
  // once the program has started the session's log, its cold end once that log carries the session's
  // run name (the first session of a connection goes on in the connection's log until it ends).
  void Serve(const FeedSimSession& session, const QString& runName, bool first,
             SessionOpening order = SessionOpening::Simulator) {
    const SessionLines lines = Split(session, order);
    const qsizetype cold = lines.rest.lastIndexOf("$H");
    if (first) {
      SendDecoded(lines.opening + lines.rest.left(cold));
    } else {
      Send(lines.opening);
      ASSERT_TRUE(WaitFor([&] { return TheRawFeedLog.SessionCode() == session.sessionCode; }));
      SendDecoded(lines.rest.left(cold));
      const QString logName = "-" + runName + "_(" + QString::fromLatin1(session.sessionCode) + ")_";
      EXPECT_TRUE(RawLogFileName.contains(logName))
          << RawLogFileName.toStdString() << " is not named after its session";
    }
    Send(lines.rest.mid(cold));
    // The track turning cold closes the session: its log takes its final name.
    ASSERT_TRUE(WaitFor([&] { return form_->SessionLogName.contains("_(" + session.sessionCode + ")_"); }))
        << "session " << session.sessionCode.constData() << " was not closed";
  }
};

class RaceWeekendTest : public SessionLifecycleTest, public testing::WithParamInterface<SessionOpening> {};

// Counted from a connection of its own, once the open session database's writing thread has written
// every row handed to it.
int64_t Count(const QString& databaseFile, const QString& sql) {
  SessionDatabase.Settle();
  Database db;
  db.Open(databaseFile);
  return db.QueryValue(sql).toLongLong();
}

TEST_P(RaceWeekendTest, EachSessionIsClosedClearedAndKeptInItsOwnFiles) {
  QList<FeedSimSession> sessions;
  for (int i = 0; i < kWeekend.size(); ++i) sessions.append(Generate(kWeekend[i], i + 1));
  Connect();
  for (int i = 0; i < sessions.size(); ++i) {
    Serve(sessions[i], kWeekend[i].runName, i == 0, GetParam());
    // Closing keeps the session on screen: exactly this session's cars, with every lap they drove.
    ASSERT_EQ(Competitors.size(), kWeekend[i].cars) << kWeekend[i].runName.toStdString();
    for (const FeedSimStanding& standing : sessions[i].standings) {
      const auto car = std::find_if(Competitors.begin(), Competitors.end(),
                                    [&](const TCompetitorInfo& c) { return c.CarNo == standing.number; });
      ASSERT_NE(car, Competitors.end());
      EXPECT_EQ(car->Laps, standing.laps) << standing.number.constData();
    }
  }

  const QString event = QString::fromLatin1("Harlow Park Grand Prix");
  for (int i = 0; i < sessions.size(); ++i) {
    const FeedSimSession& session = sessions[i];
    const QString code = QString::fromLatin1(session.sessionCode);
    SCOPED_TRACE(code.toStdString());

    // The session's own database holds its laps and no other session's.
    const QString database = SessionDatabaseFolder() + event + "_" + code + ".abs";
    ASSERT_TRUE(QFileInfo::exists(database));
    EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM SessionLog"), test::CompletedLaps(session));
    EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM SessionLog WHERE SessionCode <> '" + code + "'"), 0);
    EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM Competitors"), kWeekend[i].cars);

    // The snapshot sits beside it, named with the session code.
    const QString snapshot = SessionDatabaseFolder() + event + "_" +
                             QString::fromLatin1(session.record.track.venue) + "_" + kWeekend[i].runName +
                             "_" + code + ".bin";
    EXPECT_TRUE(WaitFor([&] { return QFileInfo::exists(snapshot); })) << snapshot.toStdString();

    // The raw log is named after the session; it holds every line of the session after those that
    // told the program a new session had begun (which went to the log between sessions).
    const QStringList logs =
        QDir(RawLogFolder()).entryList({"*-" + kWeekend[i].runName + "_(" + code + ")_*.log"});
    ASSERT_EQ(logs.size(), 1) << QDir(RawLogFolder()).entryList().join(", ").toStdString();
    const QByteArray log = FileBytes(RawLogFolder() + logs.first());
    EXPECT_TRUE(log.contains(Split(session, GetParam()).rest));
    EXPECT_TRUE(log.contains("*** Close Session - " + event.toLatin1() + " (" + session.sessionCode + ")"));
  }

  // No session database was ever named from a cleared session: only the three sessions' files and
  // the weather file are there.
  QStringList databases = QDir(SessionDatabaseFolder()).entryList({"*.abs"});
  databases.removeIf([](const QString& name) { return name.endsWith("_Weather.abs"); });
  databases.sort();
  EXPECT_EQ(databases, QStringList({event + "_P.I.abs", event + "_Q.I.abs", event + "_R.I.abs"}));

  // The race's ".bin" holds the race field by field as it stood when it closed.
  const QString folder =
      SessionDatabaseFolder() + event + "_" + QString::fromLatin1(sessions[0].record.track.venue) + "_";
  SessionSnapshot saved;
  QString error;
  ASSERT_TRUE(ReadSessionSnapshot(DecompressBytes(FileBytes(folder + "Race_R.I.bin")), saved, &error))
      << error.toStdString();
  EXPECT_EQ(FirstDifference(saved.Track, TrackData), "");
  EXPECT_EQ(FirstDifference(saved.Session, LiveSessionInfo), "");
  EXPECT_EQ(FirstDifference(saved.FlagPeriods, FlagPeriods), "");
  ASSERT_EQ(saved.Competitors.size(), Competitors.size());
  for (qsizetype slot = 0; slot < Competitors.size(); ++slot)
    EXPECT_EQ(FirstDifference(saved.Competitors[slot], Competitors[slot]), "") << "slot " << slot;
  const ArrayOfCompetitors race = Competitors;

  // Load Session takes the practice back, then the race (its extension in capitals is still a
  // snapshot file), and says what it loaded.
  dialogs_.QueueFileName(folder + "Practice_P.I.bin");
  form_->LoadSessionStream(form_->Item("mnuLoadStream"));
  EXPECT_EQ(Competitors.size(), kWeekend[0].cars);
  ASSERT_TRUE(QFile::rename(folder + "Race_R.I.bin", folder + "Race_R.I.BIN"));
  dialogs_.QueueFileName(folder + "Race_R.I.BIN");
  form_->LoadSessionStream(form_->Item("mnuLoadStream"));
  ASSERT_EQ(Competitors.size(), race.size());
  for (const TCompetitorInfo& before : race) {
    const auto after = std::find_if(Competitors.begin(), Competitors.end(),
                                    [&](const TCompetitorInfo& c) { return c.Number == before.Number; });
    ASSERT_NE(after, Competitors.end());
    EXPECT_EQ(after->Laps, before.Laps);
    EXPECT_EQ(after->FastTime, before.FastTime);
    EXPECT_EQ(after->ElapsedTime, before.ElapsedTime);
    EXPECT_EQ(after->LapTimes.size(), before.LapTimes.size());
  }
  EXPECT_EQ(
      form_->lstAnnouncements->findItems("Session Loaded " + folder + "Race_R.I.BIN", Qt::MatchStartsWith)
          .size(),
      1);
}

// A fast server's lines can bring a whole session into one drain: the session still ends when its
// track goes cold, and keeps its rows apart from the session before it.
TEST_F(SessionLifecycleTest, ASessionThatBeginsAndEndsInOneDrainIsClosed) {
  const FeedSimSession practice = Generate(kWeekend[0], 1);
  const FeedSimSession qualifying = Generate(kWeekend[1], 2);
  Connect();
  Serve(practice, kWeekend[0].runName, true);
  AppendInput(Joined(qualifying.events));
  form_->Dispatcher()->ProcessInput();
  EXPECT_TRUE(form_->SessionLogName.contains("-Qualifying_(Q.I)_")) << form_->SessionLogName.toStdString();
  const QString database = SessionDatabaseFolder() + "Harlow Park Grand Prix_Q.I.abs";
  EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM SessionLog"), test::CompletedLaps(qualifying));
  EXPECT_EQ(
      Count(SessionDatabaseFolder() + "Harlow Park Grand Prix_P.I.abs", "SELECT COUNT(*) FROM SessionLog"),
      test::CompletedLaps(practice));
}

// The practice is run twice under one session code: each run keeps its own database and its own
// ".bin", and loading a run's ".bin" opens that run's database.
TEST_F(SessionLifecycleTest, EachRunOfASessionKeepsItsOwnSnapshotAndLoadsWithItsOwnDatabase) {
  const QList<FeedSimSession> runs = {Generate(kWeekend[0], 1),
                                      Generate({SessionKind::Practice, 3, 2, "P.I", "Practice"}, 2)};
  const QString event = QString::fromLatin1("Harlow Park Grand Prix");
  const QString stem = SessionDatabaseFolder() + event + "_";
  const QString binStem = stem + QString::fromLatin1(runs[0].record.track.venue) + "_Practice_P.I";
  const QStringList snapshots = {binStem + ".bin", binStem + "_2.bin"};
  const QStringList databases = {stem + "P.I.abs", stem + "P.I_2.abs"};
  Connect();
  for (int run = 0; run < runs.size(); ++run) {
    Send(Joined(runs[run].events));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(snapshots[run]); })) << snapshots[run].toStdString();
  }
  ASSERT_TRUE(WaitFor([&] {
    return form_->lstAnnouncements->findItems("Session Saved " + snapshots[1], Qt::MatchStartsWith).size() ==
           1;
  }));
  for (int run = 0; run < runs.size(); ++run) {
    SCOPED_TRACE(run + 1);
    EXPECT_EQ(Count(databases[run], "SELECT COUNT(*) FROM SessionLog"),
              test::CompletedLaps(runs[run]));
    dialogs_.QueueFileName(snapshots[run]);
    form_->LoadSessionStream(form_->Item("mnuLoadStream"));
    EXPECT_EQ(SessionDatabaseFileName(), databases[run]);
    EXPECT_EQ(Competitors.size(), runs[run].standings.size());
  }
}

// Closing a session takes its snapshot apart from the model on the main thread and encodes,
// compresses and writes it on another: while the write runs the display keeps ticking and the feed
// keeps being decoded into the next session; the file holds the closed session, it and its
// announcement come once the write ends, and closing the program waits for a write under way.
TEST_F(SessionLifecycleTest, TheDisplayKeepsTickingWhileAClosedSessionIsWritten) {
  // Each write waits for its own gate.
  std::promise<void> gates[2];
  const std::shared_future<void> opened[2] = {gates[0].get_future().share(), gates[1].get_future().share()};
  std::atomic<int> compressions = 0;
  form_->SnapshotWriter().BeforeWrite = [&opened, &compressions] {
    opened[std::min(compressions++, 1)].wait();
  };
  int ticks = 0;
  QObject::connect(form_->tmrDisplay, &QTimer::timeout, [&ticks] { ++ticks; });
  const FeedSimSession practice = Generate(kWeekend[0], 1);
  const QByteArray all = Joined(practice.events);
  Connect();
  Send(all);
  ASSERT_TRUE(WaitFor([&] { return compressions == 1; }));
  const int ticksAtClose = ticks;
  ASSERT_TRUE(WaitFor([&] { return ticks >= ticksAtClose + 2; })) << "the display stopped while compressing";
  const int32_t decoded = FeedDecoder->MessageCount;
  Send(all.mid(all.lastIndexOf("$H")).repeated(3));
  EXPECT_TRUE(WaitFor([&] { return FeedDecoder->MessageCount >= decoded + 3; }))
      << "the feed stopped while compressing";
  const QString snapshot = SessionDatabaseFolder() + "Harlow Park Grand Prix_" +
                           QString::fromLatin1(practice.record.track.venue) + "_Practice_P.I.bin";
  EXPECT_FALSE(QFileInfo::exists(snapshot));
  gates[0].set_value();
  ASSERT_TRUE(WaitFor([&] {
    return form_->lstAnnouncements->findItems("Session Saved " + snapshot, Qt::MatchStartsWith).size() == 1;
  }));
  SessionSnapshot saved;
  QString error;
  ASSERT_TRUE(ReadSessionSnapshot(DecompressBytes(FileBytes(snapshot)), saved, &error))
      << error.toStdString();
  EXPECT_EQ(saved.Competitors.size(), kWeekend[0].cars);

  // The program ends while a snapshot is being compressed: it waits, and the file is whole.
  ASSERT_TRUE(QFile::remove(snapshot));
  ASSERT_TRUE(form_->SaveSessionStream(nullptr));
  std::thread opener([&gates] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    gates[1].set_value();
  });
  EXPECT_TRUE(form_->close());
  opener.join();
  ASSERT_TRUE(ReadSessionSnapshot(DecompressBytes(FileBytes(snapshot)), saved, &error))
      << error.toStdString();
  EXPECT_EQ(saved.Competitors.size(), kWeekend[0].cars);
}

INSTANTIATE_TEST_SUITE_P(MessageOrders, RaceWeekendTest,
                         testing::Values(SessionOpening::Simulator, SessionOpening::HeartbeatFirst,
                                         SessionOpening::RunInformationFirst),
                         [](const testing::TestParamInfo<SessionOpening>& info) {
                           switch (info.param) {
                             case SessionOpening::Simulator:
                               return "AsTheSimulatorSends";
                             case SessionOpening::HeartbeatFirst:
                               return "HeartbeatFirst";
                             default:
                               return "RunInformationFirst";
                           }
                         });

// File > New > Session by hand: the model empties and the default database starts empty, but rows an
// earlier session left in the default file move to a stamped file instead of being deleted. Copy
// Database proposes the file's own name with the time and copies every row.
TEST_F(SessionLifecycleTest, ANewSessionByHandKeepsTheDefaultFilesRowsAndCopyDatabaseCopiesThem) {
  const QString defaultFile = form_->DefaultDatabaseName();
  ASSERT_EQ(SessionDatabaseFileName(), defaultFile);
  SessionDatabase.Execute("INSERT INTO SessionLog (SessionCode, Number, Laps) VALUES ('P.I', '7', 1)");
  Competitors.resize(2);
  TrackData.TrackDefinitionText = "$T";

  dialogs_.QueueFileName(dir_.filePath("copy.abs"));
  form_->mnuCopyDatabaseClick(form_->Item("mnuCopyDatabase"));
  const ScriptedDialogs::Call& proposal = dialogs_.Calls().last();
  EXPECT_EQ(proposal.title, "Save Session Database");
  EXPECT_TRUE(proposal.file.fileName.startsWith(defaultFile + "_"));
  EXPECT_TRUE(proposal.file.fileName.endsWith(".abs"));
  EXPECT_EQ(Count(dir_.filePath("copy.abs"), "SELECT COUNT(*) FROM SessionLog"), 1);
  EXPECT_EQ(form_->lstAnnouncements
                ->findItems("Database copied to " + dir_.filePath("copy.abs"), Qt::MatchStartsWith)
                .size(),
            1);

  form_->Item("mnuNew")->trigger();
  EXPECT_TRUE(Competitors.isEmpty());
  EXPECT_TRUE(TrackData.TrackDefinitionText.isEmpty());
  EXPECT_EQ(SessionDatabaseFileName(), defaultFile);
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT COUNT(*) FROM SessionLog").toLongLong(), 0);
  const QStringList stamped = QDir(QFileInfo(defaultFile).absolutePath())
                                  .entryList({QFileInfo(defaultFile).completeBaseName() + "_20*.abs"});
  ASSERT_EQ(stamped.size(), 1);
  EXPECT_EQ(
      Count(QFileInfo(defaultFile).absolutePath() + "/" + stamped.first(), "SELECT COUNT(*) FROM SessionLog"),
      1);
  EXPECT_FALSE(form_->Dispatcher()->Processing);
}

// The session's log cannot take its final name (a folder of that name is in the way): it keeps the
// name it has, the feed goes on into the intersession log, and the announcement says so.
TEST_F(SessionLifecycleTest, ALogThatCannotBeRenamedKeepsItsNameAndSaysSo) {
  const FeedSimSession practice = Generate(kWeekend[0], 1);
  const QByteArray all = Joined(practice.events);
  const qsizetype cold = all.lastIndexOf("$H");
  Connect();
  Send(all.left(cold));
  ASSERT_TRUE(WaitFor([&] { return Competitors.size() == kWeekend[0].cars && InputLength() < 5; }));
  const QString log = RawLogFileName;
  const QString finalName = SessionLogFinalName(LiveSessionInfo, kApplicationTitle);
  ASSERT_NE(log, finalName);
  ASSERT_TRUE(QDir().mkpath(finalName));
  Send(all.mid(cold));
  ASSERT_TRUE(WaitFor([&] { return !form_->SessionLogName.isEmpty(); }));
  EXPECT_EQ(form_->SessionLogName, log);
  EXPECT_TRUE(FileBytes(log).contains("*** Close Session - "));
  EXPECT_EQ(form_->lstAnnouncements
                ->findItems("Log NOT renamed to " + finalName + ", it stays " + log, Qt::MatchStartsWith)
                .size(),
            1);
  EXPECT_EQ(RawLogFileName, IntersessionLogName(kApplicationTitle));
}

}  // namespace
}  // namespace tarvik
