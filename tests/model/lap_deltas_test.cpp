/*
 * Checks the comparison of laps section by section, and the rolling average over a run of clean
 * laps. LapDifference() subtracts two laps, RankSectionDeltas() orders the losses within one lap,
 * and RankSectionTimes() orders the cars within each section. UpdateLapDeltas() applies this to
 * one car against a reference car chosen by run type. The rolling average tests then check which
 * run of laps counts for a car and how the cars are ordered by it. All of it works on global
 * tables whose entry 0 is a filler, so places start at 1.
 */
#include "model/lap_deltas.h"

#include <vector>

#include "model/rolling_lap_average.h"
#include "model_test_fixture.h"
#include "track_fixture.h"

namespace tarvik {
namespace {

using namespace fixture;

// One hour in milliseconds, the value a missing time is given so that it sorts behind real ones.
constexpr int32_t kHour = 3600000;

QList<TSectionTimes> Times(const std::vector<int32_t>& times) {
  QList<TSectionTimes> sections;
  for (int32_t time : times) sections.append(Time(time));
  return sections;
}

std::vector<int32_t> Ranks(const QList<TSectionTimes>& sections) {
  std::vector<int32_t> ranks;
  for (const TSectionTimes& section : sections) ranks.push_back(section.Rank);
  return ranks;
}

// S1 runs from SF to A and is split at B into S1A and S1B, so the time lost in S1 is also counted
// in its parts. S2, from A back to SF, has no split. CX and CY are of type C and are ranked apart
// from the rest.
class LapDeltas : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    LiveSessionInfo.TimeFactor = 1;
    SetTrack(2.0, {Section("S1", "SF", "A", 0.3, "S"), Section("S1A", "SF", "B", 0.1, "S"),
                   Section("S1B", "B", "A", 0.2, "S"), Section("S2", "A", "SF", 1.0, "S"),
                   Section("T3", "A", "C", 0.1, "T"), Section("CX", "SF", "C", 0.5, "C"),
                   Section("CY", "C", "SF", 0.5, "C")});
  }
};

TEST_F(LapDeltas, SectionsRankedByTimeLost) {
  struct Case {
    const char* name;
    std::vector<int32_t> delta;
    std::vector<int32_t> base;
    bool byPercent;
    // The order follows the track's section list, not the rank. Rank 1 is the greatest loss; S1
    // comes after the sections that count, and T3 after S1.
    std::vector<int32_t> ranks;  // S1 (parent split), S1A, S1B, S2, T3, CX, CY
  };
  const std::vector<int32_t> even(7, 10000);
  // In the first row S2 loses 700, S1B 500 and S1A 300, giving ranks 1, 2 and 3. S1 is 4 despite
  // its 900 and T3 is 5 despite its 2000, while CY and CX get 1 and 2 of their own. By percent, S2
  // loses 700 of 2000 (35%), S1A 300 of 1000 (30%) and S1B 500 of 10000 (5%). With a base of 0,
  // S1A falls behind both others although its loss is the largest.
  const Case cases[] = {
      {"splits by loss, the parent split and the rest below",
       {900, 300, 500, 700, 2000, 100, 400},
       even,
       false,
       {4, 3, 2, 1, 5, 2, 1}},
      {"a gain never moves up by its loss",
       {900, 300, 500, -700, 0, 0, 0},
       even,
       false,
       {4, 2, 1, 3, 5, 1, 2}},
      {"by percent of the base time",
       {900, 300, 500, 700, 0, 0, 0},
       {10000, 1000, 10000, 2000, 10000, 10000, 10000},
       true,
       {4, 2, 3, 1, 5, 1, 2}},
      {"a base of 0 is passed",
       {900, 900, 500, 100, 0, 0, 0},
       {10000, 0, 10000, 10000, 10000, 10000, 10000},
       false,
       {4, 3, 1, 2, 5, 1, 2}},
  };
  for (const Case& c : cases) {
    // The ranks are written into this list itself, so every case needs a fresh one.
    QList<TSectionTimes> delta = Times(c.delta);
    RankSectionDeltas(delta, Times(c.base), c.byPercent);
    EXPECT_EQ(Ranks(delta), c.ranks) << c.name;
  }
}

TEST_F(LapDeltas, DifferenceKeepsTheLapTimeWhenOneIsMissing) {
  TLapTimes a = LapWithSections({Time(30000), Time(10000)}, 90000);
  TLapTimes b = LapWithSections({Time(29000), Time(10500)}, 0);
  TLapTimes result;
  result.LapTime = 12345;
  // The second lap has no time, so the lap difference is left alone, but the sections are still
  // subtracted: 30000 - 29000 = 1000 and 10000 - 10500 = -500. A negative value means that the
  // first lap was faster.
  LapDifference(result, a, b, false);
  EXPECT_EQ(result.LapTime, 12345);
  // Seven is the number of sections on the track, although only two times were given for each lap.
  ASSERT_EQ(result.Sections.size(), 7);
  EXPECT_EQ(a.Sections.size(), 7);
  EXPECT_EQ(result.Sections.at(0).SectionTime, 1000);
  EXPECT_EQ(result.Sections.at(1).SectionTime, -500);
  EXPECT_EQ(result.Sections.at(1).Name, QStringLiteral("S1A"));
  b.LapTime = 91000;
  LapDifference(result, a, b, false);
  EXPECT_EQ(result.LapTime, -1000);
}

