// The Replay menu wired through the main window: the items follow the open log, "Disable DB" keeps
// rows out of the session database, the live input is paused by its flag while a log is open, and a
// zipped log plays from its fresh folder.
#include <gtest/gtest.h>

#include <QMenuBar>
#include <QProgressBar>
#include <QTemporaryDir>

#include "artifacts.h"
#include "installed_dialogs.h"
#include "main_window_fixture.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "replay_fixture.h"
#include "shell/command_line.h"
#include "shell/input_thread.h"
#include "shell/main_form.h"
#include "trackmap/car_tracker_form.h"
#include "wait_for.h"

namespace tarvik {
namespace {

// The replay items that are enabled only while a log is open. The tests load a log through the
// menu with a queued file name, play it at a chosen ReplaySpeed and wait on the state of
// form_->Replay, then look at these items, the model's globals and the session database. Loading,
// pausing and closing go through the same menu items, so a test has to keep their order: the name
// is queued before the load, and the log is open before it is played.
const QStringList kFiveItems = {"mnuPlay", "mnuCloseFile", "mnuJumpTo", "mnuPlayUntil", "mnuDisableDB"};

// The script's answers, with a look at the program each time a question is asked.
class WatchingDialogs final : public Dialogs {
 public:
  ScriptedDialogs Script;
  // Does nothing by default, so Ask() can call it without checking that a test has set it.
  std::function<void()> OnQuestion = [] {};

  void ShowMessage(MessageKind kind, const QString& title, const QString& text) override {
    Script.ShowMessage(kind, title, text);
  }
  DialogButton Ask(MessageKind kind, const QString& title, const QString& text, DialogButtons buttons,
                   DialogButton defaultButton) override {
    // Runs before the script is asked, so the hook can still queue the answer to this very
    // question.
    OnQuestion();
    return Script.Ask(kind, title, text, buttons, defaultButton);
  }
  std::optional<QString> InputQuery(const QString& caption, const QString& prompt,
                                    const QString& value) override {
    return Script.InputQuery(caption, prompt, value);
  }
  QString OpenFileName(const FileDialogOptions& options) override { return Script.OpenFileName(options); }
  QString SaveFileName(const FileDialogOptions& options) override { return Script.SaveFileName(options); }
  std::optional<QColor> ChooseColor(const QString& title, const QColor& initial) override {
    return Script.ChooseColor(title, initial);
  }
  bool ShowPrintDialog(QPrinter& printer) override { return Script.ShowPrintDialog(printer); }
  bool ShowPageSetupDialog(QPrinter& printer) override { return Script.ShowPageSetupDialog(printer); }
  std::optional<QFont> ChooseFont(const QFont& initial) override { return Script.ChooseFont(initial); }
};

// A practice session and then a race, as one log.
QByteArray TwoSessionLog() {
  QByteArray log;
  // Both sessions come from the same seed, cars and laps; only the kind and the run id differ,
  // which makes the second one a new session to the replay.
  for (const auto& [kind, run] : {std::pair{SessionKind::Practice, 1}, std::pair{SessionKind::Race, 2}}) {
    FeedSimOptions options;
    options.seed = 9;
    options.cars = 3;
    options.laps = 3;
    options.session = kind;
    options.runId = run;
    for (const FeedSimEvent& event : FeedSimulator(options).Generate().events) log += event.line;
  }
  return log;
}

class MainWindowReplayTest : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    log_ = dir_.filePath("race.log");
    // Tests that play this log to its end expect the leader to reach lap 6.
    ASSERT_TRUE(test::WriteFile(log_, test::RaceLog(4, 6)));
  }

  QAction* Item(const QString& name) const { return form_->Item(name); }
  // True only when all five items are in the given state. With some enabled and some not, both
  // FiveEnabled(true) and FiveEnabled(false) are false, so a test must ask for the state it
  // expects rather than negate the other.
  bool FiveEnabled(bool enabled) const {
    for (const QString& name : kFiveItems)
      if (Item(name)->isEnabled() != enabled) return false;
    return true;
  }
  void Load(const QString& fileName) {
    // The name is queued first, because the file dialog is answered while the trigger runs.
    dialogs_.QueueFileName(fileName);
    Item("mnuLoadFile")->trigger();
  }
  // Plays the open log to its end at top speed through the menu.
  void PlayToEnd() {
    form_->ReplaySpeed = 99;
    Item("mnuPlay")->trigger();
    // The end of the log closes it, so a closed replay is the sign that everything was played. A
    // log that stops earlier, as with "Play Until", stays open and would run into the time limit
    // here.
    EXPECT_TRUE(test::WaitFor([&] { return !form_->Replay.IsOpen(); }, 60000));
  }
  int64_t Rows(const QString& table) {
    return SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
  }

  QString log_;
};

