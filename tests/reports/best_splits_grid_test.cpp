// The best splits grid without its window: header, fill, widths, sort fields, hints and cell looks.
#include "reports/best_splits_grid.h"

#include "reports/best_splits_look.h"
#include "reports_fixture.h"
#include "shell/heat_map.h"

namespace tarvik {
namespace {

// RankedCar adds competitors with ready-made section times to the global race data, and
// BuildAndFill turns them into table_ and then cells_. Options and globals such as DeltaPercentage
// have to be set before BuildAndFill to affect the text of the grid.
class BestSplitsGridTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    fixture::SetTrack(
        1.5, {fixture::Section("S1", "SF", "I1", 0.75, "S"), fixture::Section("S2", "I1", "SF", 0.75, "S")});
    // The count must match the two "S" sections set above.
    TrackData.SSections = 2;
    HeatMap = BuildHeatMap();
  }
  int32_t RankedCar(const char* number, int32_t rank, int32_t s1, int32_t s2) {
    const int32_t slot = AddCar(QString::fromLatin1(number));
    TCompetitorInfo& car = Competitors[slot];
    car.Rank = rank;
    car.Laps = 3;
    // Both sections get the same origin, so the expected texts are fixed: lap 2, 180000 ms as
    // 3:00.000 and 36180000 ms as 10:03:00.000. A time of 0 stands for a section without a time.
    for (int32_t time : {s1, s2}) {
      TSectionTimes section;
      section.SectionTime = time;
      section.SectionIndex = 2;
      section.ElapsedTime = 180000;
      section.TOD = 36180000;
      car.OptimalLap.Sections.append(section);
    }
    // One missing section leaves the car without a theoretical lap, since a sum of the rest would
    // look like a very fast one.
    car.OptimalLap.LapTime = s1 > 0 && s2 > 0 ? s1 + s2 : 0;
    // The real best lap is 1000 ms slower than the theoretical one, which gives 1.000 in the
    // "FL-OL" column.
    car.FastLapData.LapTime = car.OptimalLap.LapTime + 1000;
    while (LiveRunningOrder.size() <= rank) LiveRunningOrder.append(TScoreboard{-1, 0});
    // The loop above has padded the list with empty slots, so the rank is a valid index whatever
    // the order of the calls. Entry 0 keeps slot -1.
    LiveRunningOrder[rank].Slot = slot;
    return slot;
  }
  // A failed ASSERT leaves just this helper, not the test that called it, so the checks after the
  // call still run.
  void BuildAndFill() {
    ASSERT_TRUE(table_.Build({}, true));
    WriteBestSplitsHeader(cells_, table_, options_, DeltaPercentage);
    ASSERT_TRUE(FillBestSplitsGrid(cells_, table_, options_));
  }
  QStringList Row(int row) const {
    QStringList texts;
    for (int col = 0; col < cells_.ColCount(); ++col) texts.append(cells_.Cell(col, row));
    return texts;
  }

  BestSplitsTable table_;
  BestSplitsGridOptions options_;
  GridCells cells_{6, 2};
};

TEST_F(BestSplitsGridTest, HeaderAndRowsShowTimesDeltasRanksAndWhereTheyWereSet) {
  // With the lap details shown, a section spans six columns: 7 to 12 for S1 and 13 to 18 for S2.
  options_.IncludeLap = true;
  RankedCar("12", 1, 45000, 45500);
  RankedCar("5", 2, 45200, 0);
  // 90500 is 45000 + 45500, the theoretical lap of car 12, so its own deltas are zero.
  SessionBestLap.LapTime = 90500;
  SessionBestLap.Sections = Competitors[0].OptimalLap.Sections;
  BuildAndFill();
  EXPECT_EQ(Row(0), (QStringList{"",      "Pos",   "Nr",  "Driver",  "Theoretical", "Delta", "FL-OL",
                                 "S1",    "Delta", "R1",  "Lap",     "Elapsed",     "TOD",   "S2",
                                 "Delta", "R2",    "Lap", "Elapsed", "TOD",         "Engine"}));
  EXPECT_EQ(Row(1), (QStringList{"1",     "1",        "12",           "12",           "90.500",
                                 "0.000", "1.000",    "45.000",       "0.000",        "1",
                                 "2",     "3:00.000", "10:03:00.000", "45.500",       "0.000",
                                 "1",     "2",        "3:00.000",     "10:03:00.000", ""}));
  // No theoretical lap: "Theoretical" and "Delta" empty; the no-time mark leaves the group empty.
  EXPECT_EQ(Row(2).mid(4, 3), (QStringList{"", "", ""}));
  // A car without a theoretical lap still competes in the sections it has: 45200 - 45000 gives
  // 0.200 and rank 2.
  EXPECT_EQ(Row(2).mid(7, 3), (QStringList{"45.200", "0.200", "2"}));
  EXPECT_EQ(Row(2).mid(13, 6), QStringList(6, QString()));
}