TEST_F(LapDeltas, CarsWithoutATimeRankLast) {
  Competitors = {Car("1"), Car("2"), Car("3")};
  // Car 1 has neither a second section time nor a lap time. A plain sort would put these zeros
  // first as the fastest.
  Competitors[0].FastLapData = LapWithSections({Time(40000), Time(0)}, 0);
  Competitors[1].FastLapData = LapWithSections({Time(39000), Time(41000)}, 80000);
  Competitors[2].FastLapData = LapWithSections({Time(40000), Time(42000)}, 82000);
  RankSectionTimes();
  auto rank = [](int slot, int section) {
    return Competitors.at(slot).FastLapData.Sections.at(section).Rank;
  };
  EXPECT_EQ(std::vector<int32_t>({rank(0, 0), rank(1, 0), rank(2, 0)}), std::vector<int32_t>({2, 1, 3}))
      << "equal times keep slot order";
  // Car 2 with 41000 and car 3 with 42000 come before car 1, whose time is missing.
  EXPECT_EQ(std::vector<int32_t>({rank(0, 1), rank(1, 1), rank(2, 1)}), std::vector<int32_t>({3, 1, 2}));
  // The hour is written into the record, not just used for sorting, so code that reads it
  // afterwards finds 3600000 in place of 0.
  EXPECT_EQ(Competitors.at(0).FastLapData.Sections.at(1).SectionTime, kHour);
  EXPECT_EQ(Competitors.at(0).FastLapData.LapTime, kHour);
  EXPECT_EQ(Competitors.at(0).FastLapData.Rank, 3);
  EXPECT_EQ(Competitors.at(1).FastLapData.Rank, 1);
  EXPECT_EQ(Competitors.at(2).OptimalLap.Sections.size(), 7) << "every record is sized to the track";
}

TEST_F(LapDeltas, ReferenceCarByRunType) {
  struct Case {
    const char* runType;
    int64_t fastLapDelta;  // car 3 (slot 2) against the reference car
  };
  // In a race the reference is the first car of FastLapOrder (slot 1, 79000), which gives 3000. In
  // practice it is the first of LiveRunningOrder (slot 0, 81000), which gives 1000. Without a run
  // type there is no reference and the difference stays 0.
  const Case cases[] = {{"R", 82000 - 79000}, {"P", 82000 - 81000}, {"", 0}};
  for (const Case& c : cases) {
    LiveSessionInfo.RunType = QString::fromLatin1(c.runType);
    Competitors = {Car("1"), Car("2"), Car("3")};
    const int64_t laps[] = {81000, 79000, 82000};
    for (int i = 0; i < 3; ++i)
      Competitors[i].FastLapData = LapWithSections({Time(int32_t(laps[i] / 2))}, laps[i]);
    Competitors[2].OptimalLap = LapWithSections({Time(40000)}, 40000);
    SessionBestLap = LapWithSections({Time(39000)}, 39000);
    // The two orders name different cars on purpose, so the result shows which of them was used.
    LiveRunningOrder = {TScoreboard{-1, 0}, TScoreboard{0, 0}};
    FastLapOrder = {TScoreboard{-1, 0}, TScoreboard{1, 0}};
    UpdateLapDeltas(Competitors[2]);
    EXPECT_EQ(Competitors.at(2).FastLapDelta.LapTime, c.fastLapDelta) << c.runType;
    EXPECT_EQ(Competitors.at(2).OptimalVsSessionBest.LapTime, 1000) << "with or without a reference car";
    EXPECT_EQ(Competitors.at(2).OptimalVsSessionBest.Sections.at(0).SectionTime, 1000);
  }
}

TEST_F(LapDeltas, DriverClassificationIsEmpty) {
  EXPECT_TRUE(GetDriverClassification(Car("1"), QStringLiteral("A. Driver")).isEmpty());
}

// QLaps sets the length of a run to four laps for these tests.
class RollingLapAverage : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    LiveSessionInfo.QLaps = 4;
  }
  // Laps 1 and 2 clean, lap 3 under yellow, laps 4 to 7 clean, lap 8 in progress.
  static TCompetitorInfo RunCar(int32_t lap5Gap = 100000) {
    TCompetitorInfo car =
        Car("7", {Lap(100000), Lap(99000), Lap(120000, "Y"), Lap(101000), Lap(100500, "G", "T", lap5Gap),
                  Lap(100200), Lap(100100), Lap(0, "G", "")});
    // Seven laps are complete. Lap 8 is in the list with a time of 0 and must not be counted.
    car.Laps = 7;
    return car;
  }
};

