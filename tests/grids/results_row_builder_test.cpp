/*
 * Checks how one car is written into the results grid. Row 0 holds the field codes that choose
 * what each column shows, and the car's position or qualifying rank chooses the row. The tests
 * follow one call of UpdateResultLine from the choice of row, through the growth of the grid, to
 * the number cell and the other columns.
 */
#include "grids/results_row_builder.h"

#include <gtest/gtest.h>

#include "results_fixture.h"

namespace tarvik {
namespace {

GridCells GridWithHeaders(const QStringList& headers, int rows = 5) {
  GridCells grid(int(headers.size()), rows);
  for (int col = 0; col < headers.size(); ++col) grid.SetCell(col, 0, headers[col]);
  return grid;
}

TEST_F(ResultsTest, FillsTheCarsRowColumnByColumn) {
  GridCells grid = GridWithHeaders({"P", "Nr", "Name", "LAP_x", "Laps", "Bogus", "MNT"});
  grid.SetCell(6, 2, QStringLiteral("kept"));
  grid.SetCell(5, 2, QStringLiteral("stale"));
  QString caption;
  UpdateResultLine(grid, Car(1), 0, {}, [&](const QString& text) { caption = text; });

  // LAP_x has no readable number and Bogus matches no code, so both cells are emptied and the
  // stale text goes. MNT writes nothing, which keeps the text already there.
  const QStringList expected = {"2", "11", "A Driver2", "", "20", "", "kept"};
  for (int col = 0; col < grid.ColCount(); ++col) EXPECT_EQ(grid.Cell(col, 2), expected[col]) << col;
  EXPECT_EQ(caption, QString());
}

TEST_F(ResultsTest, ChoosesTheRowAndGrowsTheGrid) {
  struct Case {
    const char* name;
    ResultsOptions options;
    int rank;
    int qRank;
    int expectedRow;
  } cases[] = {
      {"by position", {}, 7, 0, 7},
      {"by qualifying rank", {.SortByQRank = true}, 7, 3, 3},
      {"no qualifying rank: after the ranked cars", {.SortByQRank = true}, 7, 0, 5},
  };
  // The last case gives row 5, one past the fixture's four cars.
  for (const Case& c : cases) {
    Car(1).Rank = c.rank;
    Car(1).QRank = c.qRank;
    EXPECT_EQ(ChooseResultsRow(Car(1), c.options), c.expectedRow) << c.name;
  }
  GridCells grid = GridWithHeaders({"Nr", "Laps"});
  Car(1).Rank = 9;
  UpdateResultLine(grid, Car(1), 0, {}, [](const QString&) {});
  // Row 9 needs ten rows because the header takes row 0.
  EXPECT_EQ(grid.RowCount(), 10);
  EXPECT_EQ(grid.Cell(0, 9), QStringLiteral("11"));
}

TEST_F(ResultsTest, ACarWithoutARowLeavesTheFieldCodesAlone) {
  GridCells grid = GridWithHeaders({"CK", "P", "Nr", "Laps"});
  Car(1).Rank = 0;  // a car not yet ranked, its check mark just toggled
  Car(1).Selected = true;
  UpdateResultLine(grid, Car(1), 0, {}, [](const QString&) {});
  // Rank 0 would point at the header row. Writing there would replace the codes, and later updates
  // could no longer tell what the columns show.
  EXPECT_EQ(grid.Cell(2, 0), QStringLiteral("Nr"));
  EXPECT_EQ(grid.Cell(0, 0), QStringLiteral("CK"));
  for (int row = 1; row < grid.RowCount(); ++row) EXPECT_EQ(grid.Cell(2, row), QString()) << row;
}

TEST_F(ResultsTest, WithoutANrColumnTheThirdColumnCarriesTheNumber) {
  GridCells grid = GridWithHeaders({"P", "Laps", "MNT", "Name"});
  UpdateResultLine(grid, Car(0), 0, {}, [](const QString&) {});
  // The number lands under MNT and stays, since that column's writer leaves its cell alone. Under
  // NR the unknown code's empty text replaces it.
  EXPECT_EQ(grid.Cell(2, 1), QStringLiteral("10"));
  GridCells upper = GridWithHeaders({"P", "NR", "Laps"});
  UpdateResultLine(upper, Car(0), 0, {}, [](const QString&) {});
  EXPECT_EQ(upper.Cell(1, 1), QString()) << "NR finds the number cell but is no field code";
}

}  // namespace
}  // namespace tarvik
