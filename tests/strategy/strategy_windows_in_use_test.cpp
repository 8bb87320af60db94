// The strategy windows as the engineer uses them in a fed race, opened from the main window's menu: the
// pit windows' chart has its room and the table its headings from the first refresh (and again after
// Exit with Save Settings and a new start), the stint report prints and copies what its grid shows, a
// stint edit the database refuses changes nothing and says why, the drive times show the cars without a
// team car and keep their choices, the stint report and the driver performance count only laps driven,
// and the post-pit dialog's Apply reaches an open settings dialog.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QMouseEvent>
#include <QTableView>
#include <functional>

#include "common/colours.h"
#include "common/widgets/grid_printing.h"
#include "feed_line.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "readable_cells.h"
#include "setup/setup_form.h"
#include "shell/input_buffer.h"
#include "shown_table_line.h"
#include "strategy/drive_times_form.h"
#include "strategy/driver_performance_form.h"
#include "strategy/pit_windows_chart.h"
#include "strategy/pit_windows_form.h"
#include "strategy/post_pit_car_form.h"
#include "strategy/stint_report_form.h"
#include "strategy_race_fixture.h"

namespace tarvik {
namespace {

// A double-click on a cell of a table view, as the mouse makes it.
void DoubleClickCell(QTableView& view, int row, int col) {
  QWidget* target = view.viewport();
  const QPoint at = view.visualRect(view.model()->index(row, col)).center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
}

// The texts a table view shows in its visible columns, row by row.
QList<QStringList> ShownRows(const QTableView& view) {
  QList<QStringList> rows;
  const QAbstractItemModel& model = *view.model();
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList cells;
    for (int col = 0; col < model.columnCount(); ++col)
      if (!view.isColumnHidden(col) && view.columnWidth(col) > 0)
        cells << model.index(row, col).data().toString();
    rows << cells;
  }
  return rows;
}

class StrategyWindowsInUseTest : public StrategyWindowsTest {
 protected:
  // The driver message of the sanctioning body: the car (by transponder) has a new driver.
  void FeedDriverChange(const TCompetitorInfo& car, const QString& driver) {
    QByteArray line = "$Cordane:DRIVERID";
    for (const QByteArray& field : {QByteArray("x"), QByteArray::number(car.TransponderID), QByteArray("y"),
                                    QByteArray("1"), driver.toLatin1()})
      line += kFeedSeparator + field;
    AppendInput(line + "\r\n");
    form_->ProcessInputTimer();
  }
  // The model column of a field's title.
  static int Column(const QTableView& view, const QString& field) {
    for (int col = 0; col < view.model()->columnCount(); ++col)
      if (view.model()->headerData(col, Qt::Horizontal).toString() == field) return col;
    return -1;
  }
};

TEST_F(StrategyWindowsInUseTest, PitWindowsGiveTheChartItsRoomAndTheTableItsHeadings) {
  Item("mnuPitWindows")->trigger();
  ASSERT_NE(Forms.frmPitWindows, nullptr);
  FeedUpTo(race_.events.size() / 8);  // before any car's second stop
  ASSERT_TRUE(form_->UpdateDisplays());
  const auto checkWindow = [this](const char* shot) {
    TfrmPitWindows& window = *Forms.frmPitWindows;
    if (window.Docked()) window.DockSite()->setCurrentWidget(window.TabSheet());  // the engineer's tab
    ASSERT_TRUE(form_->UpdateDisplays());
    ASSERT_TRUE(window.isVisible());
    const StringGrid& grid = *window.sgdPitStops;
    EXPECT_EQ(grid.Cell(1, 0), "Nr");
    EXPECT_EQ(grid.Cell(2, 0), "Name");
    EXPECT_EQ(grid.Cell(5, 0), "Next(#Rq)");
    EXPECT_GE(window.imgPitWindows->width(), window.width() / 5) << "the chart keeps its share";
    const QFontMetrics metrics(grid.font());
    for (int row = 1; row < grid.RowCount(); ++row)
      EXPECT_LE(metrics.horizontalAdvance(grid.Cell(2, row)), grid.ColWidth(2))
          << grid.Cell(2, row).toStdString();
    test::PlainText(*window.sgdPitStops);
    ASSERT_TRUE(form_->UpdateDisplays());
    EXPECT_EQ(test::UnreadableCells(window.sgdPitStops->grab().toImage(), test::ShownCells(grid)),
              QStringList());
    EXPECT_FALSE(test::SaveArtifact(window.grab().toImage(), QString::fromLatin1(shot)).isEmpty());
  };
  checkWindow("frmPitWindows_chart");
  // The numbers on the pit and lap markers stand out from the markers.
  for (const PitMarkerLook look : {PitStopMarkerLook(true), PitStopMarkerLook(false), LapMarkerLook({}),
                                   LapMarkerLook("Active"), LapMarkerLook("In Pit"), LapMarkerLook("IN PIT")})
    EXPECT_GE(ContrastRatio(look.fill, look.ink), kReadableContrastRatio) << std::hex << look.fill;

  // A splitter left with the table over nearly all the window still leaves the chart its share.
  Forms.frmPitWindows->splPitStops->setSizes({Forms.frmPitWindows->width() - 8, 8});
  emit Forms.frmPitWindows->splPitStops->splitterMoved(Forms.frmPitWindows->width() - 8, 1);
  RestartTakingTheRaceBack();
  ASSERT_NE(Forms.frmPitWindows, nullptr) << "back after the new start";
  ASSERT_TRUE(form_->UpdateDisplays());
  checkWindow("frmPitWindows_after_restart");
}

TEST_F(StrategyWindowsInUseTest, StintReportPrintsAndCopiesWhatItsGridShows) {
  FeedUpTo(race_.events.size() * 2 / 3);  // every car in a running stint
  AllCarsInTheTeam();
  Item("mnuStintReport")->trigger();
  TfrmStintReport& report = *Forms.frmStintReport;
  report.mnuIncludeFollowCars->trigger();
  const QTableView& grid = *report.dbgResults;
  const QList<QStringList> shown = ShownRows(grid);
  ASSERT_GT(shown.size(), Competitors.size());
  const int lapOut = Column(grid, "Lap_OUT");
  const int todIn = Column(grid, "TOD_IN");
  ASSERT_GE(lapOut, 0);
  ASSERT_GE(todIn, 0);
  int running = 0;
  for (const TCompetitorInfo& car : Competitors) {
    ASSERT_FALSE(car.Stints.isEmpty());
    if (car.Stints.last().EndLap == 0) ++running;
  }
  EXPECT_GT(running, 0);
  int emptyLapOut = 0;
  for (const QStringList& row : shown) emptyLapOut += row.at(lapOut).isEmpty() ? 1 : 0;
  EXPECT_EQ(emptyLapOut, running) << "a running stint has no last lap yet";

  QApplication::clipboard()->clear();
  report.mnuCopyToClipboard->trigger();
  const QStringList lines = QApplication::clipboard()->text().split("\r\n");
  ASSERT_EQ(lines.size(), shown.size() + 1);
  for (qsizetype row = 0; row < shown.size(); ++row) {
    const QStringList copied = lines.at(row + 1).split(u'\t');
    EXPECT_EQ(copied.mid(0, shown.at(row).size()), shown.at(row)) << "row " << row;
  }
  EXPECT_FALSE(QApplication::clipboard()->text().contains("1899"));

  const QString printed = Printed(report.mnuPrint);
  for (const QStringList& row : shown) {
    EXPECT_TRUE(printed.contains(row.at(todIn))) << row.at(todIn).toStdString();
  }
  EXPECT_FALSE(printed.contains(QRegularExpression("\\b4\\d{4}\\.\\d{6}"))) << "no day numbers";
}

// Each stint row counts the laps driven in it: the first stint starts on the grid (lap 0), which is no
// lap, so its count equals its green and yellow laps and a car's stints add up to the laps it drove.
TEST_F(StrategyWindowsInUseTest, StintReportCountsTheLapsDriven) {
  FeedAll();
  AllCarsInTheTeam();
  Item("mnuStintReport")->trigger();
  TfrmStintReport& report = *Forms.frmStintReport;
  report.mnuIncludeFollowCars->trigger();
  const QTableView& grid = *report.dbgResults;
  const int car = Column(grid, "Car"), lapIn = Column(grid, "Lap_IN"), laps = Column(grid, "Laps");
  const int green = Column(grid, "GL"), yellow = Column(grid, "YL");
  ASSERT_TRUE(car >= 0 && lapIn >= 0 && laps >= 0 && green >= 0 && yellow >= 0);
  QMap<QString, int> driven;
  int firstStints = 0;
  for (int row = 0; row < grid.model()->rowCount(); ++row) {
    const auto cell = [&](int col) { return grid.model()->index(row, col).data().toString(); };
    SCOPED_TRACE("car " + cell(car).toStdString() + " from lap " + cell(lapIn).toStdString());
    EXPECT_EQ(cell(laps).toInt(), cell(green).toInt() + cell(yellow).toInt());
    driven[cell(car)] += cell(laps).toInt();
    firstStints += cell(lapIn) == "0" ? 1 : 0;
  }
  EXPECT_EQ(firstStints, Competitors.size());
  for (const TCompetitorInfo& each : Competitors)
    EXPECT_EQ(driven.value(each.Number), each.Laps) << each.Number.toStdString();
}

TEST_F(StrategyWindowsInUseTest, AStintWriteTheDatabaseRefusesChangesNothingAndSaysWhy) {
  FeedUpTo(race_.events.size() / 2);
  AllCarsInTheTeam();
  Item("mnuStintReport")->trigger();
  TfrmStintReport& report = *Forms.frmStintReport;
  report.mnuIncludeFollowCars->trigger();
  QTableView& grid = *report.dbgResults;
  const QList<QStringList> before = ShownRows(grid);
  const QString car = before.first().at(Column(grid, "Car"));
  const QList<TStint> stints = Competitors.at(FindCompetitor(car.trimmed())).Stints;
  const QVariant rows = SessionDatabase.QueryValue("SELECT COUNT(*) FROM Stints");
  for (const char* change : {"INSERT", "UPDATE", "DELETE"})
    SessionDatabase.Execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON Stints BEGIN "
                                           "SELECT RAISE(ABORT, 'stint rows are locked'); END")
                                .arg(QLatin1String(change)));
  // The three changes of the stint report: an edit of the driver (a double-click in its column), a stint
  // inserted behind the first and the first deleted, each on the first row.
  using Answer = std::optional<QString>;
  const struct {
    const char* name;
    QList<Answer> inputs;
    std::function<void()> run;
  } kChanges[] = {
      {"edit",
       {Answer(), Answer(), Answer("A New Driver"), Answer(), Answer()},
       [&] { DoubleClickCell(grid, 0, Column(grid, "Driver")); }},
      {"insert",
       {Answer(), Answer(), Answer("A New Driver"), Answer(), Answer()},
       [&] { report.mnuInsertStint->trigger(); }},
      {"delete",
       {},
       [&] {
         dialogs_.QueueAnswer(YesButton);
         report.mnuDeleteStint->trigger();
       }},
  };
  for (const auto& change : kChanges) {
    SCOPED_TRACE(change.name);
    dialogs_.Clear();
    for (const Answer& answer : change.inputs) dialogs_.QueueInput(answer);
    grid.selectRow(0);
    change.run();

    const TCompetitorInfo& after = Competitors.at(FindCompetitor(car.trimmed()));
    ASSERT_EQ(after.Stints.size(), stints.size());
    for (qsizetype i = 0; i < stints.size(); ++i) {
      EXPECT_EQ(after.Stints[i].DriverName, stints[i].DriverName);
      EXPECT_EQ(after.Stints[i].StartLap, stints[i].StartLap);
      EXPECT_EQ(after.Stints[i].EndLap, stints[i].EndLap);
    }
    EXPECT_EQ(ShownRows(grid), before);
    EXPECT_EQ(SessionDatabase.QueryValue("SELECT COUNT(*) FROM Stints"), rows);
    ASSERT_FALSE(dialogs_.Texts().isEmpty());
    EXPECT_TRUE(dialogs_.Texts().last().contains("stint rows are locked"))
        << dialogs_.Texts().last().toStdString();
  }
  // The announcement is made once; its repeats are counted in the program log.
  EXPECT_EQ(form_->lstAnnouncements->findItems("stint rows are locked", Qt::MatchContains).size(), 1);
}

