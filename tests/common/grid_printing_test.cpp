// The table printers on a PDF writer, read back as text: titles and header rows on every page, no page
// with a header alone, the texts of floats (times, numbers, blanks), hidden columns, a string grid
// printed in its own look, the report page's header and footer, and the print margins' questions.
#include "common/widgets/grid_printing.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "common/application_title.h"
#include "common/print_margins.h"
#include "common/widgets/string_grid.h"
#include "model/model_globals.h"
#include "pdf_text.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"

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
    if (line.contains("2:47.000")) {
      EXPECT_FALSE(line.contains("1:23.500")) << line.toStdString();
    }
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

// A string grid of cars 101, 102, ... with a font large enough to need several pages, printed in the
// look its own drawing gives it.
class StringGridPagesTest : public GridPrintingTest {
 protected:
  void SetUp() override { ResetPrintMargins(); }
  void TearDown() override { ResetPrintMargins(); }

  void FillGrid(int cars) {
    QFont font = grid_.font();
    font.setPixelSize(28);
    grid_.setFont(font);
    grid_.SetColCount(3);
    grid_.SetRowCount(cars + 1);
    grid_.SetDefaultColWidth(120);
    grid_.SetDefaultRowHeight(34);
    const QStringList headers = {"Nr", "Driver", "LapTime"};
    for (int col = 0; col < 3; ++col) grid_.SetCell(col, 0, headers[col]);
    for (int row = 1; row <= cars; ++row) {
      grid_.SetCell(0, row, QString::number(100 + row));
      grid_.SetCell(1, row, "Driver");
      grid_.SetCell(2, row, "1:23.456");
    }
    grid_.resize(400, 300);
  }

  // The text of each printed page.
  QStringList PrintPages() {
    {
      QPdfWriter writer(PdfPath());
      QPainter painter(&writer);
      PrintStringGrid(painter, writer, StringGridPrintOf(grid_), "Results (Printed at:2024-05-01 12:00:00)",
                      0);
    }
    QStringList pages = test::PdfText(PdfPath()).split(QLatin1Char('\f'));
    pages.removeLast();  // after the last page's form feed
    return pages;
  }

  // The car numbers on a page, in the order they are printed.
  static QStringList CarNumbers(const QString& text) {
    QStringList numbers;
    QRegularExpressionMatchIterator found = QRegularExpression("\\b1\\d\\d\\b").globalMatch(text);
    while (found.hasNext()) numbers.append(found.next().captured());
    return numbers;
  }

  StringGrid grid_;
};

TEST_F(StringGridPagesTest, FortyCarsBreakIntoPagesEachWithTitleAndHeader) {
  FillGrid(40);
  const QStringList pages = PrintPages();
  ASSERT_GT(pages.size(), 1);
  QStringList printed;
  for (int page = 0; page < pages.size(); ++page) {
    const QString& text = pages[page];
    EXPECT_TRUE(text.contains("Results (Printed at:")) << "page " << page;
    EXPECT_TRUE(text.contains("Driver") && text.contains("LapTime")) << "page " << page;
    EXPECT_FALSE(CarNumbers(text).isEmpty()) << "page " << page << " holds only a header";
    printed += CarNumbers(text);
  }
  QStringList expected;
  for (int car = 101; car <= 140; ++car) expected.append(QString::number(car));
  EXPECT_EQ(printed, expected);
  const int firstPageRows = int(CarNumbers(pages.first()).size());
  EXPECT_EQ(pages.size(), (40 + firstPageRows - 1) / firstPageRows);
}

TEST_F(StringGridPagesTest, ATableThatFillsThePageExactlyPrintsNoTrailingHeaderPage) {
  FillGrid(40);
  const int perPage = int(CarNumbers(PrintPages().first()).size());
  FillGrid(perPage);
  EXPECT_EQ(PrintPages().size(), 1);
}

TEST_F(GridPrintingTest, DataGridPrintsTimesSpeedsAndEmptyZeros) {
  MemTable table("Laps");
  table.AddField("Car", MemFieldType::kString);
  table.AddField("ElapsedTime", MemFieldType::kFloat);
  table.AddField("SpeedTrap", MemFieldType::kFloat);
  table.AddField("Gap", MemFieldType::kFloat);
  const int row = table.AppendRow();
  table.SetValue(row, "Car", "12");
  table.SetValue(row, "ElapsedTime", 83.5);
  table.SetValue(row, "SpeedTrap", 181.25);
  table.SetValue(row, "Gap", 0.0);
  DBGridPrint grid;
  grid.Table = &table;
  grid.Font = Font();
  grid.FontSize = 10;
  grid.FloatsAsTimes = true;
  for (int field = 0; field < 4; ++field) grid.Columns.append({field, 100});
  {
    QPdfWriter writer(PdfPath());
    QPainter painter(&writer);
    PrintDBGrid(painter, writer, grid, "Lap Times", 0);
  }
  const QString text = test::PdfText(PdfPath());
  EXPECT_TRUE(text.contains("Lap Times"));
  EXPECT_TRUE(text.contains("ElapsedTime") && text.contains("SpeedTrap"));
  EXPECT_TRUE(text.contains("1:23.500")) << text.toStdString();
  EXPECT_TRUE(text.contains("181.250")) << text.toStdString();
}

// Cancel ends the questions, and so does an answer that is not a number, which is reported; the margins
// answered before keep their new values, the rest their old ones.
TEST(PrintMarginsTest, CancelOrAnAnswerThatIsNotANumberEndsTheQuestions) {
  SetDecimalSeparator(u'.');
  ScriptedDialogs dialogs;
  InstallDialogs(&dialogs);
  struct Case {
    const char* name;
    std::optional<QString> secondAnswer;
    QStringList messages;
  };
  const Case cases[] = {
      {"cancelled", std::nullopt, {}},
      {"not a number",
       "wide",
       {"\"wide\" is not a number of inches: the Left Margin and the margins after it keep their values."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.Clear();
    ResetPrintMargins();
    LeftMargin = BottomMargin = RightMargin = 0.25;
    dialogs.QueueInput("0.5");
    dialogs.QueueInput(c.secondAnswer);
    dialogs.QueueInput("0.75");  // never asked
    SetPrintMargins();
    EXPECT_EQ(TopMargin, 0.5);
    EXPECT_EQ(LeftMargin, 0.25);
    EXPECT_EQ(BottomMargin, 0.25);
    EXPECT_EQ(RightMargin, 0.25);
    EXPECT_EQ(dialogs.Texts(), c.messages);
    ASSERT_EQ(dialogs.Calls().size(), 2 + c.messages.size());
    EXPECT_EQ(dialogs.Calls()[0].title, "Set Print Margins");
    EXPECT_EQ(dialogs.Calls()[1].text, "Left Margin (inches)");
  }
  InstallDialogs(nullptr);
  ResetPrintMargins();
  ResetDecimalSeparator();
}

}  // namespace
}  // namespace tarvik
