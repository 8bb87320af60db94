// The best splits grid over the fixture race with car 11 as the team car: the reference rows, the team
// car's rows with ranks and share of its loss, the live row and the fixed columns.
#include "grids/best_splits_fill.h"

#include <gtest/gtest.h>

#include "live_sections_fixture.h"

namespace tarvik::test {
namespace {

class BestSplitsFillTest : public LiveSectionsTest {
 protected:
  void SetUp() override {
    LiveSectionsTest::SetUp();
    TeamCars = "11";
    TeamCar = Competitors[1];
    live_ = FixtureColumns();
  }

  void Fill() {
    BestSplitsLabels labels;
    labels.TeamDriver = TeamCar.Driver;
    labels.DiffThreshold = DiffThreshold;
    AlignFastestSplitsColumns(live_, best_, labels);
    UpdateFastestSplits(best_, live_, options_);
  }
  // Rows 1 to 7 of the column with this live header.
  QStringList Column(const QString& header) const {
    QStringList texts;
    const int col = live_.Find(header);
    for (int row = 1; row <= 7; ++row) texts.append(best_.Cell(col, row));
    return texts;
  }

  GridColumnSet live_;
  GridCells best_{1, 8};
  LiveSectionsOptions options_;
};

TEST_F(BestSplitsFillTest, SectionColumnsCompareTheTeamCarWithTheSessionBest) {
  LiveSessionInfo.ElapsedTime = 285;  // the team car's last S3 ended less than a quarter lap ago
  Fill();
  // Reference optimal, team difference, rank, reference best, team difference, rank, live vs best lap.
  EXPECT_EQ(Column("S1"), QStringList({"20.100", "0.100", "", "20.100", "0.100", "", "0.100"}));
  EXPECT_EQ(Column("S2"), QStringList({"25.100", "0.100", "", "25.100", "0.100", "", "0.000"}));
  // The trap: speeds. The team car has not reached it on this lap and left it long ago: no team values.
  EXPECT_EQ(Column("SP"), QStringList({"85.714", "", "", "85.714", "", "", ""}));
  // S3 of the lap just completed stays in the live row for a quarter of a lap.
  EXPECT_EQ(Column("S3"), QStringList({"13.100", "0.100", "", "13.100", "0.100", "", "0.050"}));

  LiveSessionInfo.ElapsedTime = 330;
  Fill();
  EXPECT_EQ(Column("S3"), QStringList({"13.100", "", "", "13.100", "", "", ""}));
}

TEST_F(BestSplitsFillTest, OwnValuesWithoutHideDeltasAndTheDifferenceColumns) {
  options_.HideDeltas = false;
  Fill();
  EXPECT_EQ(Column("S1"), QStringList({"20.100", "20.200", "", "20.100", "20.200", "", "0.100"}));
  // The holder and lap of the session best, the team car's differences and the lap of its best split.
  EXPECT_EQ(Column("DS1"), QStringList({"#10 - L3", "0.100", "L3", "", "0.100", "", ""}));
  options_.VsP1Optimal = true;
  Fill();
  EXPECT_EQ(Column("DS1")[0], "L3");
}

TEST_F(BestSplitsFillTest, TheShareOfTheLossNextToTheRank) {
  // The team car's optimal lap is 0.500 s slower than the session's; its best S2 0.200 s slower than
  // the session's best S2, 4th: it loses -40 % of its loss there (it gains elsewhere).
  TCompetitorInfo& team = Competitors[1];
  team.OptimalVsSessionBest.LapTime = 500;
  team.OptimalLap.Sections[1].SectionTime = 25300;
  team.OptimalLap.Sections[1].Rank = 4;
  team.FastLapDelta.LapTime = 400;
  team.FastLapData.Sections[1].Rank = 2;
  TeamCar = team;
  options_.ShowLoss = true;
  Fill();
  EXPECT_EQ(Column("S2")[2], "4 (-40%)");
  EXPECT_EQ(Column("S2")[5], "2 (-25%)");
  options_.ShowLoss = false;
  Fill();
  EXPECT_EQ(Column("S2")[2], "4");
}

TEST_F(BestSplitsFillTest, TheLiveRowAgainstTheChosenReference) {
  for (const auto& [reference, expected] :
       std::initializer_list<std::pair<LiveSectionsReference, const char*>>{
           {LiveSectionsReference::BestLap, "0.100"},     // against the team car's best lap (20.200)
           {LiveSectionsReference::BestSplits, "0.200"},  // against the session optimal (20.100)
           {LiveSectionsReference::P1Lap, "0.200"},       // against the P1 car's best lap (20.100)
           {LiveSectionsReference::None, "20.300"}}) {
    options_.Reference = reference;
    Fill();
    EXPECT_EQ(Column("S1")[6], expected);
    // The lap-time column shows the live car's last lap, never a difference.
    EXPECT_EQ(Column("Time")[6], "61.000");
  }
}

TEST_F(BestSplitsFillTest, TheFixedColumnsNameTheCars) {
  Competitors[1].LastName = "Renamed";  // the team car copy follows the live table at each fill
  Fill();
  EXPECT_EQ(TeamCar.LastName, "Renamed");
  EXPECT_EQ(TeamCarSlot, 1);
  EXPECT_EQ(Column("P"), QStringList({"SPL", "SPL", "SPL", "FL", "FL", "FL", "2"}));
  EXPECT_EQ(Column("Nr"), QStringList({"", "11", "", "10", "11", "", "11"}));
  EXPECT_EQ(Column("Name"),
            QStringList({"OPTIMAL LAP", "Renamed", "Rank", "", "Renamed", "Rank", "Renamed"}));
  EXPECT_EQ(Column("Lap"), QStringList({"", "", "", "3", "3", "", "5"}));
  EXPECT_EQ(Column("FL"), QStringList({"", "", "", "3", "3", "", "3"}));
  EXPECT_EQ(Column("± P1"), QStringList({"60.400", "", "", "60.400", "", "", ""}));
  // The allowed lap at 105 % of the P1 car's best lap and the margin it leaves.
  EXPECT_EQ(Column("Gap"), QStringList({"", "", "", "63.420", "3.020", "", ""}));
  DiffThreshold = 6;
  Fill();
  EXPECT_EQ(Column("Gap")[3], "6.000");
  EXPECT_EQ(Column("Gap")[4], "-54.400");
}

TEST_F(BestSplitsFillTest, VsP1OptimalTakesTheLeadersOptimalLap) {
  SessionBestLap.Sections[0].SectionTime = 19900;  // another car's S1
  Fill();
  EXPECT_EQ(Column("S1")[0], "19.900");
  options_.VsP1Optimal = true;
  Fill();
  EXPECT_EQ(Column("S1")[0], "20.100");
  EXPECT_EQ(Column("Nr")[0], "10");
  EXPECT_EQ(Column("Name")[0], "Driver10");
}

TEST_F(BestSplitsFillTest, WithoutATeamCarOrAP1CarTheReferenceRowsStillFill) {
  TeamCars.clear();
  TeamCar = TCompetitorInfo();
  LiveRunningOrder.resize(1);
  FastLapOrder.resize(1);
  Fill();
  EXPECT_EQ(Column("S1"), QStringList({"20.100", "", "", "20.100", "", "", ""}));
  EXPECT_EQ(Column("Name")[0], "OPTIMAL LAP");
  EXPECT_EQ(Column("Name")[3], "BEST LAP");
  for (const char* header : {"Nr", "Lap", "FL", "Gap"}) {
    EXPECT_EQ(Column(header)[0], "") << header;
    EXPECT_EQ(Column(header)[3], "") << header;
  }
  for (int row : {2, 3, 5, 6, 7}) EXPECT_TRUE(BestSplitsRowHidden(row, {})) << row;
  EXPECT_FALSE(BestSplitsRowHidden(1, {}));
  // In oval qualifying the live row follows the car on its attempt, team car or not.
  TrackData.Oval = true;
  LiveSessionInfo.RunType = "Q";
  EXPECT_FALSE(BestSplitsRowHidden(7, {}));
}

TEST_F(BestSplitsFillTest, HiddenColumnsAndTheLapSectionAreNotFilled) {
  live_.Widths[live_.Find("S1")] = 0;
  TrackData.SectionList[1].Name = "LAP";
  live_.Headers[live_.Find("S2")] = "LAP";
  Fill();
  EXPECT_EQ(Column("S1"), QStringList({"", "", "", "", "", "", ""}));
  EXPECT_EQ(Column("LAP"), QStringList({"", "", "", "", "", "", ""}));
}

TEST_F(BestSplitsFillTest, FltAgainstTheLiveCarsBestLap) {
  Competitors[1].ProjectedLapTime = 61408;
  Fill();
  EXPECT_EQ(Column("± FLT")[6], "0.608");
  options_.FLTAsPercentage = true;
  Fill();
  EXPECT_EQ(Column("± FLT")[6], "1.00%");
  // No best lap to compare with: nothing rather than a division by zero.
  Competitors[1].FastLapData.LapTime = 0;
  Fill();
  EXPECT_EQ(Column("± FLT")[6], "");
}

TEST_F(BestSplitsFillTest, RowsTheOptionsHide) {
  struct Case {
    BestSplitsRowOptions options;
    QList<int> hidden;
  };
  for (const Case& c : QList<Case>{{{}, {}},
                                   {{true, false, false}, {2, 3, 5, 6}},
                                   {{false, true, false}, {3, 6}},
                                   {{false, false, true}, {7}}}) {
    QList<int> hidden;
    for (int row = 0; row < 8; ++row) {
      if (BestSplitsRowHidden(row, c.options)) hidden.append(row);
    }
    EXPECT_EQ(hidden, c.hidden);
  }
}

}  // namespace
}  // namespace tarvik::test