TEST_F(StrategyWindowsInUseTest, DriveTimesShowTheCarsWithoutATeamCarAndKeepTheirChoices) {
  FeedUpTo(race_.events.size() / 2);
  // A driver of another car's name: two drivers, one in each car.
  const TCompetitorInfo& first = Competitors.at(0);
  FeedDriverChange(Competitors.at(1), first.Stints.last().DriverName);
  FeedUpTo(race_.events.size() * 3 / 4);  // the race goes on
  ASSERT_TRUE(TeamCars.isEmpty());
  Item("mnuDriveTimes")->trigger();
  TfrmDriveTimesReport& report = *Forms.frmDriveTimesReport;
  ASSERT_TRUE(report.isVisible());
  ASSERT_TRUE(report.Report.Table);
  const auto rowsOf = [&report](const QString& driver) {
    QSet<QString> cars;
    const MemTable& table = *report.Report.Table;
    for (int row = 0; row < table.RowCount(); ++row)
      if (table.Value(row, "Driver").toString() == driver) cars.insert(table.Value(row, "Car").toString());
    return cars;
  };
  EXPECT_GT(report.Report.Table->RowCount(), Competitors.size())
      << "every car's drivers at the first opening";
  EXPECT_EQ(rowsOf(first.Stints.first().DriverName).size(), 2) << "one row per car";
  const int status = Column(*report.dbgResults, "Status");
  ASSERT_GE(status, 0);
  EXPECT_GE(report.dbgResults->columnWidth(status),
            QFontMetrics(report.dbgResults->font()).horizontalAdvance("COMPLETED!"));

  report.mnuExcludeOtherClasses->trigger();  // the class items choose now
  ASSERT_FALSE(report.mnuExcludeOtherClasses->isChecked());
  const int rows = report.Report.Table->RowCount();
  EXPECT_GT(rows, Competitors.size()) << "every class is chosen at first";
  RestartTakingTheRaceBack();
  ASSERT_NE(Forms.frmDriveTimesReport, nullptr);
  TfrmDriveTimesReport& again = *Forms.frmDriveTimesReport;
  ASSERT_TRUE(again.isVisible());
  EXPECT_FALSE(again.mnuExcludeOtherClasses->isChecked());
  ASSERT_TRUE(again.Report.Table);
  EXPECT_EQ(again.Report.Table->RowCount(), rows);
}

