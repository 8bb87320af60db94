// The best lap analysis without its window: the benchmark lap, the lap chosen for each car, section
// gaps and ranks, the grid's cells (percentages against the fastest car) and the heat map.
#include "reports/best_lap_table.h"

#include "reports/best_lap_grid.h"
#include "reports/best_lap_look.h"
#include "reports_fixture.h"
#include "shell/heat_map.h"

namespace tarvik {
namespace {

// The tests work on shared global race data in a fixed order: Car adds competitors, Order lists
// them by slot, Build fills table_, then Value or Grid reads the result. Slots follow the order of
// the Car calls, starting at 0.
class BestLapTest : public ReportsTest {
 protected:
  // A car of rank `rank` whose laps have the given lap and section times; its best lap is `fastLap`.
  static TCompetitorInfo& Car(const char* number, int32_t rank, std::initializer_list<TLapTimes> laps,
                              int32_t fastLap) {
    // The returned reference points into Competitors, so use it before adding another car, which
    // may move the elements.
    TCompetitorInfo& car = Competitors[CarWithLaps(number, laps)];
    car.Rank = rank;
    car.Selected = true;
    // Laps are numbered by their index, so fastLap can address the list directly. Entry 0 exists
    // even for a car without laps, which is why a call with {} and 0 works.
    for (qsizetype i = 0; i < car.LapTimes.size(); ++i) car.LapTimes[i].Lap = int32_t(i);
    car.FastLap = fastLap;
    car.FastTime = car.LapTimes[fastLap].LapTime;
    car.FastLapData = car.LapTimes[fastLap];
    return car;
  }
  static TLapTimes Lap(int32_t lap, int64_t time, int32_t s1, int32_t s2, int32_t p2p = 0) {
    // The third argument is the elapsed time as if the laps so far had all taken this long: lap 2
    // of 90000 gives 180000.
    TLapTimes record = TimedLap(lap, time, lap * time, {s1, s2, 3600, int32_t(time)});
    record.PushToPass = p2p;
    return record;
  }
  static void Order(std::initializer_list<int32_t> cars) {
    // Entry 0 is a placeholder with slot -1, so the car in position n sits at index n. Order({})
    // leaves just the placeholder, which means there is no leader.
    TScoreboard none;
    none.Slot = -1;
    LiveRunningOrder = {none};
    for (int32_t slot : cars) {
      TScoreboard entry;
      entry.Slot = slot;
      LiveRunningOrder.append(entry);
    }
    PointViewAtSources();
  }
  void Build(BestLapOptions options = {}) {
    PointViewAtSources();
    ViewSessionInfo = LiveSessionInfo;
    // ShowAll is forced on after the caller's options are taken, so a test sets just the option it
    // is about.
    options.ShowAll = true;
    table_.Build(options, true);
  }
  QVariant Value(int row, const QString& field) const { return table_.Table()->Value(row, field); }
  GridCells Grid(bool deltaPercentage = false) {
    GridCells cells(2, 2);
    // The header goes in first and the rows are filled under it. Both calls need the same
    // deltaPercentage, or the heading would not match the values.
    WriteBestLapHeader(cells, {}, deltaPercentage);
    EXPECT_TRUE(FillBestLapGrid(cells, table_, {}, deltaPercentage));
    return cells;
  }

