// The line chart as a race engineer uses it during a race fed through the main window, opened with
// "Line Chart" and following the crossings while "Update LineChart" is checked: only the track's own
// lines have columns (the pit lane's lines and aliases are hidden), the first laps carry their time of
// day, the block titles and the index's times are whole on screen, every text is readable in both
// themes (screenshots), a second session on the same connection starts the chart again, and "Close"
// closes the window.
#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

#include "artifacts.h"
#include "common/colours.h"
#include "fed_race_window_test.h"
#include "graphs/graph_analysis_form.h"
#include "graphs/line_chart_form.h"
#include "grids/results_row_builder.h"
#include "grids/results_selection.h"
#include "grids/session_results_grid.h"
#include "grid_mouse.h"
#include "model/class_side_files.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "text_contrast.h"

namespace tarvik {
namespace {

class LineChartUseTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 3;
    options.cars = 6;
    options.laps = 6;
    options.pitEvery = 3;
    StartRace(options, QSize(1280, 800));
    Item("mnuUpdateLineChart")->setChecked(true);
    Item("mnuLineChart")->trigger();
    ASSERT_FALSE(Forms.frmLineChart.isNull());
    Chart().resize(1000, 420);
  }
  TfrmLineChart& Chart() const { return *Forms.frmLineChart; }
  // Feeds up to the event, then the main window's refresh after the crossings.
  void FeedAndRefresh(qsizetype end) {
    FeedUpTo(end);
    form_->RefreshCrossingPopups(0);
    QApplication::processEvents();
  }
  // The time of day, in seconds, the simulator sent with the first crossing of the session.
  double FirstCrossingTimeOfDay() const {
    return race_.record.crossings.first().timeOfDay / 1000.0 / LiveSessionInfo.TimeFactor;
  }
};

TEST_F(LineChartUseTest, TheTracksOwnLinesWithTheirTimesOfDayReadableAndWhole) {
  FeedAndRefresh(race_.events.size() * 2 / 3);
  StringGrid& grid = *Chart().sgdResults;
  const int lines = int(TrackData.TimeLines.size());
  ASSERT_GT(grid.ColCount(), 2 * lines);
  int hidden = 0;
  for (int col = 1; col < grid.ColCount(); ++col) {
    const TTimeLine& line = TrackData.TimeLines.at((col - 1) % lines);
    const bool pitLane = line.Name == PitInLine || line.Name == PitOutLine;
    EXPECT_EQ(grid.ColWidth(col) == 0, pitLane) << line.Name.toStdString() << " in column " << col;
    hidden += grid.ColWidth(col) == 0;
  }
  EXPECT_GT(hidden, 0);

  // The first laps carry the time of day the race ran at, not the time since its start.
  int block = 0;
  while (block < LapDetails.size() && Chart().Chart().BlockTime(block).isEmpty()) ++block;
  const QString firstTime = Chart().Chart().BlockTime(block);
  const QTime shown = QTime::fromString(firstTime, "hh:mm:ss");
  ASSERT_TRUE(shown.isValid()) << firstTime.toStdString();
  const double after = shown.msecsSinceStartOfDay() / 1000.0 - FirstCrossingTimeOfDay();
  EXPECT_GE(after, -2) << firstTime.toStdString();
  EXPECT_LT(after, 300) << firstTime.toStdString();

  // A block's title lies whole over its columns; the index shows its time column whole.
  const QString title = Chart().Chart().CellText(block * lines + 1, 0);
  ASSERT_FALSE(title.isEmpty());
  int blockWidth = 0;
  for (int col = block * lines + 1; col <= (block + 1) * lines; ++col) blockWidth += grid.ColWidth(col);
  EXPECT_LT(QFontMetrics(grid.font()).horizontalAdvance(title) + 4, blockWidth) << title.toStdString();
  StringGrid& index = *Chart().sgdIndex;
  EXPECT_GE(index.viewport()->width() + index.verticalHeader()->width(),
            index.ColWidth(0) + index.ColWidth(1));
  EXPECT_LE(QFontMetrics(index.font()).horizontalAdvance(firstTime) + 4, index.ColWidth(1));

  for (const bool dark : {true, false}) {
    if (form_->mnuDarkTheme->isChecked() != dark) form_->mnuDarkTheme->trigger();
    for (QWidget* shown :
         {static_cast<QWidget*>(&grid), static_cast<QWidget*>(&index), Chart().pnlCrossingDetails})
      shown->setFont(test::Unsmoothed(shown->font()));
    QApplication::processEvents();
    const QImage picture = Chart().grab().toImage();
    test::SaveArtifact(picture, dark ? "TfrmLineChart_dark" : "TfrmLineChart_light");
    QList<QRect> texts;
    for (StringGrid* shownGrid : {&grid, &index}) {
      const QPoint origin = shownGrid->mapTo(&Chart(), QPoint(0, 0));
      const QRect onScreen = shownGrid->rect().translated(origin);
      for (int row = 0; row < std::min(shownGrid->RowCount(), 10); ++row) {
        for (int col = 0; col < shownGrid->ColCount(); ++col) {
          const QRect cell =
              shownGrid->CellRect(col, row).translated(origin).adjusted(1, 1, -1, -1).intersected(onScreen);
          if (cell.width() >= 6 && cell.height() >= 6) texts << cell;
        }
      }
    }
    for (const QLabel* label : Chart().pnlCrossingDetails->findChildren<QLabel*>())
      if (!label->text().isEmpty()) texts << QRect(label->mapTo(&Chart(), QPoint(0, 0)), label->size());
    int measured = 0;
    for (const QRect& area : texts) {
      const auto contrast = test::MeasureTextContrast(picture, area);
      if (!contrast) continue;
      ++measured;
      EXPECT_GE(contrast->ratio, kReadableContrastRatio)
          << (dark ? "dark " : "light ") << area.x() << "," << area.y() << " " << std::hex << contrast->text
          << " on " << contrast->background;
    }
    EXPECT_GT(measured, 40);
    // The title of a block on screen runs on over the block's next column (the top row is the grid's
    // header).
    int titled = 0;
    const QHeaderView& header = *grid.horizontalHeader();
    for (int col = 1; col < grid.ColCount(); ++col) {
      if (Chart().Chart().CellText(col, 0).isEmpty()) continue;
      int next = col + 1;
      while (next < grid.ColCount() && grid.ColWidth(next) == 0) ++next;
      const int x = header.sectionViewportPosition(next);
      if (next >= grid.ColCount() || x < 0 || x + grid.ColWidth(next) > header.viewport()->width()) continue;
      ++titled;
      const QRect over(header.viewport()->mapTo(&Chart(), QPoint(x, 0)),
                       QSize(grid.ColWidth(next), header.height()));
      EXPECT_TRUE(test::MeasureTextContrast(picture, over.adjusted(1, 1, -1, -1)))
          << "title of column " << col;
    }
    EXPECT_GT(titled, 0);
  }

  Chart().mnuClose->trigger();
  EXPECT_FALSE(Chart().isVisible());
}