TEST_F(MainWindowReplayTest, TheReplayMenuInOrderAndItsItemsFollowTheOpenLog) {
  QStringList names;
  for (QAction* action : Item("mnuReplay")->menu()->actions()) names << action->objectName();
  EXPECT_EQ(names,
            (QStringList{"mnuLoadFile", "mnuPlay", "mnuPlaybackSpeed", "mnuCloseFile", "mnuRemoteControl",
                         "mnuPlayUntil", "mnuJumpTo", "mnuDisableDB", "mnuIgnoreNewSessionPrompt"}));
  EXPECT_TRUE(FiveEnabled(false));

  auto* progress = form_->findChild<QProgressBar*>("pbReplay");
  ASSERT_TRUE(progress);
  EXPECT_FALSE(progress->isVisible());
  Load(log_);
  ASSERT_TRUE(form_->Replay.IsOpen());
  EXPECT_TRUE(progress->isVisible());
  EXPECT_TRUE(FiveEnabled(true));
  EXPECT_EQ(Item("mnuPlay")->text(), "Play");
  EXPECT_TRUE(form_->windowTitle().startsWith("[Replay] "));
  EXPECT_EQ(PlaybackPath, dir_.path());

  // Slower than the 99 of PlayToEnd(), as the replay must still be running when the second trigger
  // pauses it.
  form_->ReplaySpeed = 10;
  Item("mnuPlay")->trigger();
  ASSERT_TRUE(test::WaitFor([&] { return progress->value() > 0; }));
  EXPECT_EQ(Item("mnuPlay")->text(), "&Pause");
  EXPECT_TRUE(form_->Replay.Playing());
  // The same item pauses a running replay: the log stays open and only Playing() turns false.
  Item("mnuPlay")->trigger();
  EXPECT_EQ(Item("mnuPlay")->text(), "Play");
  EXPECT_FALSE(form_->Replay.Playing());
  test::SaveArtifact(form_->grab().toImage(), "main_window_replay");

  Item("mnuCloseFile")->trigger();
  EXPECT_FALSE(form_->Replay.IsOpen());
  EXPECT_TRUE(FiveEnabled(false));
  EXPECT_FALSE(progress->isVisible());
  EXPECT_FALSE(form_->windowTitle().startsWith("[Replay] "));
}

// A replay reaches a new session while a map is kept on top: the map is minimised while the question
// is asked, so that it cannot hide it, and comes back once the new session is taken.
TEST_F(MainWindowReplayTest, TheNewSessionQuestionIsNotHiddenByAMapKeptOnTop) {
  const QString log = dir_.filePath("two_sessions.log");
  ASSERT_TRUE(test::WriteFile(log, TwoSessionLog()));
  // Unchecked, the new session's layout template leaves the map open (the race's template may close it).
  if (Item("mnuAutoTemplate")->isChecked()) Item("mnuAutoTemplate")->trigger();
  Item("mnuFastestSplitsMap")->trigger();
  TfrmCarTracker* map = form_->BestSplitsMap;
  ASSERT_TRUE(map && map->isVisible());
  map->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // Changing a window flag hides the widget in Qt, so the map has to be shown again.
  map->show();
  WatchingDialogs dialogs;
  QStringList questions;
  // Notes the map's state at the moment of the question and then queues Yes, one answer for each
  // question, so the test need not know how many will come. A minimised map gives "map minimised:
  // 1".
  dialogs.OnQuestion = [&] {
    questions << QStringLiteral("map minimised: %1").arg(map->isMinimized());
    dialogs.Script.QueueAnswer(YesButton);
  };
  {
    const test::InstalledDialogs installed(dialogs);
    dialogs.Script.QueueFileName(log);
    Item("mnuLoadFile")->trigger();
    PlayToEnd();
  }
  // The local dialogs end with this test body while the form lives on until TearDown(), so the
  // fixture's own dialogs are put in place again.
  InstallDialogs(&dialogs_);
  ASSERT_TRUE(dialogs.Script.Texts().join(u'|').contains("New Session Starting (")) << questions.size();
  ASSERT_FALSE(questions.isEmpty());
  EXPECT_EQ(questions.first(), "map minimised: 1");
  EXPECT_TRUE(map->isVisible());
  EXPECT_FALSE(map->isMinimized());
}

TEST_F(MainWindowReplayTest, AFileThatCannotBeOpenedLeavesPlayDisabled) {
  Load(dir_.filePath("missing.log"));
  EXPECT_FALSE(form_->Replay.IsOpen());
  EXPECT_TRUE(FiveEnabled(false));
  ASSERT_FALSE(dialogs_.Texts().isEmpty());
  EXPECT_EQ(dialogs_.Texts().last(), "Unable to open file:" + dir_.filePath("missing.log"));
}

TEST_F(MainWindowReplayTest, PlayingToTheEndDecodesEveryLapAndReportsTheTime) {
  Load(log_);
  PlayToEnd();
  EXPECT_TRUE(FiveEnabled(false));
  EXPECT_EQ(Item("mnuPlay")->text(), "Play");
  ASSERT_FALSE(dialogs_.Texts().isEmpty());
  EXPECT_TRUE(dialogs_.Texts().last().startsWith("Replay took: "));
  EXPECT_GE(LiveSessionInfo.LeaderLap, 6);
  EXPECT_GT(Rows("SessionLog"), 0);
}

