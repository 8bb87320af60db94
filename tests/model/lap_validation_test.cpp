/*
 * Runs ValidateLaps over a single car and reads back what it derives: the fastest lap without a
 * tow, the optimal lap put together from section times, the session best and the smallest gaps.
 * Each case sets the globals, alters a fresh Runner, places it in Competitors and only then
 * validates, because the results land in the table's car and not in the local one. The last test
 * checks CalcAverageLapTime on its own.
 */
#include "model/lap_validation.h"

#include "model_test_fixture.h"
#include "track_fixture.h"

namespace tarvik {
namespace {

using namespace fixture;

// One hour in milliseconds, the time an optimal section holds when no lap gave it a valid one.
constexpr int32_t kHour = 3600000;

TCrossingInfo Crossing(int64_t gap) {
  TCrossingInfo crossing;
  crossing.GapOnTrack = gap;
  return crossing;
}

class ValidateLapsTest : public ModelTest {
 protected:
  void SetUp() override {
    // The base resets the model's globals, so it has to run before the settings below or it would
    // wipe them.
    ModelTest::SetUp();
    ViewSessionInfo.TimeFactor = 1;
    SetTrack(2.0, {Section("S1", "SF", "T1", 1.0, "S"), Section("S2", "T1", "SF", 1.0, "S"),
                   Section("L2", "PI", "PO", 0.2, "LP")});
    TrackData.TimeLines = {Line("SF", 0), Line("T1", 1609), Line("T2", 2000)};
    TrackData.MinimumLapTime = 50000;
    MinimumSectionTimes = {Time(20000), Time(20000), Time(0)};
  }