TEST_F(BestSplitsGridTest, PercentDeltasAndAnEmptyTableKeepTwoRows) {
  DeltaPercentage = true;
  RankedCar("12", 1, 50000, 50000);
  RankedCar("5", 2, 49750, 49750);
  // Lap and sections of the reference differ on purpose: 100000 is the total of car 12, while the
  // sections are the 49750 ones of car 5. Lap and section deltas therefore have separate bases.
  SessionBestLap.LapTime = 100000;
  SessionBestLap.Sections = Competitors[1].OptimalLap.Sections;
  BuildAndFill();
  EXPECT_EQ(cells_.Cell(5, 0), QStringLiteral("Delta %"));
  EXPECT_EQ(cells_.Cell(5, 2), QStringLiteral("0.500"));   // 0.5 s faster than a 100 s reference lap
  EXPECT_EQ(cells_.Cell(5, 1), QStringLiteral("0.000"));   // the best theoretical lap itself
  EXPECT_EQ(cells_.Cell(8, 1), QStringLiteral("-0.503"));  // 0.25 s slower in a 49.75 s section
  // This changes the headings in the filled grid without a rebuild, and "FL-OL" keeps its text.
  FollowDeltaPercentage(cells_, false);
  EXPECT_EQ(cells_.Cell(5, 0), QStringLiteral("Delta"));
  EXPECT_EQ(cells_.Cell(6, 0), QStringLiteral("FL-OL"));

  // The grid still has three rows from the first fill, so this also shows that it shrinks again,
  // down to the header and one row.
  Competitors.clear();
  BuildAndFill();
  EXPECT_EQ(cells_.RowCount(), 2);
}

TEST_F(BestSplitsGridTest, WidthsHideWhatTheOptionsLeaveOut) {
  RankedCar("12", 1, 45000, 45500);
  // The type contains both letters, and the pit part wins: the columns of S2 get no width although
  // it is a split section too.
  TrackData.SectionList[1].SectionType = QStringLiteral("SP");
  BuildAndFill();
  const auto width = [](const QString& text) { return int(text.size()) * 5; };
  QList<int> widths = BestSplitsColumnWidths(cells_, {}, options_, true, width);
  EXPECT_EQ(widths[0], 0);   // the row number
  EXPECT_GT(widths[7], 0);   // S1
  EXPECT_GT(widths[9], 0);   // its rank
  EXPECT_EQ(widths[10], 0);  // "Lap" without "Include Lap"
  EXPECT_EQ(widths[13], 0);  // S2 is a pit section
  // The grid is not filled again after this change. Hiding works through the widths alone, and the
  // cells keep their text.
  options_.HideSectionRank = true;
  options_.HideDeltas = true;
  // Later calls pass in the widths of the call before, while the first one started from an empty
  // list.
  widths = BestSplitsColumnWidths(cells_, widths, options_, false, width);
  EXPECT_EQ(widths[8], 0);
  EXPECT_EQ(widths[9], 0);
  options_.HideSectionTimes = true;
  widths = BestSplitsColumnWidths(cells_, widths, options_, false, width);
  EXPECT_EQ(widths[7], 0);
  EXPECT_GT(widths[3], 0);
}

TEST_F(BestSplitsGridTest, SortFieldsAndTheSectionRankLayout) {
  EXPECT_EQ(BestSplitsSortField(1, options_), QStringLiteral("Rank"));
  EXPECT_EQ(BestSplitsSortField(5, options_), QStringLiteral("LapTime"));
  // An empty name means the column has no sort field.
  EXPECT_EQ(BestSplitsSortField(6, options_), QString());
  // Groups are six columns wide from column 7 on, even without "Include Lap": (14 - 7) / 6 is 1,
  // and sections count from zero, so this is S2.
  EXPECT_EQ(BestSplitsSortField(14, options_), QStringLiteral("S1"));  // a column of the second group
  RankedCar("12", 1, 45000, 45500);
  RankedCar("5", 2, 44000, 46000);
  // In this layout a section group is sorted on its own and starts with a car number, so one row
  // can show different cars: row 1 has car 12 on the left and car 5 under S1.
  options_.SortByIndividualSections = true;
  BuildAndFill();
  EXPECT_EQ(Row(0).mid(7, 3), (QStringList{"Nr", "S1", "Delta"}));
  EXPECT_EQ(Row(1).mid(7, 3), (QStringList{"5", "44.000", "0.000"}));  // the best in S1 first
  // Car 5 is second in S2, 500 ms behind the 45500 of car 12.
  EXPECT_EQ(Row(2).mid(13, 3), (QStringList{"5", "46.000", "0.500"}));
  // The car depends on the column as well as the row: column 8 belongs to the S1 group, column 2
  // to the left part.
  EXPECT_EQ(BestSplitsCarNumber(cells_, 8, 1, options_), QStringLiteral("5"));
  EXPECT_EQ(BestSplitsCarNumber(cells_, 2, 1, options_), QStringLiteral("12"));
}