TEST_F(LineChartUseTest, ASecondSessionOnTheConnectionStartsTheChartAgain) {
  FeedAndRefresh(race_.events.size());
  ASSERT_GT(LapDetails.size(), 3);
  FeedSimOptions next;
  next.seed = 4;
  next.cars = 5;
  next.laps = 2;
  next.runId = 2;
  const FeedSimSession second = FeedSimulator(next).Generate();
  for (qsizetype i = 0; i < second.events.size(); ++i) {
    AppendInput(second.events.at(i).line);
    if (i % 50 == 49) form_->ProcessInputTimer();
  }
  form_->ProcessInputTimer();
  form_->RefreshCrossingPopups(0);
  QApplication::processEvents();
  ASSERT_FALSE(LapDetails.isEmpty());
  EXPECT_LE(LapDetails.size(), 4) << "the blocks of the second session only";
  QSet<QString> numbers;
  for (const TLapDetails& block : LapDetails)
    for (const TLineCrossings& line : block.LineCrossings)
      for (const TCrossingInfo& crossing : line.Crossings) numbers.insert(crossing.Number);
  QSet<QString> entered;
  for (const FeedEntry& entry : second.record.entries) entered.insert(QString::fromLatin1(entry.number));
  EXPECT_TRUE(entered.contains(numbers)) << "no car of the first session";
}

// "Save CSV" and "Print" of the chart's popup menu put out the crossings the grid shows.
TEST_F(LineChartUseTest, SaveCsvAndPrintPutOutTheCrossingsShown) {
  FeedAndRefresh(race_.events.size() / 2);
  const LineChart& chart = Chart().Chart();
  QString crossing;
  for (int col = 1; col < chart.ColumnCount() && crossing.isEmpty(); ++col)
    if (Chart().sgdResults->ColWidth(col) > 0) crossing = chart.CellText(col, 2);
  ASSERT_FALSE(crossing.isEmpty());
  const QString csv = dir_.filePath("line_chart.csv");
  dialogs_.QueueFileName(csv);
  Chart().mnuSaveCSV->trigger();
  QFile saved(csv);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << "the file chosen is written";
  const QString text = QString::fromUtf8(saved.readAll());
  EXPECT_TRUE(text.contains(crossing)) << crossing.toStdString();
  EXPECT_TRUE(text.contains(chart.CellText(1, 1))) << "the lines' names";
  EXPECT_TRUE(Printed(Chart().mnuPrint).contains(crossing));
}

