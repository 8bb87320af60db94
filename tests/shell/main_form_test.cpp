/*
 * Starts the main window offscreen inside a temporary folder and checks what a start, a run and a
 * close leave behind in widgets, globals, settings, registry and databases. Most tests build the
 * form from one StartupEnvironment, look at StartupOK first and then drive the form by its own
 * methods and menu items, with scripted dialogs standing in for the user. One test instead goes
 * through RunProgram and its event loop. The model globals and the decoder outlive a form, so the
 * fixture resets them around each test, and a test that restarts the program within its body has
 * to do so itself.
 */
#include "shell/main_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "common/install_location.h"
#include "common/single_instance.h"
#include "common/widgets/alert_form.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/database.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "reports/f1_form.h"
#include "shell/input_buffer.h"
#include "shell/program_block.h"
#include "shell/program_forms.h"

namespace tarvik {
namespace {

// Object names in the order the forms are created. Two tests compare this with Forms.All as a
// whole list, so adding, removing or moving a form in the program means the same change here.
const QStringList kFormOrder = {"QuenbyUpdater",
                                "frmDockHost",
                                "F1",
                                "F2",
                                "F3",
                                "F4",
                                "frmAlert",
                                "frmReplayRemote",
                                "frmTimeCard",
                                "frmGraphAnalysis",
                                "frmLapChart",
                                "frmLapChartGraph",
                                "frmQuickPrint",
                                "frmRunningOrder",
                                "F7",
                                "frmCSVImporter",
                                "frmWindowManager",
                                "frmExcelInterface",
                                "frmLegend",
                                "frmFlagTimes",
                                "frmLinearMap",
                                "frmPostPitCar",
                                "frmDriverPerformance",
                                "frmSetup"};

class MainFormTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    InstallDialogs(&dialogs_);
    SetCommandLineParams({});
  }
  // The main form is a local of the test body, so it is already destroyed when this runs. The
  // dialogs are uninstalled here because dialogs_ dies with the fixture, and the installed pointer
  // must not outlast it. The session database is not closed here; tests that open it without
  // closing the window do that themselves.
  void TearDown() override {
    DestroyProgramForms();
    FeedDecoder.reset();
    InstallDialogs(nullptr);
    SetCommandLineParams({});
    ResetModelGlobals();
  }

  // Every path lies under dir_, so a test touches neither the user's real settings nor the real
  // registry. Each call gives the same paths: two forms built from it share one data folder, and a
  // form built later finds the files an earlier one wrote.
  StartupEnvironment Environment() const {
    return {dir_.filePath("bin/tarvik"), dir_.filePath("data"), dir_.filePath("user"),
            dir_.filePath("registry.ini"), false};
  }

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
};

