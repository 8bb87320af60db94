// The pit windows, stint report, drive times, driver performance, pit lane monitor and post-pit windows
// over a simulated race with pit stops, driver changes and a yellow, fed through the main window's input
// path and opened by the main window's items: what each shows equals the model and the simulator, the
// two reports print, each window keeps its settings, and each leaves a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>

#include "artifacts.h"
#include "common/application_title.h"
#include "common/widgets/grid_printing.h"
#include "fed_race_window_test.h"
#include "feed_simulator.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "pdf_text.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "strategy/drive_times_form.h"
#include "strategy/driver_performance_form.h"
#include "strategy/pit_lane_monitor_form.h"
#include "strategy/pit_windows_form.h"
#include "strategy/post_pit_car_form.h"
#include "strategy/running_order_form.h"
#include "strategy/stint_report_form.h"
#include "strategy_race_fixture.h"
#include "test_startup_environment.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {
namespace {

// The window is opened before an event is fed, so each row it shows later comes from the display
// ticks. The test reads the table at half distance and at the end, and compares the stop cells
// with the simulator's count and the model's last stop.
TEST_F(StrategyWindowsTest, PitWindowsShowTheSimulatorsStopsAndFollowTheDisplayTick) {
  form_->Item("mnuPitWindows")->trigger();
  ASSERT_NE(Forms.frmPitWindows, nullptr);
  TfrmPitWindows& window = *Forms.frmPitWindows;
  ASSERT_TRUE(window.Docked()) << "with no settings of its own it docks";
  EXPECT_EQ(window.DockSite(), form_->pgMaster);
  FeedUpTo(race_.events.size() / 2);
  ASSERT_TRUE(form_->UpdateDisplays());
  // A copy of the text, taken before the rest of the race is fed; the grid overwrites the cell on
  // later ticks.
  const QString halfway = window.sgdPitStops->Cell(5, 1);
  FeedAll();
  ASSERT_TRUE(form_->UpdateDisplays());
  const GridCells& cells = window.sgdPitStops->Cells();
  int rows = 0;
  // Row 0 holds the headings and the first row without a car number ends the list. The count rises
  // with the row, so it ends as the number of cars shown.
  for (int row = 1; row < cells.RowCount() && !cells.Cell(1, row).isEmpty(); ++row, ++rows) {
    const QString number = cells.Cell(1, row);
    int shown = 0;
    // Stops stand in column pairs from column 6 on, and the first column of a pair is filled when
    // there is a stop. The bound skips a last column without a partner: with 11 columns, 6 and 8
    // are read and 10 is not.
    for (int col = 6; col + 1 < cells.ColCount(); col += 2)
      if (!cells.Cell(col, row).isEmpty()) ++shown;
    EXPECT_EQ(shown, SimulatedStops(number)) << "car " << number.toStdString();
    const TCompetitorInfo& car = Competitors.at(FindCompetitor(number));
    if (!car.PitStopTimes.isEmpty()) {
      // The pair at column 6 belongs to the car's latest stop, not its first. Its text opens with
      // the section index and may go on after it, hence the comparison of the start alone.
      EXPECT_TRUE(cells.Cell(6, row).startsWith(QString::number(car.PitStopTimes.last().SectionIndex)));
    }
  }
  EXPECT_EQ(rows, Competitors.size());
  EXPECT_EQ(cells.Cell(1, 0), "Nr");
  EXPECT_NE(cells.Cell(5, 1), halfway) << "the next stop moved on with the race";
  EXPECT_FALSE(window.Chart().isNull());
  EXPECT_FALSE(Shot(window, "frmPitWindows").isEmpty());
}

// Looks up a table row for each stint of the model and then compares the row count, so a missing
// row and a surplus row both fail the test.
TEST_F(StrategyWindowsTest, StintReportRowsEqualTheModelAndPrint) {
  FeedAll();
  AllCarsInTheTeam();
  form_->Item("mnuStintReport")->trigger();
  ASSERT_NE(Forms.frmStintReport, nullptr);
  TfrmStintReport& report = *Forms.frmStintReport;
  report.mnuIncludeFollowCars->trigger();
  const MemTable& table = *report.StintTimesTable();
  QSet<std::pair<QString, int>> stints;  // a row is named by its car and first lap
  bool driverChanged = false;
  for (const TCompetitorInfo& car : Competitors) {
    for (const TStint& stint : car.Stints) {
      stints.insert({car.Number, stint.StartLap});
      // Locate moves the table's current row to the match, which is why the const has to be cast
      // away and why CurrentRow is read straight after it.
      ASSERT_TRUE(const_cast<MemTable&>(table).Locate({"Car", "Lap_IN"}, {car.Number, stint.StartLap}));
      const int row = table.CurrentRow();
      EXPECT_EQ(table.Value(row, "Driver").toString(), stint.DriverName);
      // A stint still running has an end lap of 0, and an empty cell also reads as 0 here, so it
      // passes as well.
      EXPECT_EQ(table.Value(row, "Lap_OUT").toInt(), stint.EndLap);
      driverChanged |= stint.DriverName.startsWith("Relief");
    }
  }
  EXPECT_TRUE(driverChanged) << "the simulator changed drivers at stops";
  EXPECT_EQ(table.RowCount(), stints.size());
  // The driver is taken from the last record, so the print has to reach the end of the table to
  // contain the name.
  const int last = table.RowOfRecord(table.RecordCount());
  ExpectPrintedReport(report.mnuPrint, "Stint Times", {table.Value(last, "Driver").toString()});
  EXPECT_FALSE(Shot(report, "frmStintReport").isEmpty());
}

// The running order (F9) saves, prints and copies its cells as it shows them: a value drawn in the
// colour its marker letters give ("G" and the leader's number) keeps no letter in the file or on paper.
TEST_F(StrategyWindowsTest, RunningOrderSavesAndPrintsWhatItShows) {
  FeedAll();
  form_->Item("mnuRunningOrder")->trigger();
  ASSERT_NE(Forms.frmRunningOrder, nullptr);
  TfrmRunningOrder& window = *Forms.frmRunningOrder;
  window.RefreshRunningOrder();
  const GridCells& cells = window.sgdResults->Cells();
  QStringList marked;  // cells whose text carries marker letters, as the grid holds them
  for (int row = 1; row < cells.RowCount(); ++row)
    for (int col = 0; col < cells.ColCount(); ++col)
      if (!window.Grid.CellAt(col, row).Marker.isEmpty() && !window.Grid.CellAt(col, row).Value.isEmpty())
        marked << cells.Cell(col, row);
  // Without a marked cell the loops below would have nothing to look for and would pass unproved.
  ASSERT_FALSE(marked.isEmpty());

  const QString csv = dir_.filePath("running_order.csv");
  dialogs_.QueueFileName(csv);
  window.mnuSaveCSV->trigger();
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines =
      QString::fromUtf8(file.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
  ASSERT_GE(lines.size(), 2);
  // Takes the quotes off and compares whole fields: a line "G12",5 gives G12 and 5. A search in
  // the whole line could also hit the same letters inside a longer value.
  const auto fields = [](const QString& line) {
    QStringList values;
    for (QString value : line.split(u',')) values << value.remove(u'"');
    return values;
  };
  const int nr = cells.FindColumn("Nr");
  const int leader = 1;
  EXPECT_TRUE(fields(lines[leader]).contains(window.ShownText(nr, leader))) << lines[leader].toStdString();
  for (const QString& text : marked)
    for (const QString& line : lines) EXPECT_FALSE(fields(line).contains(text)) << text.toStdString();
  const QString printed = Printed(window.mnuPrint);
  ASSERT_FALSE(printed.isEmpty());
  const QStringList words = printed.split(QRegularExpression("\\s+"));
  EXPECT_TRUE(words.contains(window.ShownText(nr, leader)));
  for (const QString& text : marked) EXPECT_FALSE(words.contains(text)) << text.toStdString();
}

// Adds up the stints by driver name from the model and expects one table row per name, with the
// same total in seconds.
TEST_F(StrategyWindowsTest, DriveTotalsEqualEachDriversStints) {
  FeedAll();
  AllCarsInTheTeam();
  form_->Item("mnuDriveTimes")->trigger();
  ASSERT_NE(Forms.frmDriveTimesReport, nullptr);
  TfrmDriveTimesReport& report = *Forms.frmDriveTimesReport;
  ASSERT_TRUE(report.isVisible());
  ASSERT_TRUE(report.Report.Table);
  const MemTable& table = *report.Report.Table;
  QHash<QString, double> totals;
  // Stint times count in units of 1/(1000 x TimeFactor) second. With a factor of 10, 36000000
  // units / 10000 make 3600 s.
  const double factor = 1000.0 * LiveSessionInfo.TimeFactor;
  for (const TCompetitorInfo& car : Competitors) {
    for (const TStint& stint : car.Stints) {
      // A stint without an end time is still running and counts up to the session's elapsed time,
      // which is in seconds already and so is not divided.
      const double end = stint.EndTime > 0 ? stint.EndTime / factor : ViewSessionInfo.ElapsedTime;
      totals[stint.DriverName] += end - stint.StartTime / factor;
    }
  }
  EXPECT_EQ(table.RowCount(), totals.size());
  for (int row = 0; row < table.RowCount(); ++row) {
    const QString driver = table.Value(row, "Driver").toString();
    EXPECT_NEAR(table.Value(row, "TotalTime").toDouble(), totals.value(driver), 0.002)
        << driver.toStdString();
  }
  EXPECT_FALSE(Shot(report, "frmDriveTimesReport").isEmpty());
}

// Searches each car's laps for the row's driver and compares the fastest with the table, so a
// relief driver is not credited with a lap of the car's other drivers.
TEST_F(StrategyWindowsTest, DriverPerformanceFastTimeIsEachDriversBestLapAndPrints) {
  FeedAll();
  AllCarsInTheTeam();
  form_->Item("mnuDriverPerformanceReport")->trigger();
  TfrmDriverPerformance& report = *Forms.frmDriverPerformance;
  ASSERT_TRUE(report.isVisible());
  ASSERT_TRUE(report.Report.Table);
  const MemTable& table = *report.Report.Table;
  ASSERT_GT(table.RowCount(), 0);
  for (int row = 0; row < table.RowCount(); ++row) {
    const QString driver = table.Value(row, "Driver").toString();
    const TCompetitorInfo& car = Competitors.at(FindCompetitor(table.Value(row, "Car").toString()));
    // 0 stands for no lap found yet. Laps without a positive time are passed over, so times of 0,
    // 92500 and 91800 give 91800, not 0.
    int64_t best = 0;
    for (const TLapTimes& lap : car.LapTimes.List())
      if (lap.Driver == driver && lap.LapTime > 0 && (best == 0 || lap.LapTime < best)) best = lap.LapTime;
    // The model's lap time becomes seconds: with a time factor of 1, 91800 is 91.8.
    EXPECT_NEAR(table.Value(row, "FastTime").toDouble(), best / 1000.0 / LiveSessionInfo.TimeFactor, 1e-9)
        << driver.toStdString();
  }
  ExpectPrintedReport(report.mnuPrint, "Driver Performance", {table.Value(0, "Driver").toString()});
  EXPECT_FALSE(Shot(report, "frmDriverPerformance").isEmpty());
}

TEST_F(StrategyWindowsTest, TheSecondPostPitMarkerReachesTheMap) {
  FeedAll();
  form_->Item("mnuPostPitSettings")->trigger();
  TfrmPostPitCar& dialog = *Forms.frmPostPitCar;
  ASSERT_TRUE(dialog.isVisible());
  ASSERT_TRUE(frmCarTracker);
  // Setting a text from code does not emit editingFinished, so the test emits it by hand. All
  // three boxes are filled first because the one signal has to pass on car, start and range
  // together.
  dialog.edtPostPit2Car->setText("P1");
  dialog.edtPostPit2Start->setText("30");
  dialog.edtPostPit2Range->setText("5");
  emit dialog.edtPostPit2Range->editingFinished();
  ASSERT_TRUE(frmCarTracker->Display.SecondPostPitCar);
  EXPECT_EQ(frmCarTracker->Display.SecondPostPitCar->Number, "P1");
  // Seconds typed in the dialog reach the map in the model's time unit: 30 s become 30000 times
  // the time factor.
  EXPECT_EQ(frmCarTracker->Display.SecondPostPitCar->Time, 30000 * LiveSessionInfo.TimeFactor);
  EXPECT_EQ(frmCarTracker->Display.SecondPostPitCar->Range, 5000 * LiveSessionInfo.TimeFactor);
  // The end box follows from the other two: start 30 plus range 5.
  EXPECT_EQ(dialog.edtPostPit2End->text(), "35");
  dialog.edtPostPit2Car->clear();
  emit dialog.edtPostPit2Car->editingFinished();
  EXPECT_FALSE(frmCarTracker->Display.SecondPostPitCar) << "a blank car box takes the marker away";

  dialog.edtPostPitCar->setText(Competitors.at(2).Number);
  emit dialog.edtPostPitCar->editingFinished();
  EXPECT_EQ(TeamCar.Number, Competitors.at(2).Number) << "the typed car is the first team car";
  EXPECT_FALSE(Shot(dialog, "frmPostPitCar").isEmpty());
}

// Changes a setting in each of five windows, saves them all to one ini file and loads that into
// new windows, which can know the values only from the file.
TEST_F(StrategyWindowsTest, EachWindowKeepsItsSettings) {
  form_->Item("mnuPitLaneMonitor")->trigger();
  ASSERT_NE(Forms.frmPitLaneMonitor, nullptr);
  TfrmPitLaneMonitor& monitor = *Forms.frmPitLaneMonitor;
  EXPECT_EQ(monitor.sgdResults->Cell(10, 0), "CountDown");
  EXPECT_EQ(monitor.sgdResults->ColWidth(10), 0) << "no minimum required pit time";
  EXPECT_TRUE(QFile::exists(PitLaneMonitorFieldsFile())) << "the column file is in the data folder";
  EXPECT_FALSE(Shot(monitor, "frmPitLaneMonitor").isEmpty());
  monitor.GapThreshold = 7;
  monitor.mnuShowDetails->setChecked(true);
  form_->Item("mnuStintReport")->trigger();
  // setChecked emits toggled but not triggered, so a handler tied to triggered does not run; the
  // check mark itself is what gets saved.
  Forms.frmStintReport->mnuIncludeAllCars->setChecked(true);
  form_->Item("mnuDriveTimes")->trigger();
  Forms.frmDriveTimesReport->mnuByCar->setChecked(true);
  Forms.frmDriverPerformance->Report.CountA = 0.5;
  form_->Item("mnuPitWindows")->trigger();
  Forms.frmPitWindows->mnuZoomInPitWindows->setChecked(true);

  IniFile ini(dir_.filePath("layout.ini"));
  for (TDockableForm* window :
       std::initializer_list<TDockableForm*>{&monitor, Forms.frmStintReport, Forms.frmDriveTimesReport,
                                             Forms.frmDriverPerformance, Forms.frmPitWindows})
    window->SaveSettings(&ini, {});
  TfrmPitLaneMonitor monitorAgain;
  TfrmStintReport stintsAgain;
  TfrmDriveTimesReport driveAgain;
  TfrmDriverPerformance performanceAgain;
  TfrmPitWindows pitWindowsAgain;
  for (TDockableForm* window : std::initializer_list<TDockableForm*>{&monitorAgain, &stintsAgain, &driveAgain,
                                                                     &performanceAgain, &pitWindowsAgain})
    window->LoadSettings(&ini, {});
  EXPECT_EQ(monitorAgain.GapThreshold, 7);
  EXPECT_TRUE(monitorAgain.mnuShowDetails->isChecked());
  EXPECT_TRUE(stintsAgain.mnuIncludeAllCars->isChecked());
  EXPECT_TRUE(driveAgain.mnuByCar->isChecked());
  // Not changed above, so this is the 6 hour window: 21600000 ms times the time factor, with a
  // factor below 1 taken as 1.
  EXPECT_EQ(driveAgain.Report.DriveTimeWindow, 21600000 * std::max(LiveSessionInfo.TimeFactor, 1));
  EXPECT_DOUBLE_EQ(performanceAgain.Report.CountA, 0.5);
  EXPECT_TRUE(pitWindowsAgain.mnuZoomInPitWindows->isChecked());
  EXPECT_TRUE(pitWindowsAgain.Docked()) << "docked where it was";
  // This window is a local that docked while loading its settings, so it leaves its tab before the
  // end of the test destroys it.
  pitWindowsAgain.LeaveTab();
}

// Loads the form from an ini file this test never writes, so the limits are the form's defaults,
// and checks that they scale with the time factor while the captions stay the same.
TEST_F(StrategyWindowsTest, DriveWindowCaptionsAtTimeFactorsOneAndTen) {
  for (int factor : {1, 10}) {
    SCOPED_TRACE(factor);
    LiveSessionInfo.TimeFactor = factor;
    TfrmDriveTimesReport report;
    IniFile ini(dir_.filePath("empty.ini"));
    report.LoadSettings(&ini, {});
    EXPECT_EQ(report.Report.DriveTimeWindow, 21600000 * factor);
    // 14400000 ms are 4 hours; at a factor of 10 the stored value is 144000000 and the caption
    // still has to read 4h.
    EXPECT_EQ(report.Report.DriveTimeMax, 14400000 * factor);
    EXPECT_EQ(report.mnuSetDriveWindow->text(), "Set Drive Window (6h)");
    EXPECT_EQ(report.mnuSetMaxInWindow->text(), "Set Max in Window (4h)");
    // 12600000 ms are 3.5 hours. Time that is not a whole number of hours is written out as
    // 3:30:00h, where the 6 hours above are just 6h.
    report.Report.MaxTime = 12600000 * factor;
    // The limit was assigned directly to the report, so the captions have to be asked to follow.
    report.SetValueCaptions();
    EXPECT_EQ(report.mnuSetMaximumTime->text(), "Set Maximum Time (3:30:00h)");
    EXPECT_EQ(report.mnuSetMinimumTime->text(), "Set Minimum Time") << "a value of 0 leaves the caption";
    EXPECT_EQ(LiveSessionInfo.TimeFactor, factor) << "the model is not changed";
  }
  LiveSessionInfo.TimeFactor = 0;
  TfrmDriveTimesReport report;
  IniFile ini(dir_.filePath("empty.ini"));
  report.LoadSettings(&ini, {});
  EXPECT_EQ(report.Report.DriveTimeWindow, 21600000) << "a time factor of 0 counts as 1";
  EXPECT_EQ(LiveSessionInfo.TimeFactor, 0);
}

}  // namespace
}  // namespace tarvik
