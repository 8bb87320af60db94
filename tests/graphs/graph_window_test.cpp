// The graph window over a race under way: both charts for three cars on screen (screenshots saved),
// the chart picture, printing to PDF, the value table file and a failing refresh.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPrinter>
#include <QRegularExpression>
#include <QXYSeries>

#include "artifacts.h"
#include "graph_race_fixture.h"
#include "graphs/chart_view.h"
#include "graphs/graph_analysis_form.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"
#include "shown_line.h"

namespace tarvik {
namespace {

// Every test starts with a shown window over a race that is already decoded, so a test only has to
// choose a chart and look at the result. The window reads shared program state, such as the
// competitors, the palette and the decimal separator, so that state is set up before the window
// and outlives it.
class GraphWindowTest : public GraphRaceTest {
 protected:
  void SetUp() override {
    GraphRaceTest::SetUp();
    InstallDialogs(&dialogs_);
    DecodeRace(6, 12, 0.7);
    CarPalette = {0x0000C0, 0x00A000, 0xC00000, 0x0080FF, 0x800080, 0x808000};  // as the program loads it
    // The car numbers can only be taken once the race is decoded.
    cars_ = FirstCars(3);
    window_ = std::make_unique<TfrmGraphAnalysis>();
    window_->resize(760, 520);
    window_->show();
  }
  void TearDown() override {
    // The window goes first, while the dialogs and the race data it was built over still exist.
    window_.reset();
    InstallDialogs(nullptr);
    // Some tests switch the separator to a comma; it is shared by the whole process and would
    // carry over into later tests.
    ResetDecimalSeparator();
    GraphRaceTest::TearDown();
  }
  // Chooses the chart type (and its extra items) for the three cars, as the menu clicks do.
  void Choose(std::initializer_list<const char*> items) {
    window_->Graph.Options.Check(QStringLiteral("mnuCustomCarList"));
    window_->Graph.CarList = cars_;
    for (const char* item : items) window_->Graph.Options.Check(QLatin1String(item));
    // The first item has to be the chart type, as it alone goes through the menu handler; the
    // others are only checked. The list must not be empty, since its first element is read
    // unconditionally.
    window_->toggleChartMenuItem(QLatin1String(*items.begin()));
    QApplication::processEvents();
  }
  // Every model series is on screen with its points.
  void ExpectShown() {
    const ChartModel& chart = window_->Graph.Chart;
    // A failed ASSERT leaves only this helper, not the calling test, but it keeps the loop from
    // indexing series that are not there.
    ASSERT_EQ(chart.Series.size(), 3);
    for (int i = 0; i < 3; ++i) {
      ASSERT_NE(window_->dbcLapTimes->SeriesAt(i), nullptr);
      EXPECT_GT(chart.Series.at(i).Points.size(), 2);
      EXPECT_EQ(window_->dbcLapTimes->LineAt(i), test::ShownLine(chart.Series.at(i).Points));
    }
  }