TEST_F(MainFormTest, StartsOffscreenCreatesTheFormsInOrderShowsAndCloses) {
  // The path is only stored here; the folder has to exist before open() is called, which is why
  // mkpath comes in between.
  QFile settings(dir_.filePath("data/tarvik.ini"));
  QDir().mkpath(dir_.filePath("data"));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  // The values differ in form from what is expected later: "5, 26" is written with a space and has
  // to come back as "5,26" in the global, the menu text and the saved file.
  settings.write(
      "[Team]\r\nTeamCars=5, 26\r\n[Playback]\r\nSpeed=2\r\n[RelayServer]\r\nPort=9100\r\n"
      "[SessionResults]\r\nMaxTrackTime=999000\r\n");
  // Closing flushes the text to disk before the form's constructor reads it.
  settings.close();
  SetCommandLineParams({"-offline"});

  TfrmMain form(Environment());
  ASSERT_TRUE(form.StartupOK);
  EXPECT_EQ(DataFolder, dir_.filePath("data") + "/");
  EXPECT_EQ(AppFileName, dir_.filePath("data/tarvik"));
  // Holds only until the window is shown; after show() the caption is the one from BuildCaption().
  EXPECT_TRUE(form.windowTitle().startsWith("ThreadID:"));
  EXPECT_EQ(IniFile(dir_.filePath("data/tarvik.ini")).ReadString("Application", "Version", ""),
            ProgramVersion());
  EXPECT_TRUE(QFileInfo(dir_.filePath("data/tarvik.lock")).exists());

  CreateProgramForms(&form);
  QStringList names;
  for (QWidget* window : Forms.All) names.append(window->objectName());
  EXPECT_EQ(names, kFormOrder);
  // The class name comes from the meta-object, so this checks the real class behind the pointer,
  // with its namespace.
  EXPECT_EQ(Forms.F1->metaObject()->className(), QString("tarvik::TF1"));
  EXPECT_EQ(Forms.F1->parent(), &form);

  form.show();
  // The options applied at start refresh the displays, the caption with them.
  EXPECT_EQ(form.windowTitle(), form.BuildCaption());
  EXPECT_FALSE(form.mnuConnecttoTimingScoring->isChecked());
  EXPECT_TRUE(form.tmrProcessInput->Enabled());
  EXPECT_EQ(form.tmrProcessInput->Interval(), 125u);
  EXPECT_TRUE(Forms.frmAlert->isVisible());
  EXPECT_EQ(Forms.frmAlert->AlertText, "Morvel Tarvik T&S Analysis Module " + ProgramVersion());
  EXPECT_EQ(TeamCars, "5,26");
  EXPECT_EQ(form.Item("mnuSetTeamCar")->text(), "Set Team Car [5,26]");
  EXPECT_EQ(form.Item("mnuPlaybackSpeed")->text(), "Speed [2x]");
  EXPECT_EQ(form.Item("mnuRelayServer")->text(), "Relay Server (9100)");
  EXPECT_EQ(MaxTrackTime, 999000);
  EXPECT_EQ(HeatMap.size(), 14);
  EXPECT_EQ(LogPath, DataFolder + "Logfiles/");
  EXPECT_TRUE(QFileInfo(LogPath).isDir());
  EXPECT_FALSE(form.Item("mnuTelemetryPopup")->isVisible());
  // No map anywhere: the map is asked for, and no answer starts without one.
  ASSERT_FALSE(dialogs_.Calls().isEmpty());
  EXPECT_EQ(dialogs_.Calls().last().type, ScriptedDialogs::CallType::OpenFile);

  // Closing asks whether to close, then to save; Yes writes the settings, keeping the hand-set
  // MaxTrackTime.
  dialogs_.QueueAnswer(YesButton);
  // Answers are taken in the order queued: the first Yes lets the window close, this one accepts
  // "Save Settings".
  dialogs_.QueueAnswer(YesButton);
  bool closed = false;
  QObject::connect(&form, &TfrmMain::closed, [&] { closed = true; });
  EXPECT_TRUE(form.close());
  EXPECT_TRUE(closed);
  EXPECT_FALSE(form.tmrProcessInput->Enabled());
  ASSERT_FALSE(dialogs_.Texts().isEmpty());
  EXPECT_EQ(dialogs_.Texts().last(), "Save Settings");
  // Opened only after the close, so the values come from what the close wrote to disk and not from
  // the globals checked above.
  const IniFile saved(dir_.filePath("data/tarvik.ini"));
  EXPECT_EQ(saved.ReadString("Team", "TeamCars", ""), "5,26");
  EXPECT_EQ(saved.ReadInteger("SessionResults", "MaxTrackTime", 0), 999000);
  EXPECT_EQ(saved.ReadString("RelayServer", "Port", ""), "9100");
}

TEST_F(MainFormTest, WithoutSwitchesTheConnectItemEndsUpChecked) {
  TfrmMain form(Environment());
  ASSERT_TRUE(form.StartupOK);
  // Called directly because the window is never shown in this test. With no "-offline" in the
  // parameters the connect item ends up checked, the opposite of the first test.
  form.InitForm(&form);
  EXPECT_TRUE(form.mnuConnecttoTimingScoring->isChecked());
}

// Both forms must be alive at once: the first holds the instance guard for the data folder while
// the second is constructed, so the second gets the message and its own guard stays not held.
TEST_F(MainFormTest, ASecondCopyOnTheSameDataFolderDoesNotStart) {
  TfrmMain first(Environment());
  ASSERT_TRUE(first.StartupOK);
  TfrmMain second(Environment());
  EXPECT_FALSE(second.StartupOK);
  EXPECT_EQ(
      dialogs_.Texts().last(),
      "Please close any other copies of Morvel Tarvik T&S Analysis Module and then restart the software.");
  EXPECT_FALSE(second.InstanceGuard()->Held());
}

