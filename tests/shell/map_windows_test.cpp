// The track map's analysis windows during a simulated race fed through the main window's input path:
// the best-lap and best-splits maps open from PopUps with their comparison captions, an extra map
// shows the best rolling lap, the map's "Legend" shows the legend and its "Print" prints the page;
// the legend's layout goes to the settings file by its full path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>

#include "artifacts.h"
#include "common/install_location.h"
#include "common/widgets/grid_printing.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "pdf_text.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "sim_map_settings.h"
#include "test_startup_environment.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/legend_form.h"
#include "trackmap/track_outline.h"

namespace tarvik {
namespace {

class MapWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    ResetTrackOutlines();
    ClearInput();
    InstallDialogs(&dialogs_);
    SetCommandLineParams({"-offline"});
    FeedSimOptions options;
    options.seed = 23;
    options.cars = 10;
    options.laps = 12;
    ASSERT_EQ(test::WriteSimMapSettings(dir_.filePath("data"), options), "");
    form_ = std::make_unique<TfrmMain>(test::TestStartupEnvironment(dir_));
    ASSERT_TRUE(form_->StartupOK);
    CreateProgramForms(form_.get());
    form_->setGeometry(0, 0, 1200, 700);
    form_->show();
    form_->FormActivate(form_.get());
    ASSERT_TRUE(frmCarTracker);
    OpenSessionDatabase(dir_.filePath("data/race.abs"), true);
    race_ = FeedSimulator(options).Generate();
  }
  void TearDown() override {
    DestroyProgramForms();
    form_.reset();
    MapWindows.clear();
    CloseSessionDatabase();
    ClearInput();
    InstallDialogs(nullptr);
    SetCommandLineParams({});
    ResetTrackOutlines();
    ResetModelGlobals();
  }
  // Feeds the whole race in drains of 50 lines; the map's "Highlight Car" makes the car the team car.
  void FeedRace(const QString& teamCar) {
    for (qsizetype i = 0; i < race_.events.size(); ++i) {
      AppendInput(race_.events[i].line);
      if (i % 50 == 49) form_->ProcessInputTimer();
    }
    form_->ProcessInputTimer();
    dialogs_.QueueInput(teamCar);
    frmCarTracker->findChild<QAction*>("mnuHighlightCar")->trigger();
    form_->UpdateDisplays();
  }
  static QString Shot(TfrmCarTracker& map, const QString& name) {
    map.resize(900, 600);
    QApplication::processEvents();
    map.FormResize(&map);
    return test::SaveArtifact(map.grab().toImage(), name);
  }

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TfrmMain> form_;
  FeedSimSession race_;
};

TEST_F(MapWindowsTest, TheAnalysisMapsOfARaceTheLegendAndThePrint) {
  const QString team = QString::fromLatin1(race_.lapOrders.last()[3]);
  FeedRace(team);
  ASSERT_EQ(TeamCar.Number, team);

  form_->Item("mnuBestLapMap")->trigger();
  ASSERT_TRUE(form_->BestLapMap);
  TfrmCarTracker& bestLap = *form_->BestLapMap;
  EXPECT_TRUE(bestLap.isVisible());
  EXPECT_FALSE(Shot(bestLap, "BestLap").isEmpty());
  EXPECT_TRUE(bestLap.windowTitle().startsWith("Best LapTimes: Car #" + team + " ("))
      << bestLap.windowTitle().toStdString();

  form_->Item("mnuFastestSplitsMap")->trigger();
  ASSERT_TRUE(form_->BestSplitsMap);
  TfrmCarTracker& bestSplits = *form_->BestSplitsMap;
  EXPECT_FALSE(Shot(bestSplits, "BestSplits").isEmpty());
  EXPECT_TRUE(bestSplits.windowTitle().startsWith("Best Splits: Car #" + team + " ("))
      << bestSplits.windowTitle().toStdString();

  form_->Item("mnuAddMap")->trigger();
  ASSERT_FALSE(MapWindows.isEmpty());
  TfrmCarTracker& rolling = *MapWindows.first();
  rolling.mnuDisplayTypeVsBestRollingLap->trigger();
  EXPECT_FALSE(Shot(rolling, "BestRollingLap").isEmpty());
  EXPECT_TRUE(rolling.windowTitle().startsWith("Best Rolling Lap: Car #" + team))
      << rolling.windowTitle().toStdString();
  rolling.mnuDisplayTypeVsBestLap->trigger();
  rolling.mnuDisplayTypeSummary->trigger();
  EXPECT_FALSE(Shot(rolling, "track_map_summary").isEmpty());
  EXPECT_EQ(rolling.windowTitle(), "Summary vs Best Lap");

  // PopUps "Map Legend" and the map's "Legend" show the legend, drawn from the primary map each second.
  ASSERT_TRUE(frmLegend);
  form_->Item("mnuMapLegend")->trigger();
  EXPECT_TRUE(frmLegend->isVisible());
  frmLegend->hide();
  frmCarTracker->mnuShowLegend->trigger();
  EXPECT_TRUE(frmLegend->isVisible());
  frmLegend->UpdateDisplay();
  EXPECT_FALSE(frmLegend->Picture.isNull());
  EXPECT_FALSE(test::SaveArtifact(frmLegend->grab().toImage(), "frmLegend").isEmpty());

  // The best-lap map's "Print".
  const QString pdf = dir_.filePath("best_lap.pdf");
  ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
  ProgramPrinter().setOutputFileName(pdf);
  dialogs_.QueuePrint(true);
  bestLap.mnuPrint->trigger();
  const QString printed = test::PdfText(pdf);
  EXPECT_TRUE(printed.contains("Best Lap Comparison: Car #" + team + " (")) << printed.toStdString();
  EXPECT_TRUE(printed.contains("Printed at: " + ViewSessionInfo.TODText));

  // The legend keeps its layout in the settings file, whatever the current folder.
  const QString folder = QDir::currentPath();
  frmLegend->move(40, 50);
  DestroyProgramForms();
  EXPECT_EQ(QDir::currentPath(), folder);
  EXPECT_TRUE(IniFile(SettingsFileToWrite()).SectionExists("frmLegend"))
      << SettingsFileToWrite().toStdString();
}

TEST_F(MapWindowsTest, TheBestSplitsComparisonChosenInTheGridReachesBothMaps) {
  const QString team = QString::fromLatin1(race_.lapOrders.last()[3]);
  FeedRace(team);
  form_->Item("mnuFastestSplitsMap")->trigger();
  ASSERT_TRUE(form_->BestSplitsMap);
  TfrmCarTracker& bestSplits = *form_->BestSplitsMap;
  for (const bool vsP1 : {true, false}) {
    form_->Item(vsP1 ? "mnuvsP1Optimal" : "mnuvsOptimal")->trigger();
    EXPECT_EQ(bestSplits.mnuVsP1->isChecked(), vsP1);
    EXPECT_EQ(frmCarTracker->mnuVsP1->isChecked(), vsP1);
    EXPECT_EQ(bestSplits.windowTitle().contains(" vs. P1 - #"), vsP1)
        << bestSplits.windowTitle().toStdString();
  }
}

}  // namespace
}  // namespace tarvik