TEST_F(RollingLapAverage, BestRunOfCleanLaps) {
  struct Case {
    const char* name;
    int32_t lap5Gap;
    int32_t startLap;
    const char* status;
    int32_t qTime;
    int32_t firstLap;
  };
  // QTime is the sum of the four laps, 401800, and not their average. When lap 5 is spoiled no
  // four clean laps in a row remain, so the status is N/A and both numbers are 0.
  const Case cases[] = {
      {"the only run is laps 4 to 7", 100000, 1, "Calc.", 101000 + 100500 + 100200 + 100100, 4},
      {"only the last laps", 100000, 0, "Calc.", 101000 + 100500 + 100200 + 100100, 4},
      {"a towed lap breaks the run", 70000, 1, "N/A", 0, 0},
  };
  for (const Case& c : cases) {
    TCompetitorInfo car = RunCar(c.lap5Gap);
    CalcCarRollingLapAverage(car, c.startLap);
    EXPECT_EQ(car.QStatus, QString::fromLatin1(c.status)) << c.name;
    EXPECT_EQ(car.QTime, c.qTime) << c.name;
    EXPECT_EQ(car.RollingAvgLap, c.firstLap) << c.name;
    if (c.firstLap == 0) continue;
    EXPECT_EQ(car.QLaps, 4);
    // Five entries for a run of four, because the lap before the run is stored in front of it.
    ASSERT_EQ(car.QLapTimes.size(), 5);
    EXPECT_EQ(car.QLapTimes.at(0).Lap, 3) << "the lap before the run";
    EXPECT_EQ(car.QLapTimes.at(4).Lap, 7);
  }
}

TEST_F(RollingLapAverage, BestOfEveryCallIsKept) {
  TCompetitorInfo car = RunCar();
  CalcCarRollingLapAverage(car, 1);
  // The same laps now add up to 421800. The result stays at 401800 because a car keeps its best
  // run from earlier calls, even when the laps behind it have changed.
  for (int lap = 4; lap <= 7; ++lap) car.LapTimes[lap].LapTime += 5000;
  CalcCarRollingLapAverage(car, 1);
  EXPECT_EQ(car.QTime, 101000 + 100500 + 100200 + 100100);
  EXPECT_EQ(car.QStatus, QStringLiteral("Calc."));
}

TEST_F(RollingLapAverage, OrderOfTheCars) {
  // Expected order by slot: 5 and 1 share 390000 and are split by rank 2 against 4, then slot 0
  // with 400000, then the cars without a time. Slot 4 ends last in spite of its better rank than
  // slot 3.
  Competitors = {Car("10"), Car("11"), Car("12"), Car("P1"), Car("13"), Car("14")};
  auto set = [](int slot, int32_t qTime, int32_t qLaps, int32_t rank) {
    Competitors[slot].QTime = qTime;
    Competitors[slot].QLaps = qLaps;
    Competitors[slot].Rank = rank;
  };
  set(0, 400000, 4, 3);
  set(1, 390000, 4, 4);
  set(2, 0, 0, 1);
  set(3, 0, 0, 9);
  set(4, 0, 0, 5);
  set(5, 390000, 4, 2);
  // A negative elapsed time together with this status marks the car that was never timed.
  Competitors[4].ElapsedTime = -1;
  Competitors[4].Status = QStringLiteral("IN PIT");
  UpdateRollingLapAverages();
  std::vector<int32_t> order;
  for (qsizetype i = 1; i < RollingLapAverageOrder.size(); ++i)
    order.push_back(RollingLapAverageOrder.at(i).Slot);
  EXPECT_EQ(order, std::vector<int32_t>({5, 1, 0, 2, 3, 4}))
      << "equal times by rank; the P car is passed but never moves up; the car never timed comes last";
  // A car's QRank must match its place in the list, and each entry carries the car's lap count as
  // its value.
  for (qsizetype i = 1; i < RollingLapAverageOrder.size(); ++i) {
    EXPECT_EQ(Competitors.at(RollingLapAverageOrder.at(i).Slot).QRank, i);
    EXPECT_EQ(RollingLapAverageOrder.at(i).Value, Competitors.at(RollingLapAverageOrder.at(i).Slot).QLaps);
  }
  // The update also fills FastLapOrder, which this test did not set itself, so code that reads
  // that order sees the rolling average result.
  EXPECT_EQ(FastLapOrder.size(), RollingLapAverageOrder.size());
  EXPECT_EQ(FastLapOrder.at(1).Slot, 5);
}

}  // namespace
}  // namespace tarvik
