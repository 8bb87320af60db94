// The lap chart, the lap chart graph, the running order and the pit stop analysis during a simulated
// race fed through the main window's input path: the windows follow the drains as the main window
// refreshes them, and each leaves a screenshot; their Print, Save CSV, Copy and font commands print,
// write and copy what the grid holds.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QXYSeries>

#include "artifacts.h"
#include "common/application_title.h"
#include "common/install_location.h"
#include "common/widgets/grid_clipboard.h"
#include "common/widgets/grid_csv.h"
#include "common/widgets/grid_printing.h"
#include "fed_race_window_test.h"
#include "feed_simulator.h"
#include "graphs/chart_refresh.h"
#include "graphs/chart_view.h"
#include "graphs/graph_analysis_form.h"
#include "graphs/lap_chart_form.h"
#include "graphs/lap_chart_graph_form.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "pdf_text.h"
#include "platform/dialogs.h"
#include "shell/input_buffer.h"
#include "shell/input_dispatcher.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "shown_line.h"
#include "shown_table_line.h"
#include "strategy/pit_stop_analysis_form.h"
#include "strategy/running_order_form.h"
#include "test_startup_environment.h"

namespace tarvik {
namespace {

class RaceWindowsTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 23;
    options.cars = 10;
    options.laps = 14;
    options.pitEvery = 5;
    options.yellowFlags = 1;
    StartRace(options, QSize(1000, 620));
  }
  QString Shot(QWidget& window) {
    window.resize(900, 520);
    QApplication::processEvents();
    return test::SaveArtifact(window.grab().toImage(), window.objectName());
  }