  BestLapTable table_;
};

TEST_F(BestLapTest, BenchmarkLapIsTheLeadersOrTheFastestCarsOrTheSessionBest) {
  Car("4", 1, {Lap(1, 91000, 45000, 46000)}, 1);
  // The candidate laps have four different times (91000, 90000, 92000 and 89000), so the time
  // returned shows which source was chosen.
  Car("22", 2, {Lap(1, 90000, 44000, 46000)}, 1).NTFLapData = Lap(1, 92000, 46000, 46000);
  // A lap with fewer sections than the track makes the choice fall back to the session best, so
  // the lists are brought to full length for the cases below.
  for (TCompetitorInfo& car : Competitors) car.FastLapData.Sections.resize(TrackData.SectionList.size());
  SessionBestLap = Lap(0, 89000, 44000, 45000);
  Order({0, 1});
  // Both orders keep the placeholder at index 0 and put car 22, entry 2 of the running order, in
  // first position.
  FastLapOrder = {LiveRunningOrder[0], LiveRunningOrder[2]};
  NonTowOrder = {LiveRunningOrder[0], LiveRunningOrder[2]};
  struct Case {
    const char* name;
    const char* runType;
    bool towFilter;
    int64_t benchmark;
  };
  const Case cases[] = {
      {"practice: the leader's best lap", "P", false, 91000},
      {"race: the fastest car's best lap", "R", false, 90000},
      {"tow filter: the best non-tow lap", "R", true, 92000},
  };
  for (const Case& c : cases) {
    ViewSessionInfo.RunType = QString::fromLatin1(c.runType);
    TowFilter = c.towFilter;
    EXPECT_EQ(ChooseBenchmarkLap().LapTime, c.benchmark) << c.name;
  }
  TowFilter = false;
  // The run type is still "R", where car 22's lap was the benchmark. Shortening the lap of car 4
  // is enough to fall back, so the leader's lap decides even in a race.
  Competitors[0].FastLapData.Sections.removeLast();
  EXPECT_EQ(ChooseBenchmarkLap().LapTime, 89000) << "a leader's lap without every section";
  Order({});
  EXPECT_EQ(ChooseBenchmarkLap().LapTime, 89000) << "no leader";
}

TEST_F(BestLapTest, LapChoiceWithoutPushToPassKeepsTheEarlierOfEqualLaps) {
  // PushToPass is the count left after the lap. It drops from 10 to 8 on lap 2, so two pushes were
  // used there, and it stays at 8 on laps 3 and 4, which used none.
  Car("4", 1,
      {Lap(1, 95000, 47000, 48000, 10), Lap(2, 90000, 45000, 45000, 8), Lap(3, 91000, 45000, 46000, 8),
       Lap(4, 91000, 45500, 45500, 8)},
      2);
  Car("22", 2, {Lap(1, 92000, 46000, 46000, 10), Lap(2, 93000, 46000, 47000, 9)}, 1);
  Order({0, 1});
  Build();
  EXPECT_EQ(Value(0, "FL").toInt(), 2);
  EXPECT_EQ(Value(0, "P2P").toInt(), 2) << "pushes used on the best lap";

  BestLapOptions noPush;
  noPush.ExcludeP2PLaps = true;
  // The stored FastLap is still 2, so the lap has to be picked again from the car's laps.
  Build(noPush);
  EXPECT_EQ(Value(0, "FL").toInt(), 3) << "lap 2 used push-to-pass; laps 3 and 4 tie";
  EXPECT_EQ(Value(0, "BestTime").toLongLong(), 91000);
  // A car without an eligible lap keeps its row in the table, with 0 as its best time.
  EXPECT_EQ(Value(1, "BestTime").toLongLong(), 0) << "every lap used push-to-pass";
}

TEST_F(BestLapTest, SectionGapsAndRanksAmongTheCarsWithATime) {
  Car("4", 1, {Lap(1, 90000, 44000, 46000)}, 1);
  Car("22", 2, {Lap(1, 91000, 45000, 0)}, 1);
  Order({0, 1});
  Build();
  // The index points at the section's time; the gap is in the next field and the rank in the one
  // after, hence s1 + 1 and s1 + 2.
  const int s1 = table_.SectionFieldIndex(0);
  const int s2 = table_.SectionFieldIndex(1);
  ASSERT_GE(s1, 0);
  EXPECT_EQ(table_.Table()->Value(1, s1 + 1).toLongLong(), 1000) << "gap to the benchmark's section";
  EXPECT_EQ(table_.Table()->Value(1, s1 + 2).toInt(), 2);
  EXPECT_TRUE(table_.Table()->Value(1, s2).isNull()) << "no time in the section";
  EXPECT_EQ(table_.Table()->Value(1, s2 + 2).toInt(), 0);

  const GridCells cells = Grid();
  // A section takes three columns: S1 has 6 to 8, S2 starts at 9 and the trap section at 12.
  EXPECT_EQ(cells.Cell(6, 0), "S1");
  EXPECT_EQ(cells.Cell(8, 0), "R1");
  EXPECT_EQ(cells.Cell(6, 2), "45.000");
  EXPECT_EQ(cells.Cell(7, 2), "1.000");
  EXPECT_EQ(cells.Cell(9, 2), "") << "the three cells of a section without a time are empty";
  EXPECT_EQ(cells.Cell(12, 1), "100.000") << "a trap section shows speeds";
}

// "Delta %" is measured against the fastest car shown, whatever the grid's sort order; a car as fast
// as the benchmark or faster shows no delta.
TEST_F(BestLapTest, DeltaPercentAgainstTheFastestCarInAnyOrder) {
  Car("4", 1, {Lap(1, 90000, 44000, 46000)}, 1);
  Car("22", 2, {Lap(1, 91000, 45000, 46000)}, 1);
  Car("7", 3, {}, 0);
  Order({0, 1, 2});
  Build();
  // This index puts car 22 in row 1, above the faster car 4, so a delta measured against the first
  // row would give a different result.
  table_.Table()->SetIndexName(table_.Table()->FindOrCreateIndex({{"No", true}}));
  const GridCells cells = Grid(true);
  EXPECT_EQ(cells.RowCount(), 3) << "the car without a best lap is not shown";
  EXPECT_EQ(cells.Cell(2, 1), " 22");
  // (90000 - 91000) / 90000 is -1.111 %; a slower car has a negative delta.
  EXPECT_EQ(cells.Cell(5, 1), "-1.111");
  EXPECT_EQ(cells.Cell(5, 2), "");
}

TEST_F(BestLapTest, HeatMapColoursBySectionGapToTheLeader) {
  HeatMap = BuildHeatMap();
  Car("4", 1, {Lap(1, 90000, 45000, 45000)}, 1);
  Car("22", 2, {Lap(1, 90000, 45000, 45000)}, 1);
  // 44865 is 135 faster than the leader's 45000, or 0.3 %, which falls in the row with threshold
  // 0. An equal time gives 0 %, which falls in the row just below zero.
  Car("7", 3, {Lap(1, 90000, 44865, 45000)}, 1);
  Order({0, 1, 2});
  struct Case {
    const char* number;
    double threshold;
  };
  for (const Case& c : {Case{"22", -0.0000001}, Case{"7", 0}}) {
    // Both cars pass the same text yet get different rows, so the gap comes from the car's data
    // and not from the cell.
    const std::optional<double> percent = BestLapHeatMapPercent(c.number, 0, "45.000");
    ASSERT_TRUE(percent) << c.number;
    EXPECT_DOUBLE_EQ(HeatMap[HeatMapRow(HeatMap, *percent)].Threshold, c.threshold) << c.number;
  }
  EXPECT_FALSE(BestLapHeatMapPercent("22", 0, " ")) << "an empty cell is not coloured";
}

TEST_F(BestLapTest, SortFieldsOfTheHeaders) {
  Car("4", 1, {Lap(1, 90000, 44000, 46000)}, 1);
  Order({0});
  Build();
  const GridCells cells = Grid();
  // Columns 6 and 8, the time and rank of S1, share one sort field. It is named by the zero-based
  // section number, so heading S1 gives "S0".
  const QStringList fields = {BestLapSortField(cells, table_, 1), BestLapSortField(cells, table_, 5),
                              BestLapSortField(cells, table_, 6), BestLapSortField(cells, table_, 8),
                              BestLapSortField(cells, table_, cells.FindColumn("Tow"))};
  EXPECT_EQ(fields, (QStringList{"Rank", "BestTime", "S0", "S0", "Tow"}));
}

}  // namespace
}  // namespace tarvik
