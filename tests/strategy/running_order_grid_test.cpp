// The running order grid's fill: markers kept apart from the values, the gap thresholds, pit-lane
// cars, the frozen columns and the gaps from the team car with the post-pit rejoin point.
#include "strategy/running_order_grid.h"

#include <gtest/gtest.h>

#include "model/model_globals.h"

namespace tarvik {
namespace {

// Checks what a fill writes into a plain cell table, with no window involved: column widths pass
// through two callbacks into a hash. A test builds its order with AddRows, adjusts rows, options
// or globals, and calls Fill. It then compares the joined text in the table with the marker, value
// and pit state the grid keeps for the same cell. Row 0 is the heading in the table and a
// placeholder in the order, so row numbers agree in both.
class RunningOrderGridTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    ViewSessionInfo.TimeFactor = LiveSessionInfo.TimeFactor = 1;
    ViewSessionInfo.TrackStatus = "G";
    // The headings have to be in place before a test looks up a column, since Col searches for
    // their text.
    texts_.SetColCount(DefaultRunningOrderHeaders().size());
    for (int col = 0; col < texts_.ColCount(); ++col)
      texts_.SetCell(col, 0, DefaultRunningOrderHeaders()[col]);
    // A column with no stored width reports 40, so it counts as shown until a test sets it to 0.
    grid_.ColWidth = [this](int col) { return widths_.value(col, 40); };
    grid_.SetColWidth = [this](int col, int width) { widths_[col] = width; };
  }
  void TearDown() override { ResetModelGlobals(); }

  int Col(const char* header) const { return texts_.FindColumn(QString::fromUtf8(header)); }
  // Rows on track, each `gap` behind the car in front.
  void AddRows(const QStringList& numbers, int32_t gap = 1000) {
    // The placeholder is added only to an empty order, so a second call would carry on after the
    // rows already there.
    if (order_.RunningOrderRows.isEmpty()) order_.RunningOrderRows.append(TRunningOrderDetail{});
    for (const QString& number : numbers) {
      TRunningOrderDetail row;
      row.Number = number;
      row.LineName = "T1";
      row.TrackOrPit = "T";
      row.GapOnTrack = gap;
      row.Lap = 5;
      // Read before the append, the size equals the row the car is about to take: 1 for the first
      // car.
      row.Position = static_cast<int32_t>(order_.RunningOrderRows.size());
      order_.RunningOrderRows.append(row);
    }
  }

  GridCells texts_{2, 2};
  QHash<int, int> widths_;
  // Built on the table above, which must therefore stay declared before it: members are
  // constructed in declaration order.
  RunningOrderGrid grid_{texts_};
  TRunningOrder order_;
  RunningOrderFillOptions options_;
};

TEST_F(RunningOrderGridTest, GapMarkersFollowTheThresholds) {
  struct Case {
    const char* flag;
    int32_t gap;
    const char* marker;
  };
  // The gaps fall below 1000, between 1000 and 2000, and above 2000. Under yellow the wide gaps
  // are marked, under green the narrow ones, and a gap of 0 gets no marker under either flag.
  const Case cases[] = {{"Y", 2500, "R"}, {"Y", 1500, "O"}, {"Y", 800, ""}, {"G", 500, "R"},
                        {"G", 1500, "Y"}, {"G", 2500, ""},  {"G", 0, ""},   {"Y", 0, ""}};
  options_.CautionGapThreshold = 2000;
  options_.GapThreshold = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + " " + std::to_string(c.gap));
    ViewSessionInfo.TrackStatus = c.flag;
    // Clears the placeholder too; AddRows puts it back, so the single car is in row 1 for every
    // case.
    order_.RunningOrderRows.clear();
    AddRows({"1"}, c.gap);
    grid_.Fill(order_, options_);
    EXPECT_EQ(grid_.CellAt(Col("Gap"), 1).Marker, c.marker);
    // The text is the marker followed by the gap in seconds: 2500 under yellow gives "R2.500".
    EXPECT_EQ(texts_.Cell(Col("Gap"), 1), c.marker + QString::number(c.gap / 1000.0, 'f', 3));
  }
}

TEST_F(RunningOrderGridTest, LiveCellsKeepTheirMarkersApartFromTheirValues) {
  AddRows({"5P", "2", "9"});
  order_.RunningOrderRows[1].CrossingFlag = "Y";
  order_.RunningOrderRows[1].Position = 1;
  order_.RunningOrderRows[2].TrackOrPit = "P";
  order_.RunningOrderRows[2].LineName = "PI";
  order_.FreezeOrder = {
      TRunningOrderDetail{}, {.Number = "5P"}, {.Number = "2", .LineName = "T1", .TrackOrPit = "T"}};
  widths_[Col("P-")] = 20;
  grid_.Fill(order_, options_);

  const RunningOrderCell& first = grid_.CellAt(Col("Nr"), 1);
  EXPECT_EQ(first.Marker, "Y");
  EXPECT_EQ(first.Value, "5P") << "the car's own letters stay in its number";
  EXPECT_FALSE(first.Pit);
  EXPECT_EQ(texts_.Cell(Col("Nr"), 1), "Y5P");

  const RunningOrderCell& pit = grid_.CellAt(Col("Nr"), 2);
  EXPECT_EQ(pit.Marker, "*P") << "on track in the frozen order, in the pit lane now";
  EXPECT_TRUE(pit.Pit);
  // In the line column the pit mark follows the value, "PI" and then "P", whereas in the number
  // column it stands in front.
  EXPECT_EQ(texts_.Cell(Col("Line"), 2), "PIP");
  EXPECT_EQ(grid_.CellAt(Col("Line"), 2).Value, "PI");
  EXPECT_TRUE(grid_.CellAt(Col("Line"), 2).Pit);
  EXPECT_EQ(grid_.CellAt(Col("P"), 1).Marker, "G") << "the leader";
  EXPECT_EQ(texts_.Cell(Col("Nr-"), 3), "") << "rows beyond the frozen order have empty frozen cells";
  EXPECT_EQ(texts_.Cell(Col("Lap-"), 3), "");
  EXPECT_EQ(texts_.Cell(Col("Nr-"), 1), "P5P")
      << "a frozen entry without a line shows the pit mark in its text";
  EXPECT_EQ(texts_.RowCount(), 4);

  // Keeps the placeholder and one car. The heading and that car need two rows, so the rows left
  // over must lose the text of the previous fill.
  order_.RunningOrderRows.resize(2);
  order_.FreezeOrder.clear();
  grid_.Fill(order_, options_);
  EXPECT_EQ(texts_.RowCount(), 4) << "never fewer than 4 rows";
  EXPECT_EQ(texts_.Cell(Col("Nr"), 2), "");
}