TEST_F(StrategyWindowsInUseTest, DriverPerformanceCountsTheLapsDriven) {
  FeedAll();
  AllCarsInTheTeam();
  Item("mnuDriverPerformanceReport")->trigger();
  TfrmDriverPerformance& report = *Forms.frmDriverPerformance;
  report.Report.CountA = 1;  // 100 % of each driver's laps
  report.mnuRefresh->trigger();
  const MemTable& table = *report.Report.Table;
  ASSERT_GT(table.RowCount(), 0);
  for (int row = 0; row < table.RowCount(); ++row) {
    const QString number = table.Value(row, "Car").toString();
    const QString driver = table.Value(row, "Driver").toString();
    const QVariant logged = SessionDatabase.QueryValue(
        "SELECT COUNT(*) FROM SessionLog WHERE Number = ?1 AND Driver = ?2 AND Laps > 0", {number, driver});
    EXPECT_EQ(table.Value(row, "Laps").toInt(), logged.toInt())
        << number.toStdString() << " " << driver.toStdString();
    EXPECT_GT(table.Value(row, "Top_A").toDouble(), 0) << "the average of all the driver's laps";
  }
}

// Save CSV writes the report as its grid shows it: the grid's titles over its shown columns and each
// cell's text as shown (its decimals, an empty cell empty).
TEST_F(StrategyWindowsInUseTest, DriverPerformanceSavesItsGridAsShown) {
  FeedAll();
  AllCarsInTheTeam();
  Item("mnuDriverPerformanceReport")->trigger();
  TfrmDriverPerformance& report = *Forms.frmDriverPerformance;
  const QTableView& grid = *report.dbgResults;
  const QAbstractItemModel& model = *grid.model();
  ASSERT_GT(model.rowCount(), 0);
  const QString csv = dir_.filePath("driver_performance.csv");
  dialogs_.QueueFileName(csv);
  report.mnuSaveCSV->trigger();
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), model.rowCount() + 1);
  EXPECT_EQ(lines[0], test::ShownTableLine(grid, -1));
  EXPECT_FALSE(lines[0].contains("Top_A")) << lines[0].toStdString();
  for (int row = 0; row < model.rowCount(); ++row)
    EXPECT_EQ(lines[row + 1], test::ShownTableLine(grid, row)) << row;
}

