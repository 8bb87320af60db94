// CSV files of string grids: quoting, formula-safe text cells, always-quoted results texts, the lines
// of every row and visible column, the file name, appending, and a file that cannot be written.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/csv_file.h"
#include "common/widgets/grid_csv.h"

namespace tarvik {
namespace {

// The apostrophe that disarms a formula goes in before the quoting, so it ends up inside the
// quotes: =HYPERLINK("x") becomes "'=HYPERLINK(""x"")". A tab at the start earns the apostrophe
// but no quotes, whereas a carriage return needs both.
TEST(CsvCellTest, QuotesSeparatorsAndMakesFormulaTextsSafe) {
  struct Case {
    QString text;
    // Turns the formula guard on. Quoting of commas, quotes and line breaks happens either way.
    bool textCell;
    QString cell;
  };
  const Case cases[] = {
      {"Smith", true, "Smith"},
      {"Smith, J.", true, "\"Smith, J.\""},
      {"The \"Flash\"", true, "\"The \"\"Flash\"\"\""},
      {"two\nlines", true, "\"two\nlines\""},
      {"=HYPERLINK(\"x\")", true, "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+1 Lap", true, "'+1 Lap"},
      {"@SUM(A1)", true, "'@SUM(A1)"},
      {"-0.123", true, "-0.123"},  // a negative delta stays a number
      {"-cmd", false, "-cmd"},     // only text cells are changed
      {"", true, ""},
      {"\tcmd", true, "'\tcmd"},  // a tab or CR start is a formula start too
      {"\r=1", true, "\"'\r=1\""},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvCell(c.text, c.textCell), c.cell) << c.text.toStdString();
}

// Runs each text through three forms side by side. QuotedCsvText puts an apostrophe before any of
// the leading signs tested here, even in -1.234; a text cell of CsvCell lets negative numbers and
// times through but guards -.---, which is neither.
TEST(CsvCellTest, ResultsTextsAreAlwaysQuotedAndNumbersAndTimesStayNumbers) {
  struct Case {
    // Labels the row in a failure, since some of the texts hold line breaks or quotes and read
    // badly in a trace.
    const char* name;
    QString text;
    QString quoted;  // QuotedCsvText
    QString field;   // CsvCell, not a text cell
    QString grid;    // CsvCell, a text cell
  };
  const Case cases[] = {
      {"plain", "Smith", "\"Smith\"", "Smith", "Smith"},
      {"comma", "Smith, Jr.", "\"Smith, Jr.\"", "\"Smith, Jr.\"", "\"Smith, Jr.\""},
      {"quotes doubled", "the \"Flyer\"", "\"the \"\"Flyer\"\"\"", "\"the \"\"Flyer\"\"\"",
       "\"the \"\"Flyer\"\"\""},
      {"line break", "a\nb", "\"a\nb\"", "\"a\nb\"", "\"a\nb\""},
      {"formula", "=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\"", "\"=HYPERLINK(\"\"x\"\")\"",
       "\"'=HYPERLINK(\"\"x\"\")\""},
      {"plus", "+1 pit", "\"'+1 pit\"", "+1 pit", "'+1 pit"},
      {"at", "@team", "\"'@team\"", "@team", "'@team"},
      {"negative gap", "-1.234", "\"'-1.234\"", "-1.234", "-1.234"},
      {"negative time", "-1:02.345", "\"'-1:02.345\"", "-1:02.345", "-1:02.345"},
      {"no time mark", "-.---", "\"'-.---\"", "-.---", "'-.---"},
      {"decimal comma", "83,234", "\"83,234\"", "\"83,234\"", "\"83,234\""},
      {"non-Latin", QString::fromUtf8("Łukasz Żółć 佐藤"), QString::fromUtf8("\"Łukasz Żółć 佐藤\""),
       QString::fromUtf8("Łukasz Żółć 佐藤"), QString::fromUtf8("Łukasz Żółć 佐藤")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QuotedCsvText(c.text), c.quoted);
    EXPECT_EQ(CsvCell(c.text, false), c.field);
    EXPECT_EQ(CsvCell(c.text, true), c.grid);
  }
}

TEST(CsvFileTest, ANameWithoutExtensionGetsCsvAndAnUnwritableFileRaises) {
  EXPECT_EQ(CsvFileName("report"), "report.csv");
  EXPECT_EQ(CsvFileName("report.txt"), "report.txt");
  QTemporaryDir dir;
  // The lines are passed ready made: the writer adds line ends but does not quote, so "a,b" stays
  // two fields. It also completes the name itself, which is why the file is read back as
  // report.csv.
  WriteCsvFile(dir.filePath("report"), {"a,b", "1,2"});
  QFile file(dir.filePath("report.csv"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The last line is ended with CR LF too, which lets a later append start on a line of its own.
  EXPECT_EQ(file.readAll(), "a,b\r\n1,2\r\n");
  // The directory is not created on the way; failing to open the file is reported as an exception.
  EXPECT_THROW(WriteCsvFile(dir.filePath("missing/report.csv"), {"a"}), CsvFileError);
}

TEST(CsvFileTest, FilesAreUtf8WithCrLfAndAppendingKeepsWhatIsThere) {
  QTemporaryDir dir;
  const QString path = dir.filePath("laps.csv");
  WriteCsvFile(path, {"a,b", QString::fromUtf8("\"Żółć\"")});
  AppendCsvFile(path, {"c"});
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Compares raw bytes, as the file is opened without text translation. The expected bytes begin
  // with the first cell, so no byte order mark may be written.
  EXPECT_EQ(file.readAll(), QByteArray("a,b\r\n\"\xC5\xBB\xC3\xB3\xC5\x82\xC4\x87\"\r\nc\r\n"));
  EXPECT_THROW(AppendCsvFile(dir.filePath("missing/laps.csv"), {"a"}), CsvFileError);
}

TEST(GridCsvTest, OnlyTheShownColumnsTheFirstOneToo) {
  GridCells cells(4, 2);
  const QStringList texts = {"Pos", "Nr", "Driver", "S1", "1", "7", "Smith, J.", "-0.120"};
  // Fills row by row: index 6 goes to column 6 % 4 = 2 of row 6 / 4 = 1, the driver's name.
  for (int i = 0; i < texts.size(); ++i) cells.SetCell(i % 4, i / 4, texts[i]);
  // A width of 0 hides a column, the first included, so columns 1 and 3 remain.
  EXPECT_EQ(GridCsvLines(cells, {0, 40, 0, 40}), (QStringList{"Nr,S1", "7,-0.120"}));
  // Three widths for four columns: a column without a width of its own counts as shown, so S1 is
  // still exported.
  EXPECT_EQ(GridCsvLines(cells, {40, 40, 40}), (QStringList{"Pos,Nr,Driver,S1", "1,7,\"Smith, J.\",-0.120"}));
}

}  // namespace
}  // namespace tarvik
