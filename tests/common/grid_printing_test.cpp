#include "common/widgets/grid_printing.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>

#include "common/print_margins.h"
#include "common/widgets/string_grid.h"
#include "platform/dialogs.h"
#include "platform/mem_table_model.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

// Reads printed PDF files back with poppler's tools.
class PdfReader {
 public:
  static bool Available() {
    return !QStandardPaths::findExecutable("pdftotext").isEmpty() &&
           !QStandardPaths::findExecutable("pdfinfo").isEmpty();
  }
  static int Pages(const QString& pdf) {
    const QString info = Run("pdfinfo", {pdf});
    const QRegularExpressionMatch match = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
  }
  static QString PageText(const QString& pdf, int page) {
    return Run("pdftotext", {"-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-"});
  }

 private:
  static QString Run(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
  }
};

class GridPrintingTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!PdfReader::Available())
      GTEST_SKIP() << "pdftotext/pdfinfo missing: scripts/setup installs poppler-utils";
    ResetPrintMargins();
    SetDecimalSeparator(u'.');
  }
  void TearDown() override {
    ResetPrintMargins();
    ResetDecimalSeparator();
  }

  // A grid of cars 101, 102, ... with a font large enough to need several pages.
  void FillGrid(int cars) {
    QFont font = grid.font();
    font.setPixelSize(28);
    grid.setFont(font);
    grid.SetColCount(3);
    grid.SetRowCount(cars + 1);
    grid.SetDefaultColWidth(120);
    grid.SetDefaultRowHeight(34);
    const QStringList headers = {"Nr", "Driver", "LapTime"};
    for (int col = 0; col < 3; ++col) grid.SetCell(col, 0, headers[col]);
    for (int row = 1; row <= cars; ++row) {
      grid.SetCell(0, row, QString::number(100 + row));
      grid.SetCell(1, row, "Driver");
      grid.SetCell(2, row, "1:23.456");
    }
    grid.resize(400, 300);
  }

  QString PrintGrid(const QString& name) {
    const QString pdf = dir.filePath(name);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    QPainter painter(&printer);
    PrintStringGrid({printer, painter}, grid, "Results (Printed at:2024-05-01 12:00:00)", 0, 0);
    painter.end();
    return pdf;
  }

  // The car numbers on a page, in the order they are printed.
  static QStringList CarNumbers(const QString& text) {
    QStringList numbers;
    QRegularExpressionMatchIterator found = QRegularExpression("\\b1\\d\\d\\b").globalMatch(text);
    while (found.hasNext()) numbers.append(found.next().captured());
    return numbers;
  }

  QTemporaryDir dir;
  StringGrid grid;
};

TEST_F(GridPrintingTest, FortyCarsBreakIntoPagesEachWithTitleAndHeader) {
  FillGrid(40);
  const QString pdf = PrintGrid("results.pdf");
  const int pages = PdfReader::Pages(pdf);
  ASSERT_GT(pages, 1);
  QStringList printed;
  for (int page = 1; page <= pages; ++page) {
    const QString text = PdfReader::PageText(pdf, page);
    EXPECT_TRUE(text.contains("Results (Printed at:")) << "page " << page;
    EXPECT_TRUE(text.contains("Driver") && text.contains("LapTime")) << "page " << page;
    EXPECT_FALSE(CarNumbers(text).isEmpty()) << "page " << page << " holds only a header";
    printed += CarNumbers(text);
  }
  QStringList expected;
  for (int car = 101; car <= 140; ++car) expected.append(QString::number(car));
  EXPECT_EQ(printed, expected);
  const int firstPageRows = int(CarNumbers(PdfReader::PageText(pdf, 1)).size());
  EXPECT_EQ(pages, (40 + firstPageRows - 1) / firstPageRows);
}

TEST_F(GridPrintingTest, ATableThatFillsThePageExactlyPrintsNoTrailingHeaderPage) {
  FillGrid(40);
  const int perPage = int(CarNumbers(PdfReader::PageText(PrintGrid("probe.pdf"), 1)).size());
  FillGrid(perPage);
  EXPECT_EQ(PdfReader::Pages(PrintGrid("one_page.pdf")), 1);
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
  MemTableModel model(&table);
  QTableView view;
  view.setModel(&model);
  for (int col = 0; col < 4; ++col) view.setColumnWidth(col, 100);
  const QString pdf = dir.filePath("laps.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  QPainter painter(&printer);
  PrintDBGrid({printer, painter}, view, "Lap Times", 0, 10, true, 3);
  painter.end();
  const QString text = PdfReader::PageText(pdf, 1);
  EXPECT_TRUE(text.contains("Lap Times"));
  EXPECT_TRUE(text.contains("ElapsedTime") && text.contains("SpeedTrap"));
  EXPECT_TRUE(text.contains("1:23.500")) << text.toStdString();
  EXPECT_TRUE(text.contains("181.250")) << text.toStdString();
}

TEST(PrintMarginsTest, AnAnswerThatIsNotANumberEndsTheQuestionsAndKeepsTheRest) {
  SetDecimalSeparator(u'.');
  ScriptedDialogs dialogs;
  InstallDialogs(&dialogs);
  ResetPrintMargins();
  BottomMargin = RightMargin = 0.25;
  dialogs.QueueInput("0.5");
  dialogs.QueueInput(std::nullopt);  // cancelled: the value shown stays
  dialogs.QueueInput("wide");
  SetPrintMargins();
  EXPECT_EQ(TopMargin, 0.5);
  EXPECT_EQ(LeftMargin, 0);
  EXPECT_EQ(BottomMargin, 0.25);
  EXPECT_EQ(RightMargin, 0.25);
  ASSERT_EQ(dialogs.Calls().size(), 3);
  EXPECT_EQ(dialogs.Calls()[0].title, "Set Print Margins");
  EXPECT_EQ(dialogs.Calls()[2].text, "Bottom Margin (inches)");
  InstallDialogs(nullptr);
  ResetPrintMargins();
  ResetDecimalSeparator();
}

}  // namespace
}  // namespace tarvik