TEST_F(StrategyWindowsInUseTest, PostPitApplyReachesTheSettingsDialogAndTheCaptionsOpenTheMarkerMenu) {
  FeedAll();
  Item("mnuSetFuelEconomy")->trigger();
  TfrmSetup& setup = *Forms.frmSetup;
  ASSERT_EQ(setup.pgMain->currentWidget(), setup.tabPitStops);
  Item("mnuPostPitSettings")->trigger();
  TfrmPostPitCar& dialog = *Forms.frmPostPitCar;
  const QString car = Competitors.at(3).Number;
  dialog.cbxCarNumber->setEditText(car);
  dialog.SelectCar();
  dialog.edtCustomGreenEconomy->setText("4.75");
  dialog.btnApply->click();
  EXPECT_DOUBLE_EQ(Competitors.at(3).FuelEconomyGreen, 4.75);
  bool shown = false;
  for (int row = 0; row < setup.sgdFuelEconomy->rowCount(); ++row) {
    if (setup.sgdFuelEconomy->item(row, 0)->text() != car) continue;
    EXPECT_EQ(setup.sgdFuelEconomy->item(row, 2)->text(), "4.75");
    shown = true;
  }
  EXPECT_TRUE(shown);

  for (const char* name : {"labPPS", "Label1"}) {
    QLabel* caption = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_TRUE(caption) << name;
    QContextMenuEvent menu(QContextMenuEvent::Mouse, caption->rect().center(),
                           caption->mapToGlobal(caption->rect().center()));
    QApplication::sendEvent(caption, &menu);
    EXPECT_TRUE(dialog.ppmPPS->isVisible()) << name;
    dialog.ppmPPS->hide();
  }
}

