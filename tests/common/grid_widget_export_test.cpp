// The export commands on grid and table widgets: a grid's CSV file and clipboard text with rows out
// of view, pictures of grids and windows (also through a popup menu), marks stripped, fitted column
// widths, and a table's clipboard text and CSV lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>

#include "common/widgets/grid_clipboard.h"
#include "common/widgets/grid_column_fit.h"
#include "common/widgets/grid_csv.h"
#include "common/widgets/menu_command.h"
#include "common/widgets/string_grid.h"
#include "platform/date_time.h"
#include "platform/mem_table_model.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

// The first row sets the column count, so there must be at least one row and no later row may be
// longer. SetCell takes the column before the row.
GridCells Cells(const QList<QStringList>& rows) {
  GridCells cells(int(rows.first().size()), int(rows.size()));
  for (int row = 0; row < rows.size(); ++row) {
    for (int col = 0; col < rows[row].size(); ++col) cells.SetCell(col, row, rows[row][col]);
  }
  return cells;
}

TEST(GridExportTest, ClipboardTextSkipsHiddenColumnsAndJoinsRowsByCarriageReturns) {
  const GridCells cells =
      Cells({{"P", "Nr", "Name", "Hidden"}, {"1", "12", "Ann", "x"}, {"2", "5", "Bo", "y"}});
  // An empty separator means tabs. The zero-width column is the last one here and the separator
  // after Name stays, so each row ends in a tab. In the call below the last column is shown and no
  // row ends in a comma.
  EXPECT_EQ(GridClipboardText(cells, {20, 20, 40, 0}, false, QString()),
            "P\tNr\tName\t\r1\t12\tAnn\t\r2\t5\tBo\t");
  EXPECT_EQ(GridClipboardText(cells, {20, 0, 40, 10}, false, ","), "P,Name,Hidden\r1,Ann,x\r2,Bo,y");
}

TEST(GridExportTest, StrippingRemovesTheFirstOfEachMarkFromNumbersOutsideTextColumns) {
  const GridCells cells = Cells({{"Nr", "LapTime", "P", "Laps", "Name", "class", "Gap"},
                                 {"K12", "1:23.456T", "P1", "1TT", "Ann 2", "GT3", "*1.234"}});
  // Only three cells change: 1:23.456T loses its T, P1 becomes 1, and 1TT becomes 1T because one
  // mark goes and the second stays. The title row keeps its letters, and so do K12 and GT3.
  EXPECT_EQ(GridClipboardText(cells, QList<int>(cells.ColCount(), 10), true, ","),
            "Nr,LapTime,P,Laps,Name,class,Gap\rK12,1:23.456,1,1T,Ann 2,GT3,*1.234");
}

TEST(ImageToClipboardTest, WindowsGridsUnderAPopupMenuAndNothingElse) {
  QWidget window;
  window.resize(120, 80);
  // The clipboard outlives each step, so it is cleared before every check that expects no picture;
  // otherwise an earlier image would still be found there.
  QApplication::clipboard()->clear();
  ImageToClipboard(&window);
  EXPECT_TRUE(QApplication::clipboard()->image().isNull()) << "a hidden window puts nothing";
  window.show();
  ImageToClipboard(&window);
  EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(120, 80));

  StringGrid grid(&window);
  grid.resize(90, 60);
  QMenu menu;
  QAction* copy = menu.addAction("Copy Image");
  QApplication::clipboard()->clear();
  ImageToClipboard(copy);
  EXPECT_TRUE(QApplication::clipboard()->image().isNull()) << "a menu never opened on a control";
  // PopupOn ties the menu to the grid. From then on the menu's action leads to a picture of the
  // grid, 90 by 60, and not of its 120 by 80 window, even after the menu is hidden.
  PopupOn(menu, grid, QPoint(1, 1));
  menu.hide();
  ImageToClipboard(copy);
  EXPECT_EQ(QApplication::clipboard()->image().size(), QSize(90, 60));
}

