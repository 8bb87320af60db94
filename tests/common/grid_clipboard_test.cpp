// Clipboard texts of string grids and data grids: marks stripped only where they belong, hidden
// columns, separators and line ends, floats as times by label, and the "P" line numbers.
#include "common/widgets/grid_clipboard.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>

#include "common/widgets/string_grid.h"

namespace tarvik {
namespace {

TEST(GridClipboardTest, StripsTheFirstOfEachMarkFromCellsWithADigitAtAnEnd) {
  // Marks are stripped only if the first or last character is a digit: P1 ends in one, while
  // *12.5R has none at either end and stays whole. Of the two T in 1TT just one goes.
  const std::pair<QString, QString> cases[] = {
      {"1:23.456T", "1:23.456"}, {"P1", "1"},    {"1TT", "1T"}, {"*12.5", "12.5"},
      {"*12.5R", "*12.5R"},      {"Pit", "Pit"}, {"", ""}};
  for (const auto& [text, stripped] : cases) EXPECT_EQ(StripCellMarks(text), stripped) << text.toStdString();
}

TEST(GridClipboardTest, GridTextSkipsHiddenColumnsAndStripsOnlyMarkedBodyCells) {
  GridCells cells(4, 3);
  const QStringList texts = {"Pos",       "Driver", "Best", "Hidden", "1T",       "Ann 2P",
                             "1:23.456T", "x",      "2",    "Bob",    "1:24.000", "y"};
  // Fills the four columns row by row: text 5, "Ann 2P", lands in column 5 % 4 = 1 of row 5 / 4 =
  // 1.
  for (int i = 0; i < texts.size(); ++i) cells.SetCell(i % 4, i / 4, texts[i]);
  const QList<int> widths = {30, 80, 60, 0};
  // The column of width 0 loses its text but keeps its place, so each line ends in a tab. 1T in
  // the first column keeps its mark, while 1:23.456T loses its own.
  EXPECT_EQ(GridClipboardText(cells, widths, true, {}),
            "Pos\tDriver\tBest\t\r1T\tAnn 2P\t1:23.456\t\r2\tBob\t1:24.000\t");
  EXPECT_EQ(GridClipboardText(cells, {30, 80, 60, 10}, false, ","),
            "Pos,Driver,Best,Hidden\r1T,Ann 2P,1:23.456T,x\r2,Bob,1:24.000,y");
}

TEST(GridClipboardTest, DataGridTextTakesTimesByLabelAndNumbersEmptyPositions) {
  MemTable table;
  table.AddField("P", MemFieldType::kString);
  table.AddField("LapTime", MemFieldType::kFloat);
  table.AddField("Speed", MemFieldType::kFloat);
  table.AddField("ElapsedTime", MemFieldType::kFloat);
  table.AddField("Hidden", MemFieldType::kString);
  // Fields 0 and 4 are left unset; the empty P is what lets the line number take its place.
  for (int lap = 1; lap <= 2; ++lap) {
    const int row = table.AppendRow();
    table.SetValue(row, 1, 83.5);
    table.SetValue(row, 2, 180.25);
    table.SetValue(row, 3, 83.5 * lap);
  }
  const QList<DBGridColumn> columns = {{0, 20}, {1, 60, "Lap Time"}, {2, 60}, {3, 60, "Elapsed"}, {4, 0}};
  // Lap 2 has an elapsed time of 83.5 * 2 = 167 seconds, shown as 2:47.000, while Speed stays a
  // plain number.
  EXPECT_EQ(
      DataSetClipboardText(table, columns, true, 3),
      "P\tLap Time\tSpeed\tElapsed\t\r\n1\t1:23.500\t180.25\t1:23.500\t\r\n2\t1:23.500\t180.25\t2:47.000\t");
  // With the flag off, Lap Time turns into the number 83.5 but Elapsed is still written as a time.
  // Index 1 is the first line after the titles.
  EXPECT_EQ(DataSetClipboardText(table, columns, false, 3).split("\r\n")[1], "1\t83.5\t180.25\t1:23.500\t");
  CopyDBGridToClipboard(table, columns, false, 3);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("P\tLap Time\t"));
}

}  // namespace
}  // namespace tarvik
