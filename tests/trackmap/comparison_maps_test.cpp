// The comparison maps' choice of laps and captions without a window: the reference each map takes
// from the orders or the optimal lap, the docked and floating titles, two compared cars, the summary's
// laps and captions, and the titles of a printed map.
#include "trackmap/comparison_maps.h"

#include <gtest/gtest.h>

#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "trackmap/summary_map.h"

namespace tarvik {
namespace {

// A lap of three split sections whose time is the given seconds (in thousandths).
TLapTimes Lap(int64_t ms, int sections = 3) {
  // The time is split evenly by integer division, so Lap(60100) holds three sections of 20033 that
  // add up to 60099. The lap time is therefore set on its own and not summed. With fewer sections
  // the section times stay a third of the lap, which makes an incomplete lap, and with 0 the lap
  // has a time but no section data.
  TLapTimes lap;
  lap.LapTime = ms;
  for (int i = 0; i < sections; ++i) {
    lap.Sections.append(TSectionTimes());
    lap.Sections.last().SectionTime = static_cast<int32_t>(ms / 3);
  }
  return lap;
}

// Positions count from 1: the list starts with one blank entry at index 0, so Order({0, 2}) has
// three entries, with slot 0 at position 1 and slot 2 at position 2. The numbers passed in are
// slots in the competitor table, not car numbers, so slot 2 is car #3.
TArrayOfScoreboard Order(std::initializer_list<int32_t> entries) {
  TArrayOfScoreboard order(1);
  for (int32_t slot : entries) {
    order.append(TScoreboard());
    order.last().Slot = slot;
  }
  return order;
}

// Three cars: #1 (slot 0, best lap 60.1 s), #2 (slot 1, 60.2 s) and the team car #3 (slot 2, 60.3 s).
class ComparisonTest : public testing::Test {
 protected:
  // The model lives in globals, so they are reset before each test as well as after it. The cars
  // must have their laps before the last call, which takes the team car from the table.
  void SetUp() override {
    ResetModelGlobals();
    // Three sections here match the default of Lap(). A lap with fewer sections than this list
    // counts as incomplete, which the best splits test relies on.
    for (const char* name : {"S1", "S2", "S3"}) {
      TSectionData section;
      section.Name = name;
      section.SectionType = "S";
      TrackData.SectionList.append(section);
    }
    TrackData.TrackLength = 2.5;
    const char* names[] = {"Ames", "Boyd", "Cole"};
    for (int i = 0; i < 3; ++i) {
      // The table is empty after the reset, so the car numbered i + 1 gets slot i. The reference
      // is used only until the next car is added.
      TCompetitorInfo& car = Competitors[FindOrAddCompetitor(QString::number(i + 1), -1, true)];
      car.LastName = names[i];
      // Each kind of lap has its own second and each car its own tenth, so a time in a caption
      // tells both which lap and which car was taken: 59.200 can only be the optimal lap of car
      // #2, and 61.100 the rolling lap of car #1.
      car.FastLapData = Lap(60100 + 100 * i);
      car.OptimalLap = Lap(59100 + 100 * i);
      car.RollingLap = Lap(61100 + 100 * i);
    }
    // Quicker than any car's lap, so 58.000 in a caption means that the session's optimal lap was
    // the reference.
    SessionBestLap = Lap(58000);
    ViewSessionInfo.TimeFactor = 1;
    ViewSessionInfo.TimeDigits = 3;
    // Copied after the time fields are set, so that both sessions format times alike with three
    // decimals.
    LiveSessionInfo = ViewSessionInfo;
    TeamCars = "3";
    // Rank 2 both in class and overall: by default the team car is not the leader, and the first
    // car in the order is its reference.
    FollowTeamCar(2, 2);
  }
  void TearDown() override { ResetModelGlobals(); }