// Sixty rows of 20 pixels in a grid 150 pixels high leave most rows out of view. Row 0 holds the
// titles, row 3 a text that starts like a formula, and row 7 a comma, quotes and non-ASCII
// letters.
class GridFileTest : public testing::Test {
 protected:
  void SetUp() override {
    grid.SetColCount(3);
    grid.SetRowCount(60);
    grid.SetDefaultRowHeight(20);
    grid.resize(200, 150);
    grid.SetCell(0, 0, "Nr");
    grid.SetCell(1, 0, "Name");
    grid.SetCell(2, 0, "Gap");
    for (int row = 1; row < grid.RowCount(); ++row) {
      grid.SetCell(0, row, QString::number(row));
      grid.SetCell(1, row, row == 7 ? QString::fromUtf8("O'Neil, \"Żółć\"") : QString("Car %1").arg(row));
      grid.SetCell(2, row, row == 3 ? "=1+1" : QString("-0.%1").arg(row));
    }
    grid.show();
  }
  QString ReadFile(const QString& path) {
    QFile file(path);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. A file that does not open fails the test and reads as empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
  }
  QTemporaryDir dir;
  StringGrid grid;
};

TEST_F(GridFileTest, CsvAndClipboardHoldEveryRowAlsoRowsOutOfView) {
  // Guards the premise: if all rows fitted, the test would prove nothing about rows out of view.
  ASSERT_LT(grid.VisibleRowCount(), 20);
  grid.SetColWidth(0, 0);  // a hidden column is left out, the first one too
  ASSERT_NO_THROW(SaveGridToCSV(grid, dir.filePath("results")));
  const QStringList lines = ReadFile(dir.filePath("results.csv")).split("\r\n", Qt::SkipEmptyParts);
  // One title line and 59 cars; the index of a line is its row in the grid. Empty parts are
  // skipped, so a line end after the last row does not count.
  ASSERT_EQ(lines.size(), 60);
  EXPECT_EQ(lines[0], "Name,Gap");
  // A text starting with "=" gets an apostrophe in front, so that a spreadsheet does not evaluate
  // it, while the negative numbers in the same column stay as they are.
  EXPECT_EQ(lines[3], "Car 3,'=1+1");
  EXPECT_EQ(lines[7], QString::fromUtf8("\"O'Neil, \"\"Żółć\"\"\",-0.7"));
  EXPECT_EQ(lines[59], "Car 59,-0.59");

  CopyGridToClipboard(grid, false, QString());
  const QStringList rows = QApplication::clipboard()->text().split('\r');
  ASSERT_EQ(rows.size(), 60);
  EXPECT_EQ(rows[59], "Car 59\t-0.59");
}

TEST_F(GridFileTest, ColumnFitHidesEmptyColumnsWhenShrinkingAndNeverNarrowsWithout) {
  // The new fourth column has no text, since SetUp filled only columns 0 to 2. Shrinking therefore
  // sets its width to 0, and the second call, without shrinking, leaves it hidden.
  grid.SetColCount(4);
  grid.SetColWidth(3, 80);
  grid.SetColWidth(1, 300);
  AutoSizeGridColumns(grid, 10, true, true);
  EXPECT_EQ(grid.ColWidth(3), 0);
  EXPECT_LT(grid.ColWidth(1), 300);
  EXPECT_GT(grid.ColWidth(1), 10);
  grid.SetColWidth(1, 300);
  AutoSizeGridColumns(grid, 10, false, true);
  EXPECT_EQ(grid.ColWidth(1), 300);
  EXPECT_EQ(grid.ColWidth(3), 0);
}