TEST_F(MainFormTest, AnUnusableDataFolderRefusesTheStart) {
  QFile blocker(dir_.filePath("blocker"));
  // Opening for writing creates an ordinary file. A folder "blocker/data" cannot be made below a
  // file, so the start fails on every platform without changing permissions.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  StartupEnvironment environment = Environment();
  environment.dataFolderOverride = dir_.filePath("blocker/data");
  TfrmMain form(environment);
  EXPECT_FALSE(form.StartupOK);
  EXPECT_FALSE(form.StartupError().isEmpty());
}

TEST_F(MainFormTest, TheProgramBlockRunsUntilTheMainWindowCloses) {
  // Sends QStandardPaths to its test locations, so a path the program block takes from there is
  // not the user's own.
  QStandardPaths::setTestModeEnabled(true);
  InstallDialogs(nullptr);
  StartupOptions options;
  options.programPath = dir_.filePath("bin/tarvik");
  options.dataDir = dir_.filePath("run");
  options.unattended = true;
  options.params = {"-OFFLINE"};
  QStringList seen;
  // RunProgram does not return until the window closes, so the checks and the close are queued
  // beforehand and run from its event loop. The names are copied into seen at that point because
  // Forms.All is expected to be empty once RunProgram is back.
  QTimer::singleShot(0, [&] {
    for (QWidget* window : Forms.All) seen.append(window->objectName());
    // The main form is created inside RunProgram, so the test has no pointer to it and looks for
    // it among the top-level widgets.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* form = qobject_cast<TfrmMain*>(window)) form->close();
    }
  });
  EXPECT_EQ(RunProgram(*qobject_cast<QApplication*>(QCoreApplication::instance()), options), 0);
  EXPECT_EQ(seen, kFormOrder);
  EXPECT_TRUE(Forms.All.isEmpty());
  EXPECT_TRUE(QFileInfo(dir_.filePath("run/tarvik.ini")).exists());
}

// The main window's own section and keys come back at the next start: option check marks, theme, sort
// mode, panel sizes and the announcement font; the decoder's own keys are saved with them, and the
// extra window counts are counted, not copied from what was read.
TEST_F(MainFormTest, SaveSettingsWritesWhatTheNextStartRestores) {
  SetCommandLineParams({"-offline"});
  QDir().mkpath(dir_.filePath("data"));
  IniFile before(dir_.filePath("data/tarvik.ini"));
  // A count that is wrong on purpose: no timing window is opened, so the save has to turn 3 into
  // 0. The later read uses -1 as its default, which tells a missing key from a written 0.
  before.WriteInteger("Application", "TimingWindows", 3);
  ASSERT_TRUE(before.UpdateFile());
  {
    TfrmMain form(Environment());
    ASSERT_TRUE(form.StartupOK);
    form.show();
    form.Item("mnuTowFilter")->setChecked(true);
    form.mnuDarkTheme->setChecked(false);
    form.Item("mnuSortByNTR")->setChecked(true);
    form.Item("mnuAutoSaveCSV")->setChecked(true);
    FeedDecoder->SetSwitch(TKastrow::swTelemetry, false);
    // Saved directly, so the file can be checked while the window is still open and without
    // queueing answers for the close.
    form.saveProgramSettings(nullptr);
    const IniFile saved(dir_.filePath("data/tarvik.ini"));
    EXPECT_GT(saved.ReadInteger("Layout", "TopHeight", 0), 0);
    EXPECT_GT(saved.ReadInteger("Layout", "MapWidth", 0), 0);
    EXPECT_GT(saved.ReadInteger("Layout", "ResultsWidth", 0), 0);
    EXPECT_FALSE(saved.ReadString("Announcements", "FontName", "").isEmpty());
    EXPECT_GT(saved.ReadInteger("Announcements", "WindowHeight", 0), 0);
    EXPECT_EQ(saved.ReadInteger("Application", "TimingWindows", -1), 0);
    EXPECT_TRUE(form.close());
  }
  // Without these two resets the second form could find the switches still set in memory, and the
  // checks below would pass even if nothing had been read from the file.
  FeedDecoder.reset();
  ResetModelGlobals();
  TfrmMain again(Environment());
  ASSERT_TRUE(again.StartupOK);
  // Checked before show(), while the other restored options are checked after it.
  EXPECT_FALSE(again.mnuDarkTheme->isChecked()) << "the theme is restored before it is applied";
  again.show();
  EXPECT_TRUE(again.Item("mnuTowFilter")->isChecked());
  EXPECT_TRUE(TowFilter);
  EXPECT_TRUE(again.Item("mnuSortByNTR")->isChecked());
  EXPECT_TRUE(again.Item("mnuAutoSaveCSV")->isChecked());
  EXPECT_TRUE(FeedDecoder->OnLapCompleted) << "the live CSV is written without a new click";
  EXPECT_FALSE(FeedDecoder->IsOn(TKastrow::swTelemetry));
  again.close();
}

