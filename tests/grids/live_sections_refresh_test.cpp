// Which cars the live sections grid shows and in which rows: the running order, the track-position
// order, only the selected and team cars, and the rows left over.
#include "grids/live_sections_refresh.h"

#include <gtest/gtest.h>

#include <utility>

#include "live_sections_fixture.h"

namespace tarvik::test {
namespace {

class LiveSectionsRefreshTest : public LiveSectionsTest {
 protected:
  void SetUp() override {
    LiveSectionsTest::SetUp();
    columns_ = FixtureColumns();
    cells_ = GridCells(columns_.Count(), 1);
    for (int col = 0; col < columns_.Count(); ++col) cells_.SetCell(col, 0, columns_.Headers[col]);
    AlignFastestSplitsColumns(columns_, best_, {});
  }
  LiveSectionsRefreshResult Refresh() { return RefreshLiveSectionsGrids(rows_, columns_, best_, options_); }
  // The car number shown in each data row.
  QStringList Numbers() const {
    QStringList numbers;
    for (int row = 1; row < cells_.RowCount(); ++row) numbers.append(cells_.Cell(columns_.Find("Nr"), row));
    return numbers;
  }

  GridColumnSet columns_;
  GridCells cells_;
  LiveSectionsRows rows_{cells_};
  GridCells best_{1, 8};
  LiveSectionsOptions options_;
};

TEST_F(LiveSectionsRefreshTest, EveryCarInRunningOrderAndTheRowsLeftOverEmptied) {
  EXPECT_EQ(Refresh().LastRow, 4);
  EXPECT_EQ(Numbers(), QStringList({"10", "11", "12", "13"}));
  // Cars whose number begins with "P" (pace and safety cars) take no row; a car out of step with the
  // order keeps its row empty until the order catches up.
  Competitors[0].Number = "P1";
  Competitors[2].Rank = 4;
  EXPECT_EQ(Refresh().LastRow, 3);
  EXPECT_EQ(Numbers(), QStringList({"11", "", "13", ""}));
  EXPECT_EQ(rows_.RowCar(2), "12");
  EXPECT_EQ(rows_.RowCar(4), "");
  // The best splits grid was filled too.
  EXPECT_EQ(best_.Cell(columns_.Find("S1"), 1), "20.100");
}

TEST_F(LiveSectionsRefreshTest, OnlySelectedAndTeamCarsWithoutShowAllCars) {
  options_.ShowAllCars = false;
  Competitors[3].Selected = true;
  TeamCars = "11";
  const LiveSectionsRefreshResult result = Refresh();
  EXPECT_EQ(Numbers(), QStringList({"11", "13"}));
  EXPECT_FALSE(result.ShowAllCarsSwitchedOn);
  // Nothing to show and no team car: every car is shown from the next refresh on.
  TeamCars.clear();
  Competitors[3].Selected = false;
  EXPECT_TRUE(Refresh().ShowAllCarsSwitchedOn);
}

TEST_F(LiveSectionsRefreshTest, TrackPositionOrderShowsCarsThatCrossedALineInTheirClass) {
  options_.ByTrackPosition = true;
  std::swap(TrackPositionOrder[1], TrackPositionOrder[4]);  // 13 is ahead on the road
  for (int slot : {0, 1, 3}) Competitors[slot].Telemetry.LastLineTOD = 1000;
  Refresh();
  // Car 12 has crossed no line; the others fill rows 1, 2, 3 in road order.
  EXPECT_EQ(Numbers(), QStringList({"13", "11", "10"}));
  // Exclude other classes: only the team car's class.
  options_.ExcludeOtherClasses = true;
  TeamCar.Class = "GT";
  Competitors[1].Class = "GT";
  Refresh();
  EXPECT_EQ(Numbers(), QStringList({"11", "", ""}));
}

TEST_F(LiveSectionsRefreshTest, AClassUncheckedInTheClassesMenuIsLeftOut) {
  options_.ByProjRank = true;
  ClassLeaders.resize(2);
  Competitors[0].Class = "GT";
  options_.ClassChecks = {{"GT", false}, {"LMP", true}};
  Refresh();
  EXPECT_EQ(Numbers(), QStringList({"11", "12", "13"}));
}

TEST_F(LiveSectionsRefreshTest, ATrackWithoutSectionsFillsNothing) {
  TrackData.Sections = 0;
  EXPECT_EQ(Refresh().LastRow, 0);
  EXPECT_EQ(cells_.RowCount(), 1);
}

}  // namespace
}  // namespace tarvik::test
