// A start after a crash or a restart in the middle of a session finds the session and offers it back,
// and a stop signal closes the program with the closing's work done.
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

#include "main_window_fixture.h"
#include "model/session_database.h"
#include "platform/database.h"
#include "shell/announcement_texts.h"
#include "shell/input_buffer.h"
#include "shell/last_session.h"
#include "shell/termination_signals.h"
#include "wait_for.h"

namespace tarvik::test {
namespace {

using namespace std::chrono_literals;

class SessionRestartTest : public MainWindowTest {
 protected:
  static FeedSimSession Race() {
    FeedSimOptions options;
    options.seed = 5;
    options.cars = 6;
    options.laps = 8;
    return FeedSimulator(options).Generate();
  }
  // The first `share` of a race through the main window's own processing tick, as the live feed
  // arrives: the session gets its own database file.
  void FeedRace(double share) {
    const FeedSimSession session = Race();
    FeedLines(session, qsizetype(session.events.size() * share));
  }
  // The race's lines from its start up to (not including) line `end`, as the server sends them.
  void FeedLines(const FeedSimSession& session, qsizetype end) {
    ClearInput();
    for (qsizetype i = 0; i < end; ++i) AppendInput(session.events[i].line);
    for (int tick = 0; tick < 2000 && InputLength() > 5; ++tick) form_->ProcessInputTimer();
  }

  // The program ends without its closing (a crash, a kill), and starts again on the same folder.
  void CrashAndStartAgain() {
    form_.reset();
    CloseSessionDatabase();
    ResetModelGlobals();
    form_ = std::make_unique<TfrmMain>(TestStartupEnvironment(dir_));
    ASSERT_TRUE(form_->StartupOK);
    form_->resize(1400, 700);
    form_->show();
    // The last session is offered once the window is up, at the event loop's next turn.
    QCoreApplication::processEvents();
  }