  // Lap 1 clean; lap 2 towed on the straight at T1 and in S1; lap 3 invalidated; lap 4 in progress.
  static TCompetitorInfo Runner(const char* number) {
    TCompetitorInfo car =
        Car(number, {LapWithSections({Time(40000), Time(40000), Time(9000)}, 80000),
                     LapWithSections({Time(39000, "G", 60000), Time(41000), Time(9000)}, 81000),
                     LapWithSections({Time(38000), Time(38500), Time(9000)}, 76500, "INVALIDATED"),
                     LapWithSections({}, 0)});
    car.Laps = 3;
    car.LapTime = 76500;
    car.FastTime = 76500;
    car.FastLap = 3;
    // The copy is taken before the crossings are filled in, so later changes to lap 3 of the list
    // do not reach it.
    car.FastLapData = car.LapTimes.at(3);
    car.OptimalLap.Sections.resize(3);
    // Car puts a lap 0 in front of the given laps, so they sit at 1 to 4. The three crossings
    // stand in the order of TimeLines: SF, T1, T2.
    for (int lap = 1; lap <= 3; ++lap)
      car.LapTimes[lap].Crossings = QList<TCrossingInfo>{Crossing(0), Crossing(90000), Crossing(0)};
    car.LapTimes[2].Crossings[1].GapOnTrack = 50000;
    return car;
  }
};

// TowFilter does not move the non-tow lap here: lap 1 with 80000 wins either way. The optimal S1
// of 38000 comes from lap 3, so an invalidated lap still gives its sections.
TEST_F(ValidateLapsTest, NonTowFastestLapAndOptimalLap) {
  struct Case {
    const char* name;
    bool towFilter;
    int64_t fastTime;
    int32_t ntfTime;
    int32_t ntfLap;
    int32_t optimalS1;
  };
  const Case cases[] = {
      {"filter off: the invalidated and the towed lap never count", false, 76500, 80000, 1, 38000},
      {"filter on: the towed section is no best", true, 76500, 80000, 1, 38000},
      {"a lap below the feed best never counts", false, 80500, 81000, 0, 38000},
  };
  for (const Case& c : cases) {
    TowFilter = c.towFilter;
    TCompetitorInfo car = Runner("7");
    car.FastTime = c.fastTime;
    // With a feed best of 80500, lap 1 at 80000 is too quick to be believed. Lap 2 has to lose its
    // tow to be left as the answer.
    if (c.fastTime > 80000) car.LapTimes[2].Crossings[1].GapOnTrack = 95000;  // lap 2 clean, 81000
    Competitors = {car};
    ValidateLaps();
    const TCompetitorInfo& done = Competitors.at(0);
    EXPECT_EQ(done.NTFTime, c.ntfTime) << c.name;
    // A 0 in the table stands for lap 2, the lap expected in the last case.
    EXPECT_EQ(done.NTFLap, c.ntfLap == 0 ? 2 : c.ntfLap) << c.name;
    EXPECT_EQ(done.OptimalLap.Sections.at(0).SectionTime, c.optimalS1) << c.name;
    EXPECT_EQ(done.FastLapData.LapTime, 76500) << c.name;
  }
  // With the filter on the towed S1 of lap 2 (39000) is passed over, and without it as well because lap 3
  // is faster; make lap 3's S1 slow to see the difference.
  for (bool towFilter : {false, true}) {
    TowFilter = towFilter;
    TCompetitorInfo car = Runner("7");
    // S1 now reads 40000, 39000 with a tow and 45000, so the filter decides between the first two.
    car.LapTimes[3].Sections[0].SectionTime = 45000;
    Competitors = {car};
    ValidateLaps();
    EXPECT_EQ(Competitors.at(0).OptimalLap.Sections.at(0).SectionTime, towFilter ? 40000 : 39000)
        << towFilter;
  }
}

TEST_F(ValidateLapsTest, WithoutANonTowLapTheFeedBestStays) {
  TowFilter = true;
  TCompetitorInfo car = Runner("7");
  for (int lap = 1; lap <= 3; ++lap) {
    car.LapTimes[lap].LapStatus = QStringLiteral("TOWLAP");
  }
  car.FastLapData.Lap = 3;
  Competitors = {car};
  ValidateLaps();
  const TCompetitorInfo& done = Competitors.at(0);
  EXPECT_EQ(done.NTFTime, 0);
  EXPECT_EQ(done.NTFLap, 0);
  EXPECT_EQ(done.FastTime, 76500) << "the feed's best lap is never taken away";
  EXPECT_EQ(done.FastLapData.Lap, 3);
  // Places count from 1 and entry 0 is not a place, so one car makes an order of size 2.
  ASSERT_EQ(NonTowOrder.size(), 2) << "the non-tow order is rebuilt";
  EXPECT_EQ(done.NTR, 1);
}

TEST_F(ValidateLapsTest, MinimumSectionTimesGuardTheOptimalLap) {
  TCompetitorInfo car = Runner("7");
  car.LapTimes[1].Sections[1].SectionTime = 15000;  // quicker than a lap at 250 mph allows
  Competitors = {car};
  ValidateLaps();
  EXPECT_EQ(Competitors.at(0).OptimalLap.Sections.at(1).SectionTime, 38500);
  // The 15000 is under the section's minimum of 20000, so lap 3's 38500 is the best S2 left. L2
  // has times of 9000 too, but the sum takes in S1 and S2 alone.
  EXPECT_EQ(Competitors.at(0).OptimalLap.LapTime, 38000 + 38500);
  // In the session best, a section's Name holds the number of the car that set it.
  EXPECT_EQ(SessionBestLap.Sections.at(1).Name, QStringLiteral("7"));
  EXPECT_EQ(SessionBestLap.LapTime, 38000 + 38500);

  MinimumSectionTimes.clear();
  Competitors = {Runner("8")};
  ValidateLaps();
  EXPECT_EQ(Competitors.at(0).OptimalLap.Sections.at(0).SectionTime, kHour) << "no minimum entry, no time";
  EXPECT_EQ(Competitors.at(0).OptimalLap.LapTime, 2 * kHour) << "one hour for each split section";
  EXPECT_EQ(SessionBestLap.LapTime, 2 * kHour);
}

// A gap of 0 means none was measured. In the first case the 30000 at T2 lowers MinimumGap, but T2
// is not a listed line, so the straights keep 76500, the figure Runner also gives as LapTime and
// FastTime. In the last case the 40000 at the next lap's SF crossing counts for lap 1's straights
// but not for its MinimumGap.
TEST_F(ValidateLapsTest, GapsOnTheStraights) {
  struct Case {
    const char* name;
    const char* towTimeLines;
    int64_t t2Gap;
    int64_t nextControlGap;
    int32_t minGapOnStraights;  // of lap 1
    int32_t minimumGap;
  };
  const Case cases[] = {
      {"only listed lines count", ",SF,T1,", 30000, 0, 76500, 30000},
      {"an empty list counts every line", "", 30000, 0, 30000, 30000},
      {"the crossing that ends the lap is in the next lap", ",SF,T1,", 0, 40000, 40000, 76500},
  };
  for (const Case& c : cases) {
    TowTimeLines = QString::fromLatin1(c.towTimeLines);
    TCompetitorInfo car = Runner("7");
    car.LapTimes[1].Crossings[1].GapOnTrack = 0;
    car.LapTimes[1].Crossings[2].GapOnTrack = c.t2Gap;
    car.LapTimes[2].Crossings[0].GapOnTrack = c.nextControlGap;
    car.LapTimes[1].GapOnTrack = 0;
    Competitors = {car};
    ValidateLaps();
    EXPECT_EQ(Competitors.at(0).LapTimes.at(1).MinGapOnStraights, c.minGapOnStraights) << c.name;
    EXPECT_EQ(Competitors.at(0).LapTimes.at(1).MinimumGap, c.minimumGap) << c.name;
  }
}

TEST(CalcAverageLapTime, MeanOfTheQualifyingLaps) {
  // MaxLapTime decides which laps count, and this test has no fixture to reset it.
  ResetModelGlobals();
  const TLapTimesArray laps = {Lap(0), Lap(90000, "G"), Lap(91001, "y"), Lap(92000, "G", "P"),
                               Lap(1200000, "G")};
  struct Case {
    const char* name;
    TLapTimesArray laps;
    int32_t limit;
    const char* flag;
    const char* status;
    int32_t average;
  };
  const Case cases[] = {
      {"every lap with a time below MaxLapTime", laps, 0, "", "", 91000},
      {"flag without regard to case", laps, 0, "Y", "", 91001},
      {"status, the half going to even", laps, 0, "", "t", 90500},
      {"limit", laps, 91000, "", "", 90000},
      {"nothing counts", laps, 50000, "", "", 0},
      {"empty", {}, 0, "", "", 0},
      {"halves to even", {Lap(3), Lap(4)}, 0, "", "", 4},
  };
  for (const Case& c : cases) {
    // With no limit or filter, 90000, 91001 and 92000 count and give 273001 / 3, rounded to 91000;
    // the 0 and the 1200000 are left out. Status "t" drops the "P" lap, and the mean 90500.5 goes
    // to the even 90500, just as 3.5 goes to 4.
    EXPECT_EQ(CalcAverageLapTime(c.laps, c.limit, QString::fromLatin1(c.flag), QString::fromLatin1(c.status)),
              c.average)
        << c.name;
  }
  DebugLog(QStringLiteral("repeat $L:"));
}

}  // namespace
}  // namespace tarvik