  // Takes the car over from slot 2 and then overrides its two ranks. Laps changed in the table
  // afterwards need another call, while changes made to TeamCar itself are lost by calling it
  // again.
  static void FollowTeamCar(int32_t rank, int32_t overallRank) {
    TeamCar = Competitors[2];
    TeamCar.Rank = rank;
    TeamCar.OverallRank = overallRank;
  }
  static TComparisonRequest Request(TComparisonMap map) {
    TComparisonRequest request;
    request.Map = map;
    return request;
  }
};

// Each row sets up one way to choose the reference lap, then asks for the same comparison twice,
// first floating and then docked. The floating title names both cars with their times or speeds,
// the docked one is only a short heading.
TEST_F(ComparisonTest, TheBestLapMapsReferenceAndTitles) {
  struct Case {
    const char* name;
    const char* runType;
    bool towFilter;
    // Which order supplies the reference depends on the row: the non-tow order with the tow
    // filter, the fast lap order in a race, the running order in practice. The orders differ where
    // it matters: in "race: the fastest" the fast lap order starts with slot 1 (60.200) and the
    // running order with slot 0 (60.100), so taking the wrong one shows up as a wrong time.
    TArrayOfScoreboard nonTow, fastLaps, running;
    // The ranks tell whether the team car is itself the leader. If it is, the second car in the
    // order becomes the reference, so that the car is not compared with itself unless it is the
    // only one.
    int32_t teamRank, teamOverall;
    bool showSpeed, metric;
    int64_t referenceTime;
    const char* caption;
    const char* docked;
  };
  // The speeds come from the 2.5 mile track: 2.5 * 3600 / 60.3 gives 149.254 mph for car #3. In
  // metric the same lap is multiplied by 1.609344, giving 240.201, and the 58 second optimal lap
  // gives 249.726.
  const Case cases[] = {
      {"tow filter: the non-tow order's first", "R", true, Order({1}), Order({0, 1}), Order({0, 1}), 2, 2,
       false, false, 60200, "Best Non-Tow LapTimes: Car #3 (60.300) vs. Car #2 (60.200)", "Best LapTimes"},
      {"race, team car fastest: the second fastest",
       "R",
       false,
       {},
       Order({2, 0}),
       Order({0, 2}),
       2,
       1,
       false,
       false,
       60100,
       "Best LapTimes: Car #3 (60.300) vs. Car #1 (60.100)",
       "Best LapTimes"},
      {"race: the fastest",
       "R",
       false,
       {},
       Order({1, 2}),
       Order({0, 2}),
       2,
       2,
       false,
       false,
       60200,
       "Best LapTimes: Car #3 (60.300) vs. Car #2 (60.200)",
       "Best LapTimes"},
      {"race, one timed car: itself",
       "R",
       false,
       {},
       Order({2}),
       Order({2}),
       1,
       1,
       false,
       false,
       60300,
       "Best LapTimes: Car #3 (60.300) vs. Car #3 (60.300)",
       "Best LapTimes"},
      {"practice, team car leads: the second",
       "P",
       false,
       {},
       {},
       Order({2, 1, 0}),
       1,
       1,
       false,
       false,
       60200,
       "Best LapTimes: Car #3 (60.300) vs. Car #2 (60.200)",
       "Best LapTimes"},
      {"practice: the leader",
       "P",
       false,
       {},
       {},
       Order({0, 2}),
       2,
       2,
       false,
       false,
       60100,
       "Best LapTimes: Car #3 (60.300) vs. Car #1 (60.100)",
       "Best LapTimes"},
      {"practice, one car: the optimal lap",
       "P",
       false,
       {},
       {},
       Order({0}),
       2,
       2,
       false,
       false,
       58000,
       "Best LapTimes: Car #3 (60.300) vs. Optimal Lap (58.000)",
       "Best Lap Speeds"},
      {"speeds",
       "P",
       false,
       {},
       {},
       Order({0, 2}),
       2,
       2,
       true,
       false,
       60100,
       "Best Lap Speeds: Car #3 (149.254mph) vs. Car #1 (149.750mph)",
       "Best LapTimes"},
      {"metric speeds against the optimal lap",
       "P",
       false,
       {},
       {},
       {},
       2,
       2,
       true,
       true,
       58000,
       "Best Lap Speeds: Car #3 (240.201Kph) vs. Optimal Lap Speed (249.726Kph)",
       "Best Lap Speeds"},
  };
  // Every row writes all the globals it depends on, including the empty orders, because a value
  // left over from the row before could choose another reference.
  for (const Case& c : cases) {
    ViewSessionInfo.RunType = c.runType;
    ViewSessionInfo.Metric = c.metric;
    TowFilter = c.towFilter;
    NonTowOrder = c.nonTow;
    FastLapOrder = c.fastLaps;
    LiveRunningOrder = c.running;
    FollowTeamCar(c.teamRank, c.teamOverall);
    TComparisonRequest request = Request(TComparisonMap::BestLap);
    request.ShowSpeed = c.showSpeed;
    const TComparison floating = ScreenComparison(request);
    EXPECT_EQ(floating.What, TComparison::Drawing::Sections) << c.name;
    // The team car's own lap is the same in all rows; only what it is compared with changes.
    EXPECT_EQ(floating.Lap.LapTime, 60300) << c.name;
    EXPECT_EQ(floating.Reference.LapTime, c.referenceTime) << c.name;
    // A missing caption is turned into "(none)", so the row fails with a readable text instead of
    // reading an empty optional.
    EXPECT_EQ(floating.Caption.value_or("(none)"), c.caption) << c.name;
    request.Docked = true;
    EXPECT_EQ(ScreenComparison(request).Caption.value_or("(none)"), c.docked) << c.name;
  }
}

// The steps build on each other: the laps and orders changed for one check stay changed for the
// next, so their sequence matters.
TEST_F(ComparisonTest, TheBestSplitsAndRollingLapMapsReferenceAndTitles) {
  LiveRunningOrder = Order({0, 2});
  TComparisonRequest splits = Request(TComparisonMap::BestSplits);
  // Both laps are optimal laps, 59.3 s for the team car and 58.0 s for the session. The car's real
  // best lap of 60.3 s plays no part in this map.
  EXPECT_EQ(ScreenComparison(splits).Caption, "Best Splits: Car #3 (59.300) vs. Optimal Lap (58.000)");
  splits.VsP1 = true;
  // With VsP1 the reference is the optimal lap of the first car in the running order, 59.1 s in
  // slot 0. This map writes "P1 - #1" where the rolling lap map writes "P1 - Car #1".
  EXPECT_EQ(ScreenComparison(splits).Caption, "Best Splits: Car #3 (59.300) vs. P1 - #1 (59.100)");
  Competitors[0].OptimalLap = Lap(59100, 2);  // P1 has not every section: the optimal lap
  EXPECT_EQ(ScreenComparison(splits).Caption, "Best Splits: Car #3 (59.300) vs. Optimal Lap (58.000)");
  SessionBestLap = TLapTimes();  // no optimal lap yet: nothing more is drawn, the caption stays
  const TComparison nothing = ScreenComparison(splits);
  EXPECT_EQ(nothing.What, TComparison::Drawing::Nothing);
  EXPECT_FALSE(nothing.Caption);

  TComparisonRequest rolling = Request(TComparisonMap::BestRollingLap);
  // The session's optimal lap is still blank here, yet the map draws: its reference is the rolling
  // lap of the first car and not the optimal lap.
  EXPECT_EQ(ScreenComparison(rolling).Caption, "Best Rolling Lap: Car #3 (61.300) vs. P1 - Car #1 (61.100)");
  LiveRunningOrder = Order({0});  // one car: no P1 to compare with, although the team car has a lap
  const TComparison alone = ScreenComparison(rolling);
  EXPECT_EQ(alone.What, TComparison::Drawing::PlainTrack);
  EXPECT_EQ(alone.Caption, "Best Rolling Lap: Car #3 data not available.");
  rolling.Docked = true;
  // Docked, the title stays the plain heading even when there is no data, so only the floating
  // title tells the user why the track is plain.
  EXPECT_EQ(ScreenComparison(rolling).Caption, "Best Rolling Lap");

  // A team car without a lap of the map's kind shows the plain track.
  TeamCar.FastLapData = Lap(60300, 0);
  // The lap keeps its time of 60300 and loses only its sections, which shows that a time without
  // section data counts as no data.
  const TComparison noData = ScreenComparison(Request(TComparisonMap::BestLap));
  EXPECT_EQ(noData.What, TComparison::Drawing::PlainTrack);
  EXPECT_EQ(noData.Caption, "Best LapTimes: Car #3 data not available.");
}

// Cars chosen by number replace the usual choice of team car and reference. Numbers that name no
// car give a plain track, a message for each and a signal to the caller to leave the mode.
TEST_F(ComparisonTest, TwoComparedCarsAreFoundNeverAddedAndAnInvalidOneSwitchesTheComparisonOff) {
  TComparisonRequest request = Request(TComparisonMap::BestLap);
  request.Compare2Cars = true;
  request.RegNr1 = "2";
  request.RegNr2 = "1";
  const TComparison both = ScreenComparison(request);
  EXPECT_EQ(both.What, TComparison::Drawing::Sections);
  // The order follows the two number fields and not the lap times: car #2 comes first although it
  // is the slower one, and team car #3 is not involved.
  EXPECT_EQ(both.Caption, "Best LapTimes: Car #2 (60.200) vs. Car #1 (60.100)");
  EXPECT_FALSE(both.DropCompare2Cars);

  // One field is empty and the other names an unknown car, so both ways of being invalid are tried
  // at once.
  request.RegNr1 = "";
  request.RegNr2 = "77";
  const TComparison invalid = ScreenComparison(request);
  EXPECT_EQ(invalid.What, TComparison::Drawing::PlainTrack);
  // The number after "Car #" is the field, first or second, and the typed text follows the colon.
  // An empty field therefore gives "Car #1: not valid", which does not speak of the car numbered
  // 1. Both fields are checked before giving up, so one bad number does not hide the other.
  EXPECT_EQ(invalid.InvalidCars,
            QStringList({"Car #1: not valid for comparison", "Car #2:77 not valid for comparison"}));
  EXPECT_TRUE(invalid.DropCompare2Cars);
  EXPECT_EQ(Competitors.size(), 3) << "a typed number adds no car";
  EXPECT_EQ(PrintedComparison(request).What, TComparison::Drawing::Nothing) << "on paper nothing is drawn";
}

TEST_F(ComparisonTest, ASpeedOfALapWithoutTimeIsAnErrorNotAnInfiniteSpeed) {
  LiveRunningOrder = Order({0, 2});
  // Slot 0 leads the order and is the reference. Its sections are still there, so the lap counts
  // as data and the speed is really worked out; dividing the track length by a time of 0 would
  // give infinity, and the exception takes its place.
  Competitors[0].FastLapData.LapTime = 0;
  TComparisonRequest request = Request(TComparisonMap::BestLap);
  request.ShowSpeed = true;
  EXPECT_THROW(ScreenComparison(request), TMapDrawingError);
  EXPECT_EQ(LapSpeedText(60000), "150.000");  // 2.5 miles in a minute
}

TEST_F(ComparisonTest, ThePrintedMapsReferencesDifferFromTheScreens) {
  // With a single car in the order the screen's rolling lap map finds no P1 and shows the plain
  // track; the printed map below still finds a reference from the same data.
  LiveRunningOrder = Order({0});
  // The optimal lap is the best lap's reference on paper too, but its docked title is the short one.
  TComparisonRequest bestLap = Request(TComparisonMap::BestLap);
  bestLap.Docked = true;
  EXPECT_EQ(PrintedComparison(bestLap).Caption, "Best LapTimes");
  // The rolling lap falls back to the car in slot 0.
  EXPECT_EQ(PrintedComparison(Request(TComparisonMap::BestRollingLap)).Caption,
            "Best Rolling Lap: Car #3 (61.300) vs. P1 - Car #1 (61.100)");
  // Best splits of a class: its leader with "vs P1", else the optimal lap.
  ExcludeOtherClasses = true;
  // The team car's class number indexes this list, so class 0 finds the entry added here and with
  // it slot 1, car #2. The running order is still led by slot 0, so the 59.200 in the title proves
  // that the class leader was taken and not the overall one.
  ClassLeaders.append(TClassLeader());
  ClassLeaders.last().LeaderSlot = 1;
  TeamCar.ClassNr = 0;
  TComparisonRequest splits = Request(TComparisonMap::BestSplits);
  splits.VsP1 = true;
  EXPECT_EQ(PrintedComparison(splits).Caption, "Best Splits: Car #3 (59.300) vs. P1 - #2 (59.200)");
  // Without VsP1 the class plays no part and the session's optimal lap is the reference, even with
  // other classes excluded.
  splits.VsP1 = false;
  EXPECT_EQ(PrintedComparison(splits).Caption, "Best Splits: Car #3 (59.300) vs. Optimal Lap (58.000)");
}

TEST_F(ComparisonTest, TheTitlesOfAPrintedMap) {
  LiveRunningOrder = Order({0, 1, 2});
  ViewSessionInfo.RunType = "P";
  TPrintTitleRequest request;
  request.DisplayType = TMapDisplayType::VsBestLap;
  // The long printed titles write "Vs." with a capital, unlike the captions on the maps. Code that
  // matches the texts must not mix them.
  EXPECT_EQ(PrintedComparisonTitle(request), "Best Lap Comparison: Car #3 (60.300) Vs. Car #1 (60.100)");
  request.Compare2Cars = true;
  request.RegNr1 = "2";
  request.RegNr2 = "1";
  EXPECT_EQ(PrintedComparisonTitle(request), "Best Lap Comparison: Car #2 (60.200) Vs. Car #1 (60.100)");
  request.RegNr2 = "77";  // never indexes the table with a car that is not in it
  EXPECT_EQ(PrintedComparisonTitle(request), "Best Lap Comparison: Car #3 (60.300) Vs. Car #1 (60.100)");
  // Compare2Cars is still set and the display type is still the best lap, so this also checks that
  // comparing two laps goes before both. The laps come with the request, and the car numbers are
  // printed as typed; that is why #77 may appear although no such car is in the table.
  request.Compare2Laps = true;
  request.CompareLap1 = Lap(60500);
  request.CompareLap1.Lap = 4;
  request.CompareLap2 = Lap(60100);
  request.CompareLap2.Lap = 7;
  EXPECT_EQ(PrintedComparisonTitle(request),
            "Compare 2 Laps: Car #2 Lap 4 (60.500) vs. Car #77 Lap 7 (60.100)");

  TPrintTitleRequest splits;
  splits.DisplayType = TMapDisplayType::VsBestSplits;
  EXPECT_EQ(PrintedComparisonTitle(splits),
            "Best Splits Comparison: Car #3 (59.300) Vs. Optimal Lap (58.000)");
  // VsP1 changes the wording to the short "Best Splits: ... vs." form, and keeps it even when the
  // optimal lap has to stand in for the leader.
  splits.VsP1 = true;
  TeamCar.ClassNr = -1;  // no class: the optimal lap
  EXPECT_EQ(PrintedComparisonTitle(splits), "Best Splits: Car #3 (59.300) vs. Optimal Lap (58.000)");

  TPrintTitleRequest rolling;
  rolling.DisplayType = TMapDisplayType::VsBestRollingLap;
  // Only car #2 is in the order, yet the title names car #1 with 61.100: like the printed map, the
  // title falls back to the car in slot 0.
  LiveRunningOrder = Order({1});
  EXPECT_EQ(PrintedComparisonTitle(rolling), "Best Rolling Lap: Car #3 (61.300) vs. P1 - Car #1 (61.100)");
  rolling.DisplayType = TMapDisplayType::Default;
  EXPECT_EQ(PrintedComparisonTitle(rolling), "");
}

// The laps are listed in a fixed sequence: the optimal lap, the first car of the running order,
// then the team cars as typed. The list is never empty, because the optimal lap is there even
// without cars.
TEST_F(ComparisonTest, TheSummaryListsTheOptimalLapTheFirstCarAndTheTeamCars) {
  struct Case {
    const char* name;
    TArrayOfScoreboard running;
    const char* teamCars;
    bool vsBestLap, vsBestSplits;
    QStringList drivers;
    const char* caption;
    // Compared only when a second lap exists, so the 0 in the row without cars is not used.
    int64_t firstCarLap;
  };
  // The last row types the team cars as "3" before 2 and expects Cole before Boyd: they follow the
  // typed text, not their slots. It also expects 59100, the first car's optimal lap, where the
  // rows with Vs. Best Lap expect its fastest lap of 60100.
  const Case cases[] = {
      {"no cars", {}, "", false, false, {"Optimal"}, "Summary", 0},
      {"the first car with Vs. Best Lap",
       Order({0}),
       "",
       true,
       false,
       {"Optimal", "Ames"},
       "Summary vs Best Splits",
       60100},
      {"and a team car",
       Order({0}),
       "3",
       true,
       false,
       {"Optimal", "Ames", "Cole"},
       "Summary vs Best Lap",
       60100},
      {"optimal laps with Vs. Best Splits",
       Order({0}),
       "\"3\" 2",
       false,
       true,
       {"Optimal", "Ames", "Cole", "Boyd"},
       "Summary vs Best Splits",
       59100},
  };
  for (const Case& c : cases) {
    LiveRunningOrder = c.running;
    TeamCars = c.teamCars;
    const TSummaryLaps summary = SummaryLaps(c.vsBestLap, c.vsBestSplits);
    QStringList drivers;
    for (const TLapTimes& lap : summary.Laps) drivers.append(lap.Driver);
    EXPECT_EQ(drivers, c.drivers) << c.name;
    EXPECT_EQ(summary.Caption, c.caption) << c.name;
    if (summary.Laps.size() > 1) {
      EXPECT_EQ(summary.Laps[1].LapTime, c.firstCarLap) << c.name;
    }
    // With the optimal lap alone there is nothing to subtract, so the difference has no sections;
    // from two laps on it has some.
    EXPECT_EQ(summary.Difference.Sections.isEmpty(), summary.Laps.size() == 1) << c.name;
  }
  // Two laps: the first car against the optimal lap; three: the first team car against the first car.
  LiveRunningOrder = Order({0});
  TeamCars = "";
  // 2100 thousandths, the first car's fastest lap less the optimal lap.
  EXPECT_EQ(SummaryLaps(true, false).Difference.LapTime, 60100 - 58000);
  TeamCars = "3";
  EXPECT_EQ(SummaryLaps(true, false).Difference.LapTime, 60300 - 60100);
  // With best splits the team car is measured against the optimal lap even though the first car is
  // listed: 1300, where the first car's 59100 would give 200.
  EXPECT_EQ(SummaryLaps(false, true).Difference.LapTime, 59300 - 58000);
  // Commas and spaces both separate the items, and leading ones add no empty item. Quotes keep a
  // space inside a number, so "12 B" stays one item.
  EXPECT_EQ(TeamCarItems(" 3, \"12 B\" 7"), QStringList({"3", "12 B", "7"}));
}

}  // namespace
}  // namespace tarvik