// The pit windows' popup menu: the table and the chart go to the clipboard, the rows take their shade
// or the car's colour, and "Recalculate Current Stint" counts each car's fuel again.
TEST_F(StrategyWindowsInUseTest, PitWindowsMenuCopiesColoursRowsAndRecountsTheFuel) {
  Item("mnuPitWindows")->trigger();
  ASSERT_NE(Forms.frmPitWindows, nullptr);
  TfrmPitWindows& window = *Forms.frmPitWindows;
  FeedUpTo(race_.events.size() * 2 / 3);
  if (window.Docked()) window.DockSite()->setCurrentWidget(window.TabSheet());
  ASSERT_TRUE(form_->UpdateDisplays());
  const StringGrid& grid = *window.sgdPitStops;
  const auto menuItem = [&window](const char* name) {
    QAction* item = window.ppmPitStops->findChild<QAction*>(name);
    return item ? item : window.findChild<QAction*>(name);
  };

  QApplication::clipboard()->clear();
  menuItem("mnuCopyTabletoClipboard")->trigger();
  const QString table = QApplication::clipboard()->text();
  EXPECT_TRUE(table.contains("Next(#Rq)")) << table.toStdString();
  EXPECT_TRUE(table.contains(grid.Cell(1, 1))) << "the first car's number";
  menuItem("mnuCopyCharttoClipboard")->trigger();
  EXPECT_EQ(QApplication::clipboard()->image().size(), window.Chart().size());

  // Row colours, read off the table as drawn (away from the text, off the selected cell).
  const auto rowColour = [&grid](int row) {
    const QImage shot = const_cast<StringGrid&>(grid).grab().toImage();
    const QRect cell = grid.CellRect(5, row);
    return QColorToColor(shot.pixelColor(cell.right() - 2, cell.top() + 1));
  };
  ASSERT_GE(grid.RowCount(), 4);
  const int32_t slot = FindCompetitor(grid.Cell(1, 3));
  ASSERT_GE(slot, 0);
  RowsToShade = 1;
  ShadedColor = 0x00D0D0D0;
  ASSERT_TRUE(menuItem("mnuShadeRows")->isChecked());
  EXPECT_EQ(rowColour(2), ShadedColor) << "the second band of one row is shaded";
  EXPECT_NE(rowColour(3), ShadedColor);
  menuItem("mnuShadeRows")->trigger();
  EXPECT_NE(rowColour(2), ShadedColor) << "unshaded once unchecked";
  Competitors[slot].CarColor = 0x0000A0FF;
  EXPECT_NE(rowColour(3), Competitors.at(slot).CarColor);
  menuItem("mnuCarColorRows")->trigger();
  EXPECT_EQ(rowColour(3), Competitors.at(slot).CarColor) << "the car's own colour";

  // "My Class" keeps the table to the team car's class, "All" shows every class again.
  const auto shownCars = [&grid] {
    QStringList numbers;
    for (int row = 1; row < grid.RowCount(); ++row)
      if (!grid.Cell(1, row).isEmpty()) numbers << grid.Cell(1, row);
    return numbers;
  };
  const QStringList everyCar = shownCars();
  ASSERT_GE(everyCar.size(), 2);
  TCompetitorInfo& other = (*ViewCompetitors)[FindCompetitor(everyCar.at(1))];
  const QString ownClass = other.Class;
  other.Class = ownClass + "X";
  TeamCar.Class = other.Class;
  menuItem("mnuPitStopsMyClass")->trigger();
  EXPECT_EQ(shownCars(), QStringList{other.Number});
  menuItem("mnuPitStopsAllClasses")->trigger();
  EXPECT_FALSE(menuItem("mnuPitWindowsExcludeOtherClasses")->isChecked());
  EXPECT_EQ(shownCars(), everyCar);
  other.Class = ownClass;

  // A fuel count left wrong is counted again from the car's last stop.
  const auto counted = std::find_if(Competitors.begin(), Competitors.end(), [](const TCompetitorInfo& car) {
    return !car.PitStopTimes.isEmpty() && car.LapTimes.size() > 2 &&
           (car.FuelEconomyGreen > 0 || car.FuelEconomyYellow > 0);
  });
  ASSERT_NE(counted, Competitors.end()) << "a car with a stop and a fuel economy";
  counted->LapTimes.last().FuelUsed = -1;
  menuItem("mnuRecalculate")->trigger();
  const QList<TLapTimes>& laps = counted->LapTimes;
  EXPECT_GT(laps.last().FuelUsed, laps.at(laps.size() - 2).FuelUsed) << "the last lap burns on from the one before";
}

}  // namespace
}  // namespace tarvik