  // The lines the Save CSV command wrote, after its save dialog asked as the program's CSV dialogs do.
  QStringList Saved(QAction* save) {
    dialogs_.QueueFileName(dir_.filePath("saved"));
    save->trigger();
    const ScriptedDialogs::Call& asked = dialogs_.Calls().last();
    EXPECT_EQ(asked.file.title, "Save CSV");
    EXPECT_EQ(asked.file.filter, "CSV|*.csv|All Files|*.*");
    QFile file(dir_.filePath("saved.csv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
  }
  // The font command applied the font chosen in the font dialog.
  void ExpectFontChosen(QAction* setFont, const QWidget& grid) {
    QFont chosen = grid.font();
    chosen.setPointSize(chosen.pointSize() + 5);
    dialogs_.QueueFont(chosen);
    setFont->trigger();
    EXPECT_EQ(grid.font().pointSize(), chosen.pointSize());
    const int size = grid.font().pointSize();
    dialogs_.QueueFont(std::nullopt);
    setFont->trigger();
    EXPECT_EQ(grid.font().pointSize(), size) << "a cancelled font dialog changes nothing";
  }
};

TEST_F(RaceWindowsTest, TheLapChartFollowsTheRaceLapByLap) {
  form_->togglePopUps(form_->Item("mnuLapChart"));
  TfrmLapChart& chart = *Forms.frmLapChart;
  ASSERT_TRUE(chart.isVisible());
  FeedAll();
  const GridCells& cells = chart.sgdResults->Cells();
  for (int lap = 1; lap < race_.lapOrders.size(); ++lap) {
    for (int place = 1; place <= race_.lapOrders[lap].size(); ++place) {
      ASSERT_EQ(chart.Chart().CellAt(lap + 1, place).Number,
                QString::fromLatin1(race_.lapOrders[lap][place - 1]))
          << "lap " << lap << " place " << place;
    }
  }
  EXPECT_EQ(cells.Cell(1 + 1, 0), "1");
  EXPECT_TRUE(chart.windowTitle().startsWith("Lap Chart [")) << chart.windowTitle().toStdString();

  chart.sgdResults->setCurrentIndex(chart.sgdResults->model()->index(2, 6));
  EXPECT_EQ(chart.labNr->text(), QString::fromLatin1(race_.lapOrders[5][2]));
  EXPECT_EQ(chart.labCarInFront->text(), QString::fromLatin1(race_.lapOrders[5][1]));
  EXPECT_FALSE(Shot(chart).isEmpty());
}

TEST_F(RaceWindowsTest, TheLapChartGraphAddsTheDrainsLapsAtTheDisplayTick) {
  form_->mnuLapGraphClick(nullptr);
  TfrmLapChartGraph& graph = *Forms.frmLapChartGraph;
  ASSERT_TRUE(graph.isVisible());
  qsizetype half = race_.events.size() / 2;
  FeedUpTo(half);
  // Mid-lap the live running order still holds a car at its old place as well as its new one, and
  // misses the car it passed: every car placed on a lap is charted all the same.
  graph.AddAllCars();
  ASSERT_EQ(graph.Data().Chart().Series.size(), 10);
  const double before = graph.Data().Chart().Series[0].Points.last().X;
  FeedAll();
  EXPECT_EQ(graph.Data().Chart().Series[0].Points.last().X, before) << "the drains only mark the graph";
  DisplayTick();
  EXPECT_GT(graph.Data().Chart().Series[0].Points.last().X, before) << "the tick brought the new laps";
  // The chart shows every line's points as the data holds them after the drains' partial updates.
  for (int series = 0; series < graph.Data().Chart().Series.size(); ++series) {
    EXPECT_EQ(graph.DBChart->LineAt(series), test::ShownLine(graph.Data().Chart().Series[series].Points))
        << "series " << series;
  }

  graph.mnuCopyToClipboard->trigger();
  QHash<int, QStringList> rows;  // lap -> the line's cells
  for (const QString& line : QApplication::clipboard()->text().split(u'\r', Qt::SkipEmptyParts).mid(1)) {
    const QStringList cells = line.split(u'\t');
    rows.insert(cells[0].toInt(), cells);
  }
  const QString number = graph.Data().Chart().Series[0].Name.mid(4);
  for (const ChartPoint& point : graph.Data().Chart().Series[0].Points) {
    const int lap = static_cast<int>(point.X);
    ASSERT_TRUE(rows.contains(lap)) << "lap " << lap;
    EXPECT_EQ(rows[lap][1].toDouble(), race_.lapOrders[lap].indexOf(number.toLatin1()) + 1) << "lap " << lap;
  }

  // Printed: the chart under the header line, and the header line again as the footer.
  const QString printed = Printed(graph.mnuPrint);
  EXPECT_EQ(printed.count(QString::fromUtf8(kApplicationTitle) + " - "), 2) << printed.toStdString();
  EXPECT_FALSE(Shot(graph).isEmpty());
}

// The gap chart of every car, refreshed once at the tick after several drains with laps, holds what a
// chart built from scratch then holds, and shows it.
TEST_F(RaceWindowsTest, TheGapChartFollowsTheDrainsOncePerDisplayTick) {
  const auto pointsOf = [](const ChartModel& chart) {
    QList<QList<ChartPoint>> points;
    for (const ChartSeries& series : chart.Series) points.append(series.Points);
    return points;
  };
  FeedUpTo(race_.events.size() / 2);
  TfrmGraphAnalysis& window = *Forms.frmGraphAnalysis;
  window.show();
  window.ClickItem("mnuGapAnalysis");
  window.ClickItem("mnuSelectAllCars");
  const ChartModel ticked = window.Graph.Chart;
  ASSERT_EQ(ticked.Series.size(), 10);
  const int32_t leaderLaps = LiveRunningOrder.at(1).Value;
  FeedUpTo(race_.events.size() * 3 / 4);
  ASSERT_GT(LiveRunningOrder.at(1).Value, leaderLaps + 1) << "several drains with laps";
  EXPECT_EQ(pointsOf(window.Graph.Chart), pointsOf(ticked)) << "the drains only mark the graph";
  DisplayTick();

  GraphAnalysis rebuilt;
  rebuilt.Options.Check("mnuGapAnalysis");
  rebuilt.Options.Check("mnuSelectAllCars");
  RefreshChart(rebuilt, std::nullopt);
  ASSERT_EQ(window.Graph.Chart.Series.size(), rebuilt.Chart.Series.size());
  for (int series = 0; series < rebuilt.Chart.Series.size(); ++series) {
    const QList<ChartPoint>& points = window.Graph.Chart.Series.at(series).Points;
    EXPECT_GT(points.size(), ticked.Series.at(series).Points.size()) << series;
    EXPECT_EQ(points, rebuilt.Chart.Series.at(series).Points) << series;
    EXPECT_EQ(window.dbcLapTimes->LineAt(series), test::ShownLine(points)) << series;
  }
}

TEST_F(RaceWindowsTest, TheRunningOrderFollowsCrossingsAndPitInLines) {
  form_->togglePopUps(form_->Item("mnuRunningOrder"));
  TfrmRunningOrder& order = *Forms.frmRunningOrder;
  ASSERT_TRUE(order.isVisible());
  FeedUpTo(race_.events.size() / 2);
  ASSERT_GT(order.Order.RunningOrderRows.size(), 5);
  // Started by hand, the line order follows the pit-in crossings the dispatcher reports.
  order.Order.LineOrder = {TRunningOrderDetail{}};
  for (qsizetype row = 1; row < order.Order.RunningOrderRows.size(); ++row) {
    order.Order.LineOrder.append({.Number = order.Order.RunningOrderRows[row].Number});
  }
  const TRunningOrderArray started = order.Order.LineOrder;
  FeedAll();
  EXPECT_NE(order.Order.LineOrder, started) << "cars that crossed the pit-in line moved";

  for (qsizetype row = 1; row < order.Order.RunningOrderRows.size(); ++row) {
    const QString& number = order.Order.RunningOrderRows[row].Number;
    EXPECT_EQ(order.Grid.CellAt(order.sgdResults->Cells().FindColumn("Nr"), row).Value, number);
  }
  EXPECT_FALSE(Shot(order).isEmpty());
}

TEST_F(RaceWindowsTest, ThePitStopAnalysisListsEveryStopOfTheCarsShown) {
  FeedAll();
  form_->togglePopUps(form_->Item("mnuPitStopAnalysis"));
  TfrmPitStopAnalysis& stops = *Forms.frmPitStopAnalysis;
  ASSERT_TRUE(stops.isVisible());
  EXPECT_EQ(stops.PitStopTable()->RowCount(), 0) << "no car checked";
  stops.mnuShowAllCars->trigger();
  int expected = 0;
  for (const FeedSimStanding& standing : race_.standings) expected += standing.pitStops;
  ASSERT_GT(expected, 0);
  EXPECT_GE(stops.PitStopTable()->RowCount(), expected);
  EXPECT_EQ(stops.dbgResults->model()->rowCount(), stops.PitStopTable()->RecordCount());

  // A filter that cannot be read is refused; one that can is applied to the table's columns.
  dialogs_.QueueInput("Flag='Y' OR (Lap>");
  stops.mnuCustomFilter->trigger();
  ASSERT_FALSE(dialogs_.Texts().isEmpty());
  EXPECT_TRUE(dialogs_.Texts().last().contains("cannot be used")) << dialogs_.Texts().join('|').toStdString();
  EXPECT_EQ(stops.CustomFilter, "");
  EXPECT_GE(stops.PitStopTable()->RecordCount(), expected);
  stops.mnuCustomFilter->trigger();
  dialogs_.QueueInput("Lap>100 OR Stop<0");
  stops.mnuCustomFilter->trigger();
  EXPECT_EQ(stops.CustomFilter, "Lap>100 OR Stop<0");
  EXPECT_EQ(stops.PitStopTable()->RecordCount(), 0);
  stops.mnuCustomFilter->trigger();
  EXPECT_GE(stops.PitStopTable()->RecordCount(), expected);

  // Deleting empty stops asks first; a refusal keeps every stop of the model.
  qsizetype modelStops = 0;
  for (const TCompetitorInfo& car : Competitors) modelStops += car.PitStopTimes.size();
  dialogs_.QueueAnswer(NoAnswerButton);
  stops.mnuDeleteEmptyPitStops->trigger();
  qsizetype after = 0;
  for (const TCompetitorInfo& car : Competitors) after += car.PitStopTimes.size();
  EXPECT_EQ(after, modelStops);
  EXPECT_FALSE(Shot(stops).isEmpty());
}

TEST_F(RaceWindowsTest, TheLapChartPrintsSavesAndCopiesItsGrid) {
  form_->togglePopUps(form_->Item("mnuLapChart"));
  TfrmLapChart& chart = *Forms.frmLapChart;
  FeedAll();
  LiveSessionInfo.EventName = "Autumn 500";
  LiveSessionInfo.TrackName = "Ridge";
  const StringGrid& grid = *chart.sgdResults;
  const QList<int> widths = GridColumnWidths(grid);

  chart.mnuCopytoClipboard->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), GridClipboardText(grid.Cells(), widths, false, "\t"));
  EXPECT_EQ(QApplication::clipboard()->text().count(u'\r'), grid.RowCount() - 1);

