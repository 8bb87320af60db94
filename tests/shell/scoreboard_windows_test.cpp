// The scoreboards and the flag times window in the program: three scoreboards with columns of their
// own through a restart, a scoreboard and the flag times during a simulated race, and the display
// tick's refresh of the extra scoreboards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include "artifacts.h"
#include "common/install_location.h"
#include "common/widgets/alert_form.h"
#include "common/widgets/string_grid.h"
#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "scoreboard/f7_form.h"
#include "scoreboard/flag_times_form.h"
#include "scoreboard/scoreboard_table.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "test_startup_environment.h"

namespace tarvik {
namespace {

class ScoreboardWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    InstallDialogs(&dialogs_);
    SetCommandLineParams({"-offline"});
    Start();
  }
  void TearDown() override {
    Stop();
    CloseSessionDatabase();
    InstallDialogs(nullptr);
    SetCommandLineParams({});
    ResetModelGlobals();
  }
  void Start() {
    form_ = std::make_unique<TfrmMain>(test::TestStartupEnvironment(dir_));
    ASSERT_TRUE(form_->StartupOK);
    CreateProgramForms(form_.get());
    form_->setGeometry(0, 0, 1000, 620);
    form_->show();
    if (Forms.frmAlert) Forms.frmAlert->hide();
  }
  void Stop() {
    DestroyProgramForms();
    form_.reset();
  }

  // A race decoded into the live model and a fresh session database, one message per call.
  void DecodeRace(int cars, int laps) {
    FeedSimOptions options;
    options.seed = 7;
    options.cars = cars;
    options.laps = laps;
    options.yellowFlags = 2;
    race_ = FeedSimulator(options).Generate();
    OpenSessionDatabase("session.abs", true);
    ASSERT_TRUE(SessionDatabase.IsOpen());
    TKastrow decoder;
    decoder.LoadSettings(dir_.filePath("data/kastrow.ini"));
    QByteArray buffer;
    for (const FeedSimEvent& event : race_.events) {
      buffer += event.line;
      while (buffer.size() > 4) {
        const qsizetype before = buffer.size();
        if (decoder.ProcessMessage(buffer) == pmNoMessage && buffer.size() == before) break;
      }
    }
    LiveSessionInfo.RunType = "R";
  }

  static QStringList Titles(const TF7& scoreboard) { return scoreboard.ColumnTitles(); }

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TfrmMain> form_;
  FeedSimSession race_;
};

TEST_F(ScoreboardWindowsTest, ThreeScoreboardsKeepTheirOwnColumnsThroughARestart) {
  const QList<QStringList> columns{
      {"P", "Nr", "Name", "Laps"}, {"POS", "Nr", "FastTime"}, {"Nr", "LapTime", "Gap", "Status", "Pits"}};
  const QList<int> widths{120, 80, 95};
  for (int n = 0; n < 3; ++n) {
    form_->OpenTimingWindow(nullptr);
    TF7& scoreboard = *form_->TimingWindows[n];
    scoreboard.mnuAutoDisplayMode->setChecked(false);
    scoreboard.mnuShadeRows->setChecked(n != 1);
    IniFile ini(SettingsFileToWrite());
    for (int col = 0; col < columns[n].size(); ++col) {
      ini.WriteString(scoreboard.SettingsSection(), "ColumnTitle_" + QString::number(col), columns[n][col]);
      ini.WriteInteger(scoreboard.SettingsSection(), "ColumnWidth_" + QString::number(col), widths[n]);
    }
    ini.WriteInteger(scoreboard.SettingsSection(), "ColCount", int(columns[n].size()));
    ini.UpdateFile();
    scoreboard.ResetColumns();
    ASSERT_EQ(Titles(scoreboard), columns[n]);
  }
  form_->saveProgramSettings(nullptr);
  EXPECT_EQ(IniFile(SettingsFileToRead()).ReadInteger("Application", "TimingWindows", 0), 3);
  Stop();
  Start();

  ASSERT_EQ(form_->TimingWindows.size(), 3);
  for (int n = 0; n < 3; ++n) {
    const TF7& scoreboard = *form_->TimingWindows[n];
    EXPECT_TRUE(scoreboard.isVisible()) << n;
    EXPECT_EQ(scoreboard.objectName(), "F7_" + QString::number(n));
    EXPECT_FALSE(scoreboard.mnuAutoDisplayMode->isChecked()) << n;
    EXPECT_EQ(scoreboard.mnuShadeRows->isChecked(), n != 1) << n;
    EXPECT_EQ(Titles(scoreboard), columns[n]) << n;
  }
}