// The colour a few pixels inside the right edge of a cell (the car number is left-aligned).
TColor CellColour(StringGrid& grid, int col, int row) {
  const QImage picture = grid.grab().toImage();
  const QRect cell = grid.CellRect(col, row);
  return QColorToColor(picture.pixelColor(cell.right() - 3, cell.center().y()));
}

// The options of the chart's popup menu as the engineer follows a car through the crossings: class
// colours, a car highlighted by number and under the mouse, a right-clicked car added to the lap time
// chart, and "Lock Top" keeping the floating window in front of the others.
TEST_F(LineChartUseTest, ThePopupMenuColoursHighlightsAddsToTheLapTimeChartAndLocksTheWindowOnTop) {
  FeedAndRefresh(race_.events.size() * 2 / 3);
  StringGrid& grid = *Chart().sgdResults;
  const LineChart& chart = Chart().Chart();
  // The first three places of the first shown column, each a different car.
  int col = 1;
  while (col < grid.ColCount() && (grid.ColWidth(col) == 0 || chart.CarAt(col, 4).isEmpty())) ++col;
  ASSERT_LT(col, grid.ColCount());
  grid.horizontalScrollBar()->setValue(0);
  QApplication::processEvents();
  const QString first = chart.CarAt(col, 2), second = chart.CarAt(col, 3), third = chart.CarAt(col, 4);
  const int32_t slot = FindCompetitor(first);
  ASSERT_GE(slot, 0);
  ASSERT_FALSE(Competitors.at(slot).Class.isEmpty());
  const TColor base = CellColour(grid, col, 2);
  const TColor classColour = 0xF0C080;  // light blue
  ASSERT_NE(base, classColour);
  ASSERT_TRUE(SetClassColor(Competitors.at(slot).Class, classColour));

  Chart().mnuUseClassColors->trigger();
  EXPECT_EQ(CellColour(grid, col, 2), classColour);
  Chart().mnuUseClassColors->trigger();
  EXPECT_EQ(CellColour(grid, col, 2), base) << "unchecked: the grid's own colour";

  dialogs_.QueueInput(second);
  Chart().mnuHighlightCar->trigger();
  EXPECT_EQ(CellColour(grid, col, 3), HighlightColor);
  EXPECT_EQ(CellColour(grid, col, 2), base);

  // The mouse over a crossing highlights its car only while "Highlight MouseOver Car" is checked.
  test::HoverCell(grid, col, 4);
  EXPECT_EQ(Chart().HighlightedCar, second);
  Chart().mnuHighlightMouseOverCar->trigger();
  test::HoverCell(grid, col, 2);
  EXPECT_EQ(Chart().HighlightedCar, first);
  test::HoverCell(grid, col, 4);
  EXPECT_EQ(Chart().HighlightedCar, third);
  EXPECT_EQ(CellColour(grid, col, 4), HighlightColor);
  EXPECT_EQ(CellColour(grid, col, 3), base);
  Chart().mnuUseClassColors->trigger();
  test::SaveArtifact(Chart().grab().toImage(), "TfrmLineChart_highlighted");

  // A right click on a car's crossing, then "Add To LapTime Chart": a new graph draws that car's laps.
  ASSERT_FALSE(Competitors.at(slot).Selected);
  ASSERT_TRUE(form_->UpdateDisplays());  // the results grid shows the cars
  test::ClickCell(grid, col, 2, Qt::NoModifier, Qt::RightButton);
  Chart().mnuAddToLapTimeChart->trigger();
  EXPECT_TRUE(Competitors.at(slot).Selected);
  // The results grid shows the tick at once, as after a click in its CK column.
  const GridCells& results = form_->sgdSessionResults->Cells();
  const int ck = results.FindColumn("CK");
  ASSERT_GE(ck, 0);
  QStringList ticked;
  for (int row = 1; row < results.RowCount(); ++row)
    if (results.Cell(ck, row) == "X") ticked << CarNumberFromCell(results.Cell(CarNumberColumn(results), row));
  EXPECT_EQ(ticked, QStringList{first});
  form_->Item("mnuAddGraph")->trigger();
  ASSERT_FALSE(GraphWindows.isEmpty());
  EXPECT_TRUE(GraphWindows.last()->Graph.CarList.contains(first));
  EXPECT_FALSE(GraphWindows.last()->Graph.CarList.contains(third));

  ASSERT_TRUE(Chart().isWindow());
  EXPECT_TRUE(Chart().windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "locked on top at start";
  Chart().mnuLockTop->trigger();
  EXPECT_FALSE(Chart().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(Chart().isVisible());
  Chart().mnuLockTop->trigger();
  EXPECT_TRUE(Chart().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(Chart().isVisible());
}

}  // namespace
}  // namespace tarvik