  const QStringList lines = Saved(chart.mnuSaveCSV);
  EXPECT_EQ(lines, GridCsvLines(grid.Cells(), widths));
  EXPECT_EQ(lines.size(), grid.RowCount());

  const QString printed = Printed(chart.mnuPrint);
  EXPECT_TRUE(printed.contains(chart.windowTitle() + " Autumn 500-Ridge (Printed at:"))
      << printed.toStdString();
  EXPECT_TRUE(printed.contains(QString::fromLatin1(race_.lapOrders[1][0])));

  ExpectFontChosen(chart.mnuSetFont, grid);
  EXPECT_EQ(grid.DefaultRowHeight(), grid.fontMetrics().height() + 2);
}

TEST_F(RaceWindowsTest, TheRunningOrderPrintsSavesAndCopiesItsGrid) {
  form_->togglePopUps(form_->Item("mnuRunningOrder"));
  TfrmRunningOrder& order = *Forms.frmRunningOrder;
  FeedAll();
  const StringGrid& grid = *order.sgdResults;
  const QList<int> widths = GridColumnWidths(grid);
  ASSERT_GT(grid.RowCount(), 5);

  // What is copied and saved is what the grid shows: values without their colour letters.
  const GridCells shown = order.ShownCells();
  order.mnuCopyDatatoClipboard->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), GridClipboardText(shown, widths, false, "\t"));

  EXPECT_EQ(Saved(order.mnuSaveCSV), GridCsvLines(shown, widths));

  const QString printed = Printed(order.mnuPrint);
  EXPECT_TRUE(printed.contains("(Printed at:")) << printed.toStdString();
  for (int row = 1; row < grid.RowCount(); ++row)
    EXPECT_TRUE(printed.contains(order.Order.RunningOrderRows[row].Number)) << "row " << row;

  ExpectFontChosen(order.mnuFont, grid);
}