TEST_F(ScoreboardWindowsTest, SavingRenumbersTheOpenScoreboardsAndF7KeepsItsOwnSection) {
  for (int n = 0; n < 3; ++n) form_->OpenTimingWindow(nullptr);
  form_->TimingWindows[1]->hide();
  form_->TimingWindows[2]->move(222, 111);
  form_->saveProgramSettings(nullptr);
  const IniFile ini(SettingsFileToRead());
  EXPECT_EQ(ini.ReadInteger("Application", "TimingWindows", 0), 2);
  EXPECT_EQ(ini.ReadInteger("TimingWindow_1", "Left", 0), form_->TimingWindows[2]->x());
  EXPECT_EQ(Forms.F7->SettingsSection(), "F7");
  EXPECT_NE(Forms.F7->SettingsSection(), form_->TimingWindows[0]->SettingsSection());
}

TEST_F(ScoreboardWindowsTest, TheDisplayTickFillsTheExtraScoreboardsDuringARace) {
  DecodeRace(10, 6);
  form_->OpenTimingWindow(nullptr);
  TF7& scoreboard = *form_->TimingWindows[0];
  scoreboard.resize(900, 500);
  ASSERT_TRUE(form_->UpdateDisplays());
  ASSERT_NE(scoreboard.ResultsTable(), nullptr);
  EXPECT_EQ(Titles(scoreboard), QStringList({"P", "Nr", "Name", "Laps", "Diff", "Gap", "LapTime", "Pits",
                                             "LSP", "P2P", "Tire", "Status"}));
  const StringGrid& grid = *scoreboard.sgdResults;
  ASSERT_EQ(grid.RowCount(), race_.standings.size() + 1);
  for (const FeedSimStanding& standing : race_.standings) {
    EXPECT_EQ(grid.Cell(0, standing.position).mid(grid.Cell(0, standing.position).startsWith('*')),
              QString::number(standing.position));
    EXPECT_EQ(grid.Cell(1, standing.position).trimmed(), QString::fromLatin1(standing.number));
    EXPECT_EQ(grid.Cell(3, standing.position), QString::number(standing.laps));
  }
  EXPECT_FALSE(scoreboard.valSession->text().isNull());
  EXPECT_FALSE(test::SaveArtifact(scoreboard.grab().toImage(), "scoreboard").isEmpty());
}

TEST_F(ScoreboardWindowsTest, TheFlagTimesWindowListsTheRacesFlagPeriods) {
  DecodeRace(8, 10);
  TfrmFlagTimes& window = *Forms.frmFlagTimes;
  window.resize(900, 300);
  TogglePopUpWindow(&window);
  ASSERT_TRUE(window.isVisible());
  ASSERT_EQ(window.Periods().rows.size(), FlagPeriods.size());
  const StringGrid& grid = *window.dbgResults;
  const int status = grid.Cells().FindColumn("TrackStatus");
  ASSERT_GE(status, 0);
  for (int i = 0; i < FlagPeriods.size(); ++i)
    EXPECT_EQ(grid.Cell(status, i + 1), FlagPeriods[i].TrackStatus) << i;
  EXPECT_EQ(grid.ColWidth(grid.Cells().FindColumn("IDX")), 0);
  EXPECT_FALSE(test::SaveArtifact(window.grab().toImage(), "flag_times").isEmpty());

  // The layout is kept in the data folder and read back.
  window.dbgResults->SetColWidth(status, 77);
  window.SaveSettings(nullptr, {});
  window.dbgResults->SetColWidth(status, 10);
  window.LoadSettings(nullptr, {});
  EXPECT_EQ(grid.ColWidth(status), 77);
  EXPECT_TRUE(QFileInfo::exists(DataFolder + "FlagTimes.dbg"));
}

TEST_F(ScoreboardWindowsTest, ATableThatCannotBeCreatedIsReportedInTheCaption) {
  TF7 scoreboard(form_.get());
  int attempts = 0;
  scoreboard.CreateTable = [&]() -> std::unique_ptr<ScoreboardTable> {
    ++attempts;
    throw MemTableError("no table");
  };
  scoreboard.show();
  EXPECT_EQ(attempts, 3);
  EXPECT_TRUE(scoreboard.windowTitle().contains("could not be created"))
      << scoreboard.windowTitle().toStdString();
}

}  // namespace
}  // namespace tarvik