// Closing the main window closes the session and weather databases, releasing the weather file's lock,
// before the program's folders and the application object go.
TEST_F(MainFormTest, ClosingClosesTheDatabases) {
  SetCommandLineParams({"-offline"});
  TfrmMain form(Environment());
  form.show();
  ASSERT_TRUE(SessionDatabase.IsOpen());
  ASSERT_TRUE(WeatherDatabase.IsOpen());
  // The name is taken while the database is open, since the lock is tried only after the close.
  const QString weatherFile = WeatherDatabase.FileName();
  form.close();
  EXPECT_FALSE(SessionDatabase.IsOpen());
  EXPECT_FALSE(WeatherDatabase.IsOpen());
  // A timeout of 0 makes tryLock answer at once, so a lock still held fails the test instead of
  // stalling it.
  QLockFile weatherLock(weatherFile + ".lock");
  EXPECT_TRUE(weatherLock.tryLock(0)) << "another copy may use the weather file now";
}

// After a crash the previous database keeps the committed rows that were still in its write-ahead log:
// it moves to "lastdatabase.abs" as a whole.
TEST_F(MainFormTest, ARestartAfterAnUncleanStopKeepsThePreviousSessionsRows) {
  const QString databases = dir_.filePath("data/Databases/");
  QDir().mkpath(databases);
  {
    Database live;
    live.Open(databases + "live.abs");
    // Turns off SQLite's automatic checkpoint, so the 500 rows stay in the write-ahead log and are
    // not moved into the main file.
    live.QueryValue("PRAGMA wal_autocheckpoint=0");
    live.Execute("CREATE TABLE SessionLog (Laps INTEGER)");
    live.Begin();
    for (int lap = 1; lap <= 500; ++lap) live.Execute("INSERT INTO SessionLog (Laps) VALUES (?1)", {lap});
    live.Commit();
    // What an unclean stop leaves: the file and its log, the committed rows still in the log.
    ASSERT_TRUE(QFile::copy(databases + "live.abs", databases + "tarvik.abs"));
    // Both copies are made while live is still open: closing the last connection would checkpoint
    // the log into the main file and delete it, and nothing unclean would be left to copy.
    ASSERT_TRUE(QFile::copy(databases + "live.abs-wal", databases + "tarvik.abs-wal"));
  }
  TfrmMain form(Environment());
  ASSERT_TRUE(form.StartupOK);
  form.OpenStartupDatabase();
  // The table exists but is empty, so the rows were not carried into the new session. The count of
  // 500 below shows that they went to the previous database instead.
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT COUNT(*) FROM SessionLog").toInt(), 0) << "a fresh session";
  CloseSessionDatabase();
  Database last;
  last.Open(databases + "lastdatabase.abs", Database::OpenMode::kOpenExisting);
  EXPECT_EQ(last.QueryValue("SELECT COUNT(*) FROM SessionLog").toInt(), 500);
}

// The feed input reads the timing server from the settings file that the rest of the start reads: the
// one beside the program when the data folder has none.
TEST_F(MainFormTest, TheFeedInputReadsTheSettingsFileTheStartReads) {
  SetCommandLineParams({"-offline"});
  QDir().mkpath(dir_.filePath("bin"));
  IniFile beside(dir_.filePath("bin/tarvik.ini"));
  beside.WriteString("Primary", "Addr", "10.9.8.7");
  beside.WriteString("Primary", "Port", "6001");
  ASSERT_TRUE(beside.UpdateFile());
  TfrmMain form(Environment());
  ASSERT_TRUE(form.StartupOK);
  form.InitForm(&form);
  ASSERT_NE(form.FeedConnection(), nullptr);
  ASSERT_NE(form.FeedConnection()->InputThread(), nullptr);
  EXPECT_EQ(form.FeedConnection()->InputThread()->PrimaryAddr(), "10.9.8.7");
  CloseSessionDatabase();
}