  // Laps per car, as the model holds them.
  QMap<QString, qsizetype> LapsPerCar() const {
    QMap<QString, qsizetype> laps;
    for (const TCompetitorInfo& car : std::as_const(Competitors)) laps[car.Number] = car.Laps;
    return laps;
  }
};

TEST_F(SessionRestartTest, ARestartInTheMiddleOfTheSessionOffersItBackAndRestoresIt) {
  FeedRace(0.6);
  const QMap<QString, qsizetype> before = LapsPerCar();
  ASSERT_EQ(before.size(), 6);
  const LastSession recorded = ReadLastSession(DataFolder);
  ASSERT_FALSE(recorded.Finished);

  dialogs_.Clear();
  CrashAndStartAgain();
  ASSERT_GT(StoredLaps(recorded.Database), 0);
  const QStringList asked = dialogs_.Texts().filter("was not finished");
  ASSERT_EQ(asked.size(), 1) << dialogs_.Texts().join(" | ").toStdString();
  EXPECT_TRUE(asked[0].startsWith("The last session, " + recorded.Name + ", was not finished: "));
  EXPECT_TRUE(asked[0].contains(QString::number(StoredLaps(recorded.Database)) + " laps are stored in " +
                                recorded.Database));
  // No answer given: the default, Yes. The window is up while the session is read back.
  EXPECT_TRUE(form_->isVisible());
  ASSERT_TRUE(WaitFor([&] { return !form_->RestoreRunning(); }));
  EXPECT_EQ(LapsPerCar(), before);
  EXPECT_EQ(SessionDatabaseFileName(), recorded.Database);
  const QStringList restored = AnnouncementTexts(*form_).filter("Session restored from " + recorded.Database);
  ASSERT_EQ(restored.size(), 1) << AnnouncementTexts(*form_).join(" | ").toStdString();
  EXPECT_TRUE(restored[0].contains(": 6 cars, "));
  ASSERT_TRUE(form_->UpdateDisplays());
  QCoreApplication::processEvents();
  EXPECT_FALSE(SaveArtifact(form_->grab().toImage(), "restore_offer").isEmpty());
}

TEST_F(SessionRestartTest, WithoutARestoreTheAnnouncementsSayHowToShowTheSessionAgain) {
  struct Case {
    const char* name;
    bool finished;  // the session was closed before the restart
    bool askedAndRefused;
  };
  for (const Case c : {Case{"refused", false, true}, Case{"finished", true, false}}) {
    SCOPED_TRACE(c.name);
    FeedRace(0.4);
    const LastSession recorded = ReadLastSession(DataFolder);
    if (c.finished) RecordSessionFinished(DataFolder);
    dialogs_.Clear();
    if (c.askedAndRefused) dialogs_.QueueAnswer(NoAnswerButton);
    CrashAndStartAgain();
    EXPECT_EQ(dialogs_.Texts().filter("was not finished").size(), c.askedAndRefused ? 1 : 0);
    EXPECT_TRUE(Competitors.isEmpty());
    EXPECT_EQ(AnnouncementTexts(*form_)
                  .filter("The last session, " + recorded.Name +
                          ", can be shown again with File > Restore Session: ")
                  .size(),
              1)
        << AnnouncementTexts(*form_).join(" | ").toStdString();
  }
}

// With only its snapshot left (the session database is gone), the last session comes back from the
// ".bin": the window is up before the question, and keeps ticking while the file is read off the main
// thread; the session loaded equals the one saved.
TEST_F(SessionRestartTest, ARestartFromTheSnapshotShowsTheWindowFirstAndLoadsWhileItRuns) {
  FeedRace(0.6);
  ASSERT_TRUE(form_->SaveSessionStream(nullptr));
  form_->SnapshotWriter().Finish();
  const LastSession recorded = ReadLastSession(DataFolder);
  ASSERT_TRUE(QFileInfo(recorded.Snapshot).isFile()) << recorded.Snapshot.toStdString();
  const ArrayOfCompetitors saved = Competitors;
  form_.reset();
  CloseSessionDatabase();
  ResetModelGlobals();
  for (const char* suffix : {"", "-wal", "-shm"}) QFile::remove(recorded.Database + suffix);

  dialogs_.Clear();
  // The reading waits until the test has watched the window go on (never beyond half a minute).
  const auto readMayStart = std::make_shared<std::atomic<bool>>(false);
  form_ = std::make_unique<TfrmMain>(TestStartupEnvironment(dir_));
  ASSERT_TRUE(form_->StartupOK);
  form_->BeforeSnapshotRead = [readMayStart] {
    for (int wait = 0; wait < 3000 && !*readMayStart; ++wait) std::this_thread::sleep_for(10ms);
  };
  form_->resize(1400, 700);
  form_->show();
  EXPECT_TRUE(dialogs_.Texts().isEmpty()) << "asked before the window was up";
  ASSERT_TRUE(WaitFor([&] { return form_->RestoreRunning(); })) << dialogs_.Texts().join(" | ").toStdString();
  EXPECT_EQ(dialogs_.Texts().filter("was not finished: its snapshot is " + recorded.Snapshot).size(), 1);
  int ticks = 0;
  QObject::connect(form_->tmrDisplay, &QTimer::timeout, [&ticks] { ++ticks; });
  EXPECT_TRUE(WaitFor([&] { return ticks >= 2; }));
  EXPECT_TRUE(form_->RestoreRunning());
  EXPECT_TRUE(Competitors.isEmpty());

  *readMayStart = true;
  ASSERT_TRUE(WaitFor([&] { return !form_->RestoreRunning(); }));
  EXPECT_EQ(AnnouncementTexts(*form_).filter("Session Loaded " + recorded.Snapshot).size(), 1)
      << AnnouncementTexts(*form_).join(" | ").toStdString();
  ASSERT_EQ(Competitors.size(), saved.size());
  for (const TCompetitorInfo& before : saved) {
    const auto after = std::find_if(Competitors.cbegin(), Competitors.cend(),
                                    [&](const TCompetitorInfo& car) { return car.Number == before.Number; });
    ASSERT_NE(after, Competitors.cend()) << before.Number.toStdString();
    SCOPED_TRACE("car " + before.Number.toStdString());
    EXPECT_EQ(after->Laps, before.Laps);
    EXPECT_EQ(after->FastTime, before.FastTime);
    EXPECT_EQ(after->ElapsedTime, before.ElapsedTime);
    EXPECT_EQ(after->LapTimes.size(), before.LapTimes.size());
  }
}

// The server sends the race again from its start after each restart, and the program stops once more
// while it does, just after a car crossed the finish line and before its lap came: every crossing keeps
// one row, with the lap and time of day it was first written with.
TEST_F(SessionRestartTest, CrossingsSentAgainAfterRestartsKeepOneRowEach) {
  const FeedSimSession race = Race();
  const auto beforeACompletedLap = [&](qsizetype line) {
    const auto finishLine = [&](qsizetype i) {
      return race.events[i].line.startsWith("$L") && race.events[i].line.contains("\xa6SF\xa6");
    };
    while (line < race.events.size() && !finishLine(line)) ++line;
    while (line < race.events.size() && !race.events[line].line.startsWith("$C")) ++line;
    return line;
  };
  // Each crossing's row: its key and the lap and time of day it holds; a second row of a key fails.
  const auto crossingRows = [] {
    SessionDatabase.Settle();
    QMap<QString, QString> rows;
    Query query(SessionDatabase);
    query.SetSql("SELECT Number, TimeLine, ElapsedTime, Lap, TOD FROM LineCrossingLog");
    for (query.Open(); !query.Eof(); query.Next()) {
      const QString key =
          query.Field(0).toString() + '/' + query.Field(1).toString() + '/' + query.Field(2).toString();
      EXPECT_FALSE(rows.contains(key)) << "crossing " << key.toStdString() << " written twice";
      rows.insert(key, query.Field(3).toString() + '/' + query.Field(4).toString());
    }
    return rows;
  };

  FeedLines(race, beforeACompletedLap(race.events.size() * 3 / 5));
  const QMap<QString, QString> first = crossingRows();
  ASSERT_GT(first.size(), 50);
  for (const qsizetype resent : {beforeACompletedLap(race.events.size() / 4), race.events.size()}) {
    dialogs_.Clear();
    CrashAndStartAgain();
    ASSERT_TRUE(WaitFor([&] { return !form_->RestoreRunning(); }));
    ASSERT_FALSE(Competitors.isEmpty()) << dialogs_.Texts().join(" | ").toStdString();
    FeedLines(race, resent);
  }
  const QMap<QString, QString> after = crossingRows();
  EXPECT_GT(after.size(), first.size());
  for (auto row = first.cbegin(); row != first.cend(); ++row)
    EXPECT_EQ(after.value(row.key()).toStdString(), row.value().toStdString())
        << "crossing " << row.key().toStdString() << " (lap/time of day)";
}

// SIGTERM closes the program as its user would, with the default answers: no question waits, the
// session's snapshot is written and its files are closed.
TEST_F(SessionRestartTest, AStopSignalClosesWithTheClosingsWork) {
  FeedRace(0.6);
  ASSERT_TRUE(form_->Dispatcher()->SnapshotPending);
  dialogs_.Clear();
  bool closed = false;
  QObject::connect(form_.get(), &TfrmMain::closed, [&] { closed = true; });
  {
    TerminationSignals stopSignals;
    QObject::connect(&stopSignals, &TerminationSignals::Received, form_.get(),
                     [this](int signal) { form_->CloseOnSignal(TerminationSignals::SignalName(signal)); });
    std::raise(SIGTERM);
    ASSERT_TRUE(WaitFor([&] { return closed; }));
  }
  EXPECT_TRUE(dialogs_.Calls().isEmpty()) << "a question was put to nobody";
  const LastSession last = ReadLastSession(DataFolder);
  EXPECT_TRUE(QFileInfo(last.Snapshot).isFile()) << last.Snapshot.toStdString();
  EXPECT_FALSE(SessionDatabase.IsOpen());
}

}  // namespace
}  // namespace tarvik::test