class DataSetExportTest : public testing::Test {
 protected:
  void SetUp() override {
    // The separator is shared by the whole process, so TearDown resets it for the tests that
    // follow.
    SetDecimalSeparator(u'.');
    table.AddField("Car", MemFieldType::kString);
    table.AddField("Speed", MemFieldType::kFloat);
    table.AddField("Elapsed", MemFieldType::kFloat);
    table.AddField("TOD", MemFieldType::kFloat);
    table.AddField("P", MemFieldType::kString);
    table.AddField("Lap", MemFieldType::kInteger);
    // 45296.5 seconds after midnight is 12:34:56.5; 90000 lies beyond the 86400 seconds of a day.
    // P is left without a value in both records.
    for (const auto& [car, tod] : {std::pair{"12", 45296.5}, {"=7", 90000.0}}) {
      const int row = table.AppendRow();
      table.SetValue(row, "Car", car);
      table.SetValue(row, "Speed", 181.25);
      table.SetValue(row, "Elapsed", 83.5);
      table.SetValue(row, "TOD", tod);
      table.SetValue(row, "Lap", row + 3);
    }
    view.setModel(&model);
    for (int col = 0; col < table.FieldCount(); ++col) view.setColumnWidth(col, 50);
  }
  // The table's columns as the view shows them.
  QList<DBGridColumn> Columns() const {
    QList<DBGridColumn> columns;
    for (int col = 0; col < table.FieldCount(); ++col) columns.append({col, view.columnWidth(col)});
    return columns;
  }
  void TearDown() override { ResetDecimalSeparator(); }

  MemTable table{"Report"};
  // The model points at the table and the view at the model. Members are destroyed in reverse
  // order, so this order keeps each one alive for as long as it is used.
  MemTableModel model{&table};
  QTableView view;
};

TEST_F(DataSetExportTest, ClipboardReadsTimesSpeedsAndLineNumbersByLabel) {
  view.setColumnWidth(3, 0);
  EXPECT_EQ(DataSetClipboardText(table, Columns(), true, 3),
            "Car\tSpeed\tElapsed\tP\tLap\t\r\n12\t181.25\t1:23.500\t1\t3\t\r\n=7\t181.25\t1:23.500\t2\t4\t");
  EXPECT_EQ(DataSetClipboardText(table, Columns(), false, 1).split("\r\n")[1], "12\t181.25\t1:23.5\t1\t3\t");
}

TEST_F(DataSetExportTest, CsvWritesTheShownColumnsUnderTheirLabelsAsShown) {
  view.setColumnWidth(3, 0);
  // The cell texts come from this function and not from the table, with records counted from 1 and
  // fields from 0. Field 3 is hidden, so no text ending in f3 appears.
  const DBGridCellTexts shown = [](int recNo, int field) {
    return field == 1 ? QStringLiteral("181.3") : "r" + QString::number(recNo) + "f" + QString::number(field);
  };
  QList<DBGridColumn> columns = Columns();
  columns[1].Label = "Trap Speed";
  EXPECT_EQ(TableCsvLines(table, columns, shown),
            (QStringList{"Car,Trap Speed,Elapsed,P,Lap", "r1f0,181.3,r1f2,r1f4,r1f5",
                         "r2f0,181.3,r2f2,r2f4,r2f5"}));
}

TEST(DataSetDateTimeTest, DateTimeFieldsHoldDaysAndReadAsDatesOnTheClipboard) {
  MemTable table{"Report"};
  table.AddField("Started", MemFieldType::kDateTime);
  table.AddField("Ended", MemFieldType::kDateTime);
  table.SetValue(table.AppendRow(), "Started",
                 ToTDateTime(QDateTime(QDate(2026, 12, 14), QTime(10, 30, 5, 250))));
  // Ended was never set and gives an empty cell, hence the second tab. value(1) yields an empty
  // text if the line is missing, so the test fails instead of reading past the end.
  EXPECT_EQ(DataSetClipboardText(table, {{0, 50}, {1, 50}}, false, 3).split("\r\n").value(1),
            "12/14/2026 10:30:05.250\t\t");
}

TEST_F(DataSetExportTest, ColumnFitTakesTheWidestTextAndHidesEmptyColumnsWhenShrinking) {
  AutoSizeDBGridColumns(view, 0, true, false);
  EXPECT_EQ(view.columnWidth(4), 0);  // "P" holds no value and its title does not count
  EXPECT_GT(view.columnWidth(0), 5);
  AutoSizeDBGridColumns(view, 0, true, true);
  EXPECT_EQ(view.columnWidth(4), 0) << "a hidden column stays hidden";
  EXPECT_GT(view.columnWidth(3), view.fontMetrics().horizontalAdvance("12:34:56"));
  view.setColumnWidth(1, 400);
  AutoSizeDBGridColumns(view, 0, false, true);
  EXPECT_EQ(view.columnWidth(1), 400);
}

}  // namespace
}  // namespace tarvik