// A message text reaches the list and the banner over the map; the caption carries the decoder's marks.
TEST_F(MainFormTest, AnnouncementsReachTheBannerAndTheCaptionShowsTheDecoderMarks) {
  SetCommandLineParams({"-offline"});
  TfrmMain form(Environment());
  form.show();
  // Replaces the real decoding: whatever bytes arrive, the buffer is emptied and a fixed text is
  // reported as a message. The test therefore covers only the way from a decoded message to the
  // widgets.
  form.Dispatcher()->DecodeMessage = [](QByteArray& buffer) {
    buffer.clear();
    DecoderResultText = "> Pits are open";
    return pmMessageText;
  };
  // Each \xA6 is followed by a letter that is not a hex digit. A letter from A to F there would be
  // read as part of the escape.
  AppendInput("$A\xA6N\xA6text\r\n");
  // The list may already hold lines from the start, so the check is for one more and not for a
  // fixed count.
  const int before = form.lstAnnouncements->count();
  form.ProcessInputTimer();
  EXPECT_TRUE(form.txtAnnouncements->isVisible());
  EXPECT_EQ(form.txtAnnouncements->text(), "> Pits are open");
  EXPECT_EQ(form.lstAnnouncements->count(), before + 1);

  FeedDecoder->HeartbeatSeen = true;
  FeedDecoder->SeriesHeartbeatSeen = true;
  EXPECT_TRUE(form.BuildCaption().contains("(HBT+Sorvik)")) << form.BuildCaption().toStdString();
  form.close();
  // The input buffer is global and the fixture does not clear it, so anything left would reach the
  // next test.
  ClearInput();
}

// The per-user registry records other installations too. A first start of this version asks before it
// renames another version's program; Clean Registry lists what it would delete and what it keeps, and
// deletes only this program's own old file beside it, and only on Yes.
TEST_F(MainFormTest, NoOtherInstallationsFileIsTouchedWithoutTheListAndAYes) {
  const QString own = dir_.filePath("bin/tarvik_V0.0.9.0");
  const QString other = dir_.filePath("checkout/build/src/tarvik");
  for (const QString& file : {own, other, dir_.filePath("bin/tarvik")}) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile program(file);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("a program");
  }
  // Recorded before the form is constructed, because the question about replacing the old version
  // is asked during the start.
  Registry(dir_.filePath("registry.ini"))
      .WriteString(InstallRegistryKey(kApplicationTitle) + "\\0.0.8.0", "FileLocation", other);
  SetCommandLineParams({"-offline"});
  TfrmMain form(Environment());
  ASSERT_TRUE(form.StartupOK);
  ASSERT_EQ(dialogs_.Texts().filter("Would you like to replace version 0.0.8.0 found at: " + other).size(),
            1);
  EXPECT_TRUE(QFile::exists(other)) << "no answer is no Yes: nothing is renamed";

  // The run without an answer comes first because it must leave the file in place for the Yes run
  // to delete. So own still exists after the first pass and is gone after the second, while the
  // other two files survive both.
  for (const DialogButton answer : {NoAnswerButton, YesButton}) {
    dialogs_.Clear();
    // Clean Registry forgets the versions; they are recorded again for its second run.
    Registry registry(dir_.filePath("registry.ini"));
    registry.WriteString(InstallRegistryKey(kApplicationTitle) + "\\0.0.9.0", "FileLocation", own);
    registry.WriteString(InstallRegistryKey(kApplicationTitle) + "\\0.0.8.0", "FileLocation", other);
    dialogs_.QueueAnswer(answer);
    form.Item("mnuCleanRegistry")->trigger();
    // The dialogs were cleared at the top of the pass, so exactly one text means the menu item
    // asks a single question.
    ASSERT_EQ(dialogs_.Texts().size(), 1);
    const QString question = dialogs_.Texts()[0];
    EXPECT_TRUE(
        question.startsWith("Delete Old Versions?\n\nYes deletes these program files:\n" + own + "\n\n"))
        << question.toStdString();
    EXPECT_TRUE(question.contains("These files of other installations are not deleted:\n" + other));
    EXPECT_EQ(QFile::exists(own), answer != YesButton);
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_TRUE(QFile::exists(dir_.filePath("bin/tarvik")));
  }
  CloseSessionDatabase();
}

}  // namespace
}  // namespace tarvik