// Every writer obeys it: the decoder's rows and the track's SessionInfo and SectionInfo rows alike.
TEST_F(MainWindowReplayTest, DisableDBKeepsEveryRowOutOfTheDatabaseUntilTheLogCloses) {
  Load(log_);
  Item("mnuDisableDB")->trigger();
  EXPECT_TRUE(Item("mnuDisableDB")->isChecked());
  EXPECT_FALSE(UpdateDatabase);
  // Every table must be empty before the replay starts, or the zero counts after it would say
  // nothing about the replay.
  for (const QString& table : SessionDatabase.TableNames()) ASSERT_EQ(Rows(table), 0) << table.toStdString();
  PlayToEnd();
  EXPECT_GE(LiveSessionInfo.LeaderLap, 6);  // the model still follows
  const QStringList tables = SessionDatabase.TableNames();
  // Shows that the tables are there, so the loop below cannot pass merely because a table is
  // missing from the list.
  EXPECT_TRUE(tables.contains("SectionInfo") && tables.contains("SessionLog"));
  for (const QString& table : tables) EXPECT_EQ(Rows(table), 0) << table.toStdString();
  EXPECT_TRUE(UpdateDatabase);  // the end of the log switches the database back on
}

TEST_F(MainWindowReplayTest, TheLiveInputIsPausedByItsFlagWhileALogIsOpen) {
  ASSERT_TRUE(form_->FeedConnection() && form_->FeedConnection()->InputThread());
  // The same thread object is asked before, during and after the replay, so the change seen is in
  // its flag and not in a new thread.
  TInputThread* thread = form_->FeedConnection()->InputThread();
  EXPECT_FALSE(thread->Paused());
  Load(log_);
  EXPECT_TRUE(thread->Paused());
  Item("mnuCloseFile")->trigger();
  EXPECT_FALSE(thread->Paused());
}

TEST_F(MainWindowReplayTest, AZippedLogPlaysFromAFreshFolderAndNothingIsWrittenBesideTheArchive) {
  const QString archive = dir_.filePath("zipped/race.zip");
  QDir().mkpath(dir_.filePath("zipped"));
  QFile source(log_);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  // Seen from the archive's folder, the second entry's name leads to outside.txt directly under
  // dir_, which is where the check below looks for it.
  ASSERT_TRUE(test::WriteZip(archive, {{"race.log", source.readAll()}, {"../outside.txt", "x"}}));
  Load(archive);
  ASSERT_TRUE(form_->Replay.IsOpen());
  // The log being played lies outside the test's folder, while PlaybackPath still names the folder
  // of the archive the user chose.
  EXPECT_FALSE(form_->Replay.FileName().startsWith(dir_.path()));
  EXPECT_EQ(QDir(dir_.filePath("zipped")).entryList(QDir::Files), QStringList{"race.zip"});
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("outside.txt")));
  EXPECT_EQ(PlaybackPath, dir_.filePath("zipped"));
  PlayToEnd();
  EXPECT_GE(LiveSessionInfo.LeaderLap, 6);
}

TEST_F(MainWindowReplayTest, PlayUntilAndSpeedThroughTheirPrompts) {
  Load(log_);
  dialogs_.QueueInput(QString("3"));
  Item("mnuPlayUntil")->trigger();
  EXPECT_EQ(form_->Replay.Stops.Lap, 3);
  // A speed of 0 is raised to 1, and the caption shows the value in use, not the one typed.
  dialogs_.QueueInput(QString("0"));
  Item("mnuPlaybackSpeed")->trigger();
  EXPECT_EQ(form_->ReplaySpeed, 1);
  EXPECT_EQ(Item("mnuPlaybackSpeed")->text(), "Speed [1x]");
  // Text that is no number leaves the speed at 1.
  dialogs_.QueueInput(QString("fast"));
  Item("mnuPlaybackSpeed")->trigger();
  EXPECT_EQ(form_->ReplaySpeed, 1);

  form_->ReplaySpeed = 99;
  Item("mnuPlay")->trigger();
  // Waits for the playing to stop rather than for the log to close, since a stop at a lap leaves
  // the log open to be continued.
  ASSERT_TRUE(test::WaitFor([&] { return !form_->Replay.Playing(); }, 60000));
  EXPECT_TRUE(form_->Replay.IsOpen());
  // Exactly 3 although the log runs to lap 6, so the replay stopped at the lap asked for and not
  // at the end.
  EXPECT_EQ(LiveSessionInfo.LeaderLap, 3);
  ASSERT_FALSE(dialogs_.Texts().isEmpty());
  EXPECT_TRUE(dialogs_.Texts().last().startsWith("Replay paused on Lap 3. "));
}

}  // namespace
}  // namespace tarvik