TEST_F(BestSplitsGridTest, HintsNameTheCarTheSectionAndWhereItsBestWasSet) {
  RankedCar("12", 1, 45000, 45500);
  BuildAndFill();
  // "Include Lap" is off here, yet the hint gives lap, elapsed time and time of day.
  EXPECT_EQ(BestSplitsHint(cells_, 7, 1, options_, false),
            QStringLiteral("Car #12\r\nS1 - 45.000\r\nLap 2\r\nElapsed Time: 3:00.000\r\nTOD: 10:03:00.000"));
  // The driver column lies outside the section groups, so it has no hint.
  EXPECT_EQ(BestSplitsHint(cells_, 3, 1, options_, false), QString());
  EXPECT_EQ(BestSplitsHint(cells_, 7, 1, options_, true), QString());
}

// The heat map colours a section time by its difference to P1's: red for 10 % or more slower, purple
// for equal, greens for faster.
TEST_F(BestSplitsGridTest, HeatMapColoursByTheDifferenceToP1) {
  RankedCar("1", 1, 40000, 40000);
  // Against P1's 40000 the times are -10, -2.5, -0.5, 0, 0.75 and 5.5 %, where a positive value is
  // faster.
  const struct {
    const char* number;
    int32_t time;
    TColor colour;
  } cases[] = {{"2", 44000, RGBToColor(255, 0, 0)},   {"3", 41000, RGBToColor(255, 140, 0)},
               {"4", 40200, RGBToColor(255, 215, 0)}, {"5", 40000, RGBToColor(128, 0, 128)},
               {"6", 39700, RGBToColor(50, 205, 50)}, {"7", 37800, RGBToColor(0, 250, 154)}};
  int32_t rank = 2;
  // Just the first section varies; the second equals P1's, so column 7 alone tells the cars apart.
  for (const auto& c : cases) RankedCar(c.number, rank++, c.time, 40000);
  BuildAndFill();
  BestSplitsPaintOptions paint;
  paint.HeatMap = true;
  for (int row = 1; row < cells_.RowCount(); ++row) {
    // Rows are matched by car number, so the check doesn't depend on the sort order. P1 is not
    // among the cases and is passed over.
    const QString number = cells_.Cell(2, row);
    for (const auto& c : cases) {
      if (number != QLatin1String(c.number)) continue;
      EXPECT_EQ(LookOfBestSplitsAnalysisCell(cells_, 7, row, table_, paint).Background, c.colour) << c.number;
    }
  }
  EXPECT_DOUBLE_EQ(*HeatMapPercent("2", 0, "44.000", table_, false), -10.0);
  EXPECT_FALSE(HeatMapPercent("2", 0, " ", table_, false));                 // an empty cell is not coloured
  EXPECT_DOUBLE_EQ(*HeatMapPercent("3", 0, "41.000", table_, true), -2.5);  // averages: the cell's text
}

TEST_F(BestSplitsGridTest, RowsShadeInBandsAndTheSectionBestTakesItsColour) {
  // With bands of two, rows 1 and 2 stay white and shading starts at row 3.
  RowsToShade = 2;
  ShadedColor = RGBToColor(200, 200, 200);
  SessionBestColor = RGBToColor(0, 255, 0);
  TitleColor = RGBToColor(255, 255, 0);
  for (int32_t rank = 1; rank <= 3; ++rank)
    RankedCar(QByteArray::number(rank).constData(), rank, 40000 + rank, 40000);
  BuildAndFill();
  BestSplitsPaintOptions paint;
  EXPECT_EQ(LookOfBestSplitsAnalysisCell(cells_, 4, 0, table_, paint).Background, TitleColor);
  EXPECT_EQ(LookOfBestSplitsAnalysisCell(cells_, 4, 1, table_, paint).Background, kWhite);
  EXPECT_EQ(LookOfBestSplitsAnalysisCell(cells_, 4, 3, table_, paint).Background, ShadedColor);
  // Row 1 lies in a white band and has the best S1 time, 40001, so the session best colour
  // replaces the band's.
  EXPECT_EQ(LookOfBestSplitsAnalysisCell(cells_, 7, 1, table_, paint).Background, SessionBestColor);
  EXPECT_EQ(LookOfBestSplitsAnalysisCell(cells_, 3, 1, table_, paint).Align, CellAlign::Left);
}

}  // namespace
}  // namespace tarvik