TEST_F(RunningOrderGridTest, GapsFromTheTeamCarAddUpAndSkipThePitLane) {
  AddRows({"1", "2", "30", "4", "5"});
  // Only the line name changes here; TrackOrPit is still "T", so the line alone makes this a
  // pit-lane car.
  order_.RunningOrderRows[4].LineName = "PI";
  TeamCar.Number = "30";
  TeamCar.LapTime = 60000;
  options_.Gap2Us = true;
  widths_[Col("Gap2Us")] = 0;
  grid_.GapColumnWidth = 55;
  grid_.Fill(order_, options_);
  const int gap2Us = Col("Gap2Us"), behindUs = Col("BehindUs");
  EXPECT_EQ(widths_[gap2Us], 55) << "a hidden gap column is shown when filled";
  EXPECT_EQ(grid_.TeamRow(), 3);
  EXPECT_EQ(texts_.Cell(gap2Us, 3), "-.---");
  EXPECT_EQ(texts_.Cell(gap2Us, 4), "Pit");
  // Just this car's own gap counts, because the 1.000 of the pit-lane car in row 4 is left out of
  // the sum.
  EXPECT_EQ(texts_.Cell(gap2Us, 5), "1.000");
  EXPECT_EQ(texts_.Cell(gap2Us, 2), "-1.000");
  // Ahead of the team car the gaps of rows 3 and 2 add up with a minus sign: 1.000 + 1.000.
  EXPECT_EQ(texts_.Cell(gap2Us, 1), "-2.000");
  // The team car's lap of 60.000 less the 2.000 this car is ahead.
  EXPECT_EQ(texts_.Cell(behindUs, 1), "58.000") << "ahead: the distance behind the team car going round";
}

TEST_F(RunningOrderGridTest, PostPitCarMarksWhereTheTeamCarWouldRejoin) {
  AddRows({"30", "2", "3", "4", "5"}, 10000);
  TeamCar.Number = "30";
  TeamCar.LapTime = 60000;
  // Cars 10 seconds apart lie 10, 20, 30 and 40 seconds behind the team car, so a stop of 25
  // seconds ends between rows 3 and 4. Those two rows carry the marks.
  PitStopTime = 25000;
  options_.Gap2Us = options_.PostPitCar = true;
  grid_.Fill(order_, options_);
  const int col = texts_.FindColumn("Gap2Us");
  EXPECT_EQ(texts_.Cell(col, 3), "+20.000");
  EXPECT_EQ(grid_.CellAt(col, 3).Marker, "+");
  EXPECT_EQ(texts_.Cell(col, 4), "--30.000");
  EXPECT_EQ(grid_.CellAt(col, 4).Value, "30.000");
  EXPECT_EQ(RunningOrderGrid::PostPitTime(), 25000);
}

TEST_F(RunningOrderGridTest, ASafetyCarAtTheHeadMovesTheFrozenColumnsDown) {
  AddRows({"SC", "1"});
  order_.RunningOrderRows[1].ClassName = "Safety";
  // The safety car has no frozen entry, so entry 1 has to appear in row 2 to stand beside its own
  // car.
  order_.FreezeOrder = {TRunningOrderDetail{},
                        {.Number = "1", .LineName = "T1", .Position = 1, .TrackOrPit = "T"}};
  widths_[Col("P-")] = 20;
  grid_.Fill(order_, options_);
  EXPECT_EQ(texts_.Cell(Col("Nr-"), 1), "");
  EXPECT_EQ(texts_.Cell(Col("Nr-"), 2), "1");
  EXPECT_EQ(texts_.Cell(Col("P-"), 2), "1");
}

TEST_F(RunningOrderGridTest, TheBlendLineGridComparesWithTheLineOrder) {
  AddRows({"1", "2"});
  order_.LineOrder = {
      TRunningOrderDetail{}, {.Number = "2", .LineName = "PO"}, {.Number = "1", .LineName = "T1"}};
  // This option belongs to the order, not to the fill options. The frozen columns are then filled
  // although FreezeOrder is empty.
  order_.Options.BlendLine = true;
  grid_.Fill(order_, options_);
  EXPECT_EQ(texts_.Cell(Col("Nr-"), 1), "P2");
  EXPECT_EQ(grid_.CellAt(Col("Nr"), 1).Marker, "*") << "another car in the line order's row";
  EXPECT_EQ(texts_.Cell(Col("LSP"), 1), "") << "the blend-line grid leaves the stint columns";
}

}  // namespace
}  // namespace tarvik
