// The table printers on a PDF writer, read back as text: titles and header rows on every page, the
// texts of floats (times, numbers, blanks), hidden columns, and the report page's header and footer.
#include "common/widgets/grid_printing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "common/application_title.h"
#include "model/model_globals.h"
#include "pdf_text.h"

namespace tarvik {
namespace {

class GridPrintingTest : public ::testing::Test {
 protected:
  QString PdfPath() const { return dir_.filePath("print.pdf"); }
  QFont Font() const {
    QFont font = QApplication::font();
    font.setPointSize(10);
    return font;
  }
  QTemporaryDir dir_;
};

MemTable LapTable(int laps) {
  MemTable table;
  table.AddField("Lap", MemFieldType::kInteger);
  table.AddField("Flag", MemFieldType::kString);
  table.AddField("LapTime", MemFieldType::kFloat);
  table.AddField("SpeedTrap", MemFieldType::kFloat);
  table.AddField("ElapsedTime", MemFieldType::kFloat);
  table.AddField("Hidden", MemFieldType::kString);
  for (int lap = 1; lap <= laps; ++lap) {
    const int row = table.AppendRow();
    table.SetValue(row, 0, lap);
    table.SetValue(row, 1, "G");
    table.SetValue(row, 2, lap == 2 ? 0.0 : 83.5);
    table.SetValue(row, 3, 251.25);
    table.SetValue(row, 4, 83.5 * lap);
    table.SetValue(row, 5, "invisible");
  }
  return table;
}

TEST_F(GridPrintingTest, DataGridRowsWithTimesNumbersAndBlanksAndTheHeadOnEveryPage) {
  const MemTable table = LapTable(120);
  DBGridPrint grid;
  grid.Table = &table;
  grid.Font = Font();
  grid.FloatsAsTimes = true;
  grid.Decimals = 3;
  for (int field = 0; field < 6; ++field) grid.Columns.append({field, field == 5 ? 0 : 80});
  {
    QPdfWriter writer(PdfPath());
    QPainter painter(&writer);
    PrintDBGrid(painter, writer, grid, "Lap table", 0);
  }
  const QString text = test::PdfText(PdfPath());
  const int pages = test::PdfPageCount(text);
  EXPECT_GT(pages, 1);
  EXPECT_EQ(text.count("Lap table"), pages);
  EXPECT_EQ(text.count("ElapsedTime"), pages);
  EXPECT_TRUE(text.contains("1:23.500"));       // a lap time with floats as times
  EXPECT_TRUE(text.contains("251.250"));        // a speed stays a number
  EXPECT_TRUE(text.contains("2:47.000"));       // elapsed time of lap 2
  EXPECT_FALSE(text.contains("invisible"));     // a hidden column is not printed
  for (const QString& line : text.split('\n'))  // lap 2's time of 0 is blank
    if (line.contains("2:47.000")) EXPECT_FALSE(line.contains("1:23.500")) << line.toStdString();
}

TEST_F(GridPrintingTest, StringGridUnderTheReportHeaderAndFooter) {
  LiveSessionInfo.EventName = "Night Race";
  LiveSessionInfo.TrackName = "Ring";
  GridCells cells(3, 3);
  const QStringList texts = {"Pos", "Driver", "S1", "1", "Smith", "31.250", "2", "Jones", "31.500"};
  for (int i = 0; i < texts.size(); ++i) cells.SetCell(i % 3, i / 3, texts[i]);
  StringGridPrint grid;
  grid.Cells = &cells;
  grid.ColWidths = {40, 120, 60};
  grid.Font = Font();
  grid.CellColor = [](int, int row) { return row == 0 ? kBlack : kWhite; };
  int below = 0;
  {
    QPdfWriter writer(PdfPath());
    PrintReport(writer, "F1", [&](QPainter& painter, const QString& title, int y) {
      below = PrintStringGrid(painter, writer, grid, title, y);
      EXPECT_GT(below, y);
    });
  }
  const QString text = test::PdfText(PdfPath());
  EXPECT_EQ(test::PdfPageCount(text), 1);
  EXPECT_EQ(text.count(QString::fromUtf8(kApplicationTitle)), 2);  // header and footer
  EXPECT_TRUE(text.contains("F1 Night Race-Ring (Printed at:"));
  for (const QString& cell : texts) EXPECT_TRUE(text.contains(cell)) << cell.toStdString();
  LiveSessionInfo = {};
}

}  // namespace
}  // namespace tarvik