TEST_F(RaceWindowsTest, ThePitStopAnalysisPrintsSavesAndCopiesItsTable) {
  FeedAll();
  form_->togglePopUps(form_->Item("mnuPitStopAnalysis"));
  TfrmPitStopAnalysis& stops = *Forms.frmPitStopAnalysis;
  stops.mnuShowAllCars->trigger();
  const MemTable& table = *stops.PitStopTable();
  ASSERT_GT(table.RecordCount(), 0);

  stops.mnuCopyToClipboard->trigger();
  const QStringList copied = QApplication::clipboard()->text().split("\r\n");
  EXPECT_EQ(copied.size(), table.RecordCount() + 1);
  ASSERT_FALSE(copied.isEmpty());
  EXPECT_TRUE(copied.first().contains("Lap")) << copied.first().toStdString();

  // The file as the grid shows the table: its titles over its shown columns, each record's texts.
  const QTableView& grid = *stops.dbgResults;
  const QStringList saved = Saved(stops.mnuSaveCSV);
  ASSERT_EQ(saved.size(), table.RecordCount() + 1);
  for (int row = -1; row < table.RecordCount(); ++row)
    EXPECT_EQ(saved[row + 1], test::ShownTableLine(grid, row)) << row;

  const QString printed = Printed(stops.mnuPrint);
  // The caption (which ends in a blank) and the session under the header line.
  EXPECT_TRUE(printed.contains(stops.windowTitle().trimmed() + " " + LiveSessionInfo.EventName))
      << printed.left(400).toStdString();
  EXPECT_TRUE(printed.contains("(Printed at:"));
  EXPECT_EQ(printed.count(QString::fromUtf8(kApplicationTitle) + " - "), 2 * test::PdfPageCount(printed));

  ExpectFontChosen(stops.mnuSetFont, *stops.dbgResults);
}

// "Save Settings" keeps the window's place and size, "Load Settings" brings them back.
TEST_F(RaceWindowsTest, TheLapChartGraphSavesItsSettingsAndLoadsThemBack) {
  form_->mnuLapGraphClick(nullptr);
  TfrmLapChartGraph& graph = *Forms.frmLapChartGraph;
  ASSERT_TRUE(graph.isVisible());
  if (graph.Docked()) graph.Undock();
  graph.setGeometry(QRect(120, 90, 640, 360));
  const QRect saved = graph.geometry();
  graph.mnuSaveChartSettings->trigger();
  graph.setGeometry(QRect(200, 150, 420, 300));
  graph.mnuLoadChartSettings->trigger();
  EXPECT_EQ(graph.geometry().size(), saved.size());
  EXPECT_EQ(graph.geometry().topLeft(), saved.topLeft());
  EXPECT_TRUE(graph.isVisible());
}

}  // namespace
}  // namespace tarvik