  ScriptedDialogs dialogs_;
  QStringList cars_;
  std::unique_ptr<TfrmGraphAnalysis> window_;
};

TEST_F(GraphWindowTest, BothChartsForThreeCarsDuringARace) {
  Choose({"mnuGapAnalysis", "mnuvsCurrentLeader"});
  EXPECT_EQ(window_->Graph.Chart.Title, "Gap Analysis vs. Current Leader");
  ExpectShown();
  EXPECT_FALSE(test::SaveArtifact(window_->grab().toImage(), "graph_gap_analysis").isEmpty());

  Choose({"mnuLapTimeAnalysis"});
  EXPECT_EQ(window_->Graph.Chart.Title, "Lap Times (s)");
  ExpectShown();
  EXPECT_FALSE(test::SaveArtifact(window_->grab().toImage(), "graph_laptime_analysis").isEmpty());

  // The next completed laps redraw it through the frame's refresh.
  EXPECT_TRUE(window_->Follows(DataChange::Laps));
  // Set back to one lap, the car's line must shrink from the three or more points just checked to
  // a single one, so a line left undrawn cannot pass.
  Competitors[FindCompetitor(cars_.at(0))].Laps = 1;
  window_->RefreshAfterChange(DataChange::Laps);
  EXPECT_EQ(window_->dbcLapTimes->LineAt(0).size(), 1);
}

// The axes write their numbers with the program's decimal separator, as every other shown number does:
// the gap chart's axis set to 1 to 3 s in half seconds.
TEST_F(GraphWindowTest, AxisLabelsWriteTheProgramsDecimalSeparator) {
  SetDecimalSeparator(u',');
  // The window from SetUp was built under the default separator, so a new one replaces it after
  // the switch.
  window_ = std::make_unique<TfrmGraphAnalysis>();
  window_->resize(760, 520);
  window_->show();
  Choose({"mnuGapAnalysis", "mnuvsCurrentLeader"});
  // A copy, so the axis changes reach the view without altering the window's own model.
  ChartModel chart = window_->Graph.Chart;
  chart.LeftAxis.SetMinimum(1);
  chart.LeftAxis.SetMaximum(3);
  chart.LeftAxis.Increment = 0.5;
  window_->dbcLapTimes->Show(chart);
  QApplication::processEvents();
  window_->dbcLapTimes->grab();  // the axes laid out anew
  QStringList numbers;
  for (const QGraphicsItem* item : window_->dbcLapTimes->scene()->items()) {
    const auto* label = dynamic_cast<const QGraphicsTextItem*>(item);
    // Both separators are accepted here, so that a label wrongly written as "1.5" is collected and
    // fails below; titles and other texts are passed over.
    if (label && label->toPlainText().contains(QRegularExpression("^-?\\d+([.,]\\d+)?$")))
      numbers << label->toPlainText();
  }
  EXPECT_TRUE(numbers.filter(QStringLiteral(".")).isEmpty()) << numbers.join(u' ').toStdString();
  // Steps of 0.5 from 1 to 3 give 1, 1.5, 2, 2.5 and 3, so "1,5" must appear. This also keeps the
  // check above from passing on an empty list.
  EXPECT_TRUE(numbers.contains(QStringLiteral("1,5"))) << numbers.join(u' ').toStdString();
}

TEST_F(GraphWindowTest, PictureAndPrintToPdfReadBack) {
  Choose({"mnuLapTimeAnalysis"});
  window_->CopyImageToClipboard1Click();
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  // Widget sizes are in logical pixels and the picture is in device pixels: at a ratio of 2, a 700
  // x 400 chart gives 1400 x 800.
  EXPECT_EQ(copied.size(), window_->dbcLapTimes->size() * window_->dbcLapTimes->devicePixelRatio());
  const QString picture = dir_.filePath("chart.png");
  ASSERT_TRUE(copied.save(picture));
  const QImage read(picture);
  EXPECT_EQ(read.size(), copied.size());
  QSet<QRgb> colours;
  // Every seventh pixel of the middle row is enough: a blank page would yield a single colour.
  for (int x = 0; x < read.width(); x += 7) colours.insert(read.pixel(x, read.height() / 2));
  EXPECT_GT(colours.size(), 2) << "the picture holds the chart, not a blank page";

  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = dir_.filePath("chart.pdf");
  printer.setOutputFileName(pdf);
  window_->PrintChart(printer);
  // The printer is still in scope, so the file is complete only if PrintChart has ended its
  // painting.
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.startsWith("%PDF-"));
  EXPECT_GT(text.size(), 2000);
  EXPECT_TRUE(text.contains("/Type /Page")) << "one printed page";
}

TEST_F(GraphWindowTest, TheValueTableHasOneRowPerLapAlsoOnATimeAxis) {
  // The name holds both a quote and a comma, so its header field must be quoted and the inner
  // quote doubled. It is set before the chart is chosen, as the series names are built from it.
  Competitors[FindCompetitor(cars_.at(1))].LastName = QStringLiteral("O\"Neil, Jr");
  SetDecimalSeparator(u',');
  Choose({"mnuLapTimeAnalysis", "mnuvsTimeOfDay", "mnuChartDriverName"});
  const QString path = dir_.filePath("values.csv");
  // Queued beforehand, as SaveCSV asks for the file name while it runs.
  dialogs_.QueueFileName(path);
  window_->SaveCSV();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  // Skipping empty parts drops the piece after the final line break, so the list holds just the
  // header and the rows.
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_FALSE(lines.isEmpty());
  EXPECT_TRUE(lines.first().contains("\"" + cars_.at(1) + "-O\"\"Neil, Jr\","))
      << lines.first().toStdString();
  int laps = 0;
  // The car with the most laps sets the row count: with 9, 9 and 8 laps the file has 10 lines.
  for (const QString& number : cars_) laps = std::max(laps, Competitors.at(FindCompetitor(number)).Laps);
  EXPECT_EQ(lines.size(), 1 + laps) << "a header and one row per lap";
  for (int row = 1; row < lines.size(); ++row) {
    EXPECT_TRUE(lines.at(row).startsWith(QString::number(row) + u',')) << lines.at(row).toStdString();
    EXPECT_FALSE(lines.at(row).contains(u';'));
  }
  const QString lap1 = lines.at(1);
  EXPECT_TRUE(lap1.contains(u'.')) << "\".\" decimals whatever the program's separator: "
                                   << lap1.toStdString();
  // Four commas make five fields; a value written with a decimal comma would raise the count.
  EXPECT_EQ(lap1.count(u','), 4) << lap1.toStdString();
}

TEST_F(GraphWindowTest, AFailingBuilderShowsItsErrorAndLeavesTheChartLive) {
  Choose({"mnuLapTimeAnalysis"});
  window_->Graph.Options.Check(QStringLiteral("mnuByDriver"));  // checked by a restored layout
  // This refresh succeeds with the database open, which ties the later error to closing it.
  window_->RefreshChart(QString());
  ASSERT_FALSE(window_->windowTitle().contains("Error"));
  CloseSessionDatabase();
  window_->RefreshChart(QString());
  EXPECT_TRUE(window_->windowTitle().contains("Error in RefreshChart: "))
      << window_->windowTitle().toStdString();
  // A widget whose updates stay disabled no longer paints, so the failing path has to enable them
  // again too.
  EXPECT_TRUE(window_->dbcLapTimes->updatesEnabled());
  // The database stays closed from here on: without this item the chart builds without it, and the
  // successful refresh clears the error from the title.
  window_->Graph.Options.Uncheck(QStringLiteral("mnuByDriver"));
  window_->RefreshChart(QString());
  EXPECT_FALSE(window_->windowTitle().contains("Error"));
  ExpectShown();
}

}  // namespace
}  // namespace tarvik
