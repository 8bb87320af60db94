// The field codes of the qualifying, projection, lap-list, entrant, pit, stint, section, track
// position and fuel families over the fixture session, the worked examples of their rules as cases.
#include <gtest/gtest.h>

#include "results_fixture.h"

namespace tarvik {
namespace {

// Gives the car entries for laps 0 to `laps`, with lap 0 as an entry without a time. Lap n takes
// 60000 + n ms, so a cell text tells which lap it came from: "60.002" is lap 2. SortedLaps, Stints
// and LastPitLap are not touched; a case that needs them sets them itself.
void GiveLaps(TCompetitorInfo& car, int laps, const char* flag = "G") {
  car.LapTimes.resize(laps + 1);
  for (int lap = 0; lap <= laps; ++lap) {
    car.LapTimes[lap].Lap = lap;
    car.LapTimes[lap].LapTime = lap == 0 ? 0 : 60000 + lap;
    car.LapTimes[lap].TrackStatus = flag;
  }
  car.Laps = laps;
  car.CurrentLap = laps + 1;
}

// Stores the times in the order given, without sorting, so the caller must list them fastest
// first. 3599999 serves as a lap without a time.
void SortLaps(TCompetitorInfo& car, std::initializer_list<int64_t> times) {
  car.SortedLaps.clear();
  for (int64_t time : times) {
    TLapTimes lap;
    lap.LapTime = time;
    car.SortedLaps.append(lap);
  }
}

TEST_F(ResultsTest, QualifyingAndProjectionCodes) {
  const ResultsOptions asSpeed{.ShowAsSpeed = true};
  // Car 0 is on its attempt against car 1's 160000 ms for 4 laps. After 2 laps in 80100 it has
  // 79900 left for 2 more, a target of 39.950 each. After 170000 it is 10000 over, which gives
  // -5.000; as a speed the cell stays empty.
  const auto onAttempt = [](int laps, int time) {
    QualifyingCarSlot = 0;
    Car(0).QLaps = laps;
    Car(0).QTime = time;
    Car(1).QLaps = 4;
    Car(1).QTime = 160000;
  };
  // The expected speeds rest on a 2.5-mile lap: 4 laps are 10 miles, and 10 miles in 160 s is
  // 225.000.
  ExpectCellTexts({
      {"no qualifying time, lap time", [] {}, "QLTime", "N/A"},
      {"no qualifying time, speed", [] {}, "QSpeed", "N/A"},
      {"no qualifying time, total", [] {}, "QTotal", "0.000"},
      {"four laps as speed", [] { Car(1).QLaps = 4, Car(1).QTime = 160000; }, "QTotal", "225.000", asSpeed},
      {"average lap", [] { Car(1).QLaps = 4, Car(1).QTime = 160000; }, "QLTime", "40.000"},
      {"target, no car on its attempt", [] {}, "QTarget", "-.----"},
      {"target, no car on its attempt, speed", [] {}, "QTarget", "-.---", asSpeed},
      {"target of 2 laps to go", [&] { onAttempt(2, 80100); }, "QTarget", "39.950"},
      {"target already missed", [&] { onAttempt(2, 170000); }, "QTarget", "-5.000"},
      {"target already missed, speed", [&] { onAttempt(2, 170000); }, "QTarget", "", asSpeed},
      {"projected total",
       [] {
         LiveSessionInfo.QLaps = 4;
         Car(1).QLaps = 2;
         Car(1).ProjectedQTotal = 160000;
       },
       "QTotal+", "160.000"},
      {"projected total, run complete",
       [] {
         // All 4 laps are done, so the cell is empty although ProjectedQTotal still holds a value.
         LiveSessionInfo.QLaps = 4;
         Car(1).QLaps = 4;
         Car(1).ProjectedQTotal = 160000;
       },
       "QTotal+", ""},
      {"projection held on the lap just done",
       [] {
         HoldTime = 50000;
         Car(1).ElapsedTime = 1290000;
         Car(1).ProjectedLapTime = 58000;
       },
       "Proj.", "60.000"},
      {"projection beats own best",
       [] {
         // With the leader's best at 57000, a projection of 58000 beats only the car's own 59.500
         // and gets one star instead of two.
         Car(0).FastTime = 57000;
         Car(1).ProjectedLapTime = 58000;
       },
       "Proj.", "*58.000"},
      {"projection beats the leader's best", [] { Car(1).ProjectedLapTime = 58000; }, "Proj.", "**58.000"},
      {"projection slower than both", [] { Car(1).ProjectedLapTime = 60000; }, "Proj.", "60.000"},
      {"no projection off track",
       [] {
         Car(1).ProjectedLapTime = 58000;
         Car(1).Status = "Off-Track";
       },
       "Proj.", ""},
      {"pit stop rejoins lower",
       [] {
         // Going from 5 to 7 is a loss and carries no mark here; the next case, from 9 to 7, is a
         // gain and gets a star.
         Car(1).Status = "In Pit";
         Car(1).Rank = 5;
         Car(1).ProjectedPosition = 7;
       },
       "P+", "7"},
      {"pit stop rejoins higher",
       [] {
         Car(1).Status = "In Pit";
         Car(1).Rank = 9;
         Car(1).ProjectedPosition = 7;
       },
       "P+", "*7"},
      {"oval qualifying line position",
       [] {
         LiveSessionInfo.RunType = "Q";
         TrackData.Venue = "O";
         Car(1).LinePosition = 4;
       },
       "P+", "4"},
      {"oval qualifying nothing known",
       [] {
         LiveSessionInfo.RunType = "Q";
         TrackData.Venue = "O";
       },
       "P+", "-"},
      {"line rank ahead of position",
       [] {
         Car(1).Rank = 5;
         Car(1).LinePositionRank = 3;
       },
       "LP+", "*3"},
      {"line rank behind position",
       [] {
         // Unlike P+ for a car in the pits, LP+ marks a loss as well, with a minus.
         Car(1).Rank = 4;
         Car(1).LinePositionRank = 6;
       },
       "LP+", "-6"},
      {"no last lap rank", [] {}, "LLR", "-"},
      {"qualifying status", [] { Car(1).QStatus = "Qualifying"; }, "QStatus", "Qualifying"},
  });
}

TEST_F(ResultsTest, LapListCodes) {
  // The last entry has no time, which is why the fourth best reads 0.000. The first three average
  // (59000 + 59500 + 60000) / 3 = 59500, the text expected for TOP_3.
  const auto laps = [] {
    Car(1).FastTime = 59000;
    SortLaps(Car(1), {59000, 59500, 60000, 3599999});
  };
  ExpectCellTexts({
      {"second best", laps, "2ndFTime", "59.500"},
      {"first best", laps, "1stFTime", "59.000"},
      {"third best", laps, "3rdFTime", "60.000"},
      {"fourth best falls on the last position", laps, "4thFTime", "0.000"},
      {"lap beyond the list", [] { GiveLaps(Car(1), 3); }, "LAP_5", "0.000"},
      {"lap in the list", [] { GiveLaps(Car(1), 3); }, "LAP_2", "60.002"},
      {"lap as speed", [] { GiveLaps(Car(1), 3); }, "LAP_2", "149.995", ResultsOptions{.ShowAsSpeed = true}},
      {"rank at lap",
       [] {
         GiveLaps(Car(1), 3);
         Car(1).LapTimes[2].Rank = 3;
       },
       "LRank_2", "3"},
      {"no rank at lap", [] { GiveLaps(Car(1), 3); }, "LRank_2", ""},
      {"qualifying rank at the last qualifying lap",
       [] {
         // The lap number indexes the list directly, so lap 1 needs two entries.
         Car(1).QLapTimes.resize(2);
         Car(1).QLapTimes[1].Rank = 4;
       },
       "QRank_1", "4"},
      {"average of three with two timed laps",
       [] {
         // Only two of the three laps have a time, so there is no average at all, rather than one
         // spoilt by the filler.
         SortLaps(Car(1), {59000, 59500, 3599999});
       },
       "TOP_3", ""},
      {"average of three", laps, "TOP_3", "59.500"},
      {"best lap with push to pass",
       [] {
         // Lap 3 is the fastest but used no push to pass. Of laps 4 and 5, which did, lap 4 is
         // quicker, and its count of 2 follows in brackets.
         GiveLaps(Car(1), 5);
         Car(1).LapTimes[3].LapTime = 58000;
         Car(1).LapTimes[4] = {};
         Car(1).LapTimes[4].LapTime = 61200;
         Car(1).LapTimes[4].P2PUsed = 2;
         Car(1).LapTimes[5].LapTime = 62000;
         Car(1).LapTimes[5].P2PUsed = 1;
       },
       "FTwOT", "61.200(2)"},
      {"best lap without push to pass",
       [] {
         GiveLaps(Car(1), 5);
         Car(1).LapTimes[3].LapTime = 58000;
         Car(1).LapTimes[4].P2PUsed = 2;
       },
       "FTwoOT", "58.000"},
      {"best lap off the alternates",
       [] {
         // Lap 1 is by far the fastest but was run on "A" tyres, so the next best, lap 2 with
         // 60.002, is taken.
         GiveLaps(Car(1), 5);
         Car(1).LapTimes[1].LapTime = 50000;
         Car(1).LapTimes[1].TireType = "A";
       },
       "FTwoA", "60.002"},
      {"tyre laps",
       [] {
         // The first stint covers laps 1 to 10, which is 10 laps. The second has no EndLap and
         // still runs: with lap 15 under way, laps 11 to 14 are complete, which is 4.
         TStint primary;
         primary.StartLap = 1;
         primary.EndLap = 10;
         primary.TireType = "P";
         TStint alternate;
         alternate.StartLap = 11;
         Car(1).Stints = {primary, alternate};
         Car(1).CurrentLap = 15;
         Car(1).TireType = "A";
       },
       "TireLaps", "10/4/0"},
      {"race length caps the laps",
       [] {
         // 150 laps done plus 60 to go would be 210, more than the race has.
         LiveSessionInfo.TotalLaps = 200;
         Car(1).Laps = 150;
         Car(1).LapsToGo = 60;
       },
       "MaxL", "200"},
      {"marker up", [] { Car(1).Marker = 4; }, "MKR", "*\u2B9D"},
      {"no non-tow lap, speed", [] {}, "NTFSpeed", "---.---"},
      {"no non-tow lap", [] {}, "NTR", "-"},
  });
}

TEST_F(ResultsTest, EntrantAndDriverCodes) {
  // The team list holds only "Bob Other", so the fixture's own driver is not found in it and the
  // cells stay empty. The car's best is used only when there is no list at all.
  const auto teamDriver = [] {
    TTeamDriver other;
    other.DisplayName = "Bob Other";
    other.FastLapTime = 58000;
    other.FastLap = 4;
    Car(1).TeamDrivers = {other};
  };
  ExpectCellTexts({
      {"current driver not in the team list", teamDriver, "DriverFLTime", ""},
      {"current driver not in the team list, lap", teamDriver, "DriverFL", ""},
      {"current driver's best",
       [&] {
         teamDriver();
         Car(1).Driver = "Bob Other";
       },
       "DriverFLTime", "58.000"},
      {"no team drivers: the car's best", [] {}, "DriverFLTime", "59.500"},
      {"driver id with entry id",
       [] {
         // The entry id comes from index 1 of EntryFields, not from the first field.
         Car(1).DriverIndex = 7;
         Car(1).EntryFields = {"x", "A12"};
       },
       "DriverID", "A12/7"},
      {"team trimmed", [] { Car(1).TeamName = "  Rapid Racing "; }, "Team", "Rapid Racing"},
      {"maker without picture", [] { Car(1).Make = " Dallara "; }, "Make", "Dallara"},
      {"classification", [] {}, "License", ""},
  });
}

TEST_F(ResultsTest, PitStintAndLapTimeRemainingCodes) {
  // 12 laps done with the last stop on lap 7 leaves laps 8 to 12, 5 in all.
  const auto pitted = [] {
    GiveLaps(Car(1), 12);
    Car(1).LastPitLap = 7;
  };
  // The stop began at 1275 s and the clock is at 1300 s, so it has lasted 25 s of the required 30
  // and gets a leading minus. A running stop shows whole seconds; a finished one shows its
  // SectionTime with decimals and a closing minus.
  const auto inPit = [] {
    Car(1).Status = "In Pit";
    TSectionTimes stop;
    stop.StartElapsed = 1275000;
    Car(1).PitStopTimes = {stop};
    MinimumRequiredPitTime = 30000;
  };
  // Places the last crossing so that `seconds` remain of a 40 s rolling average. For 3 the car
  // crossed at 1263 s, 37 s ago, and 40 - 37 = 3.
  const auto remaining = [](int64_t seconds) {
    return [seconds] {
      Car(1).RollAvg = 40000;
      Car(1).ElapsedTime = 1300000 - 40000 + seconds * 1000;
    };
  };
  ExpectCellTexts({
      {"laps since the stop", pitted, "LSP", "5"},
      {"outing marks",
       [&] {
         // One mark stands for LapFactor laps and a part is dropped: 5 laps at 2 per mark give two
         // marks.
         pitted();
         LapFactor = 2;
       },
       "Outing Laps", "||"},
      {"outing marks, no factor",
       [&] {
         pitted();
         LapFactor = 0;
       },
       "Outing Laps", "|||||"},
      {"longest run without stints", pitted, "LSP_MAX", ""},
      {"last stint while one runs",
       [] {
         // The stint still running has no EndLap and is passed over; the finished one covers laps
         // 1 to 7.
         TStint done;
         done.StartLap = 1;
         done.EndLap = 7;
         TStint running;
         running.StartLap = 8;
         Car(1).Stints = {done, running};
       },
       "LSP_LAST", "7"},
      {"green laps since the stop", pitted, "GLSP", "5"},
      {"green laps since the stop, yellow lap 10",
       [&] {
         pitted();
         Car(1).LapTimes[10].TrackStatus = "Y";
       },
       "GLSP", "3"},
      {"laps on tyres, no change recorded, no stop", [] { GiveLaps(Car(1), 12); }, "LST", "12"},
      {"laps on tyres, stop on another lap", pitted, "LST", "(12)"},
      {"stop running, shorter than required", inPit, "ThisPit", "-25"},
      {"stop done, shorter than required",
       [&] {
         inPit();
         Car(1).Status = "Active";
         Car(1).PitStopTimes[0].SectionTime = 25000;
       },
       "ThisPit", "-25.000-"},
      {"no stop", [] {}, "ThisPit", "-.---"},
      {"one stop, no earlier one", inPit, "LastPit", "-.---"},
      {"time since the stint began", [] { Car(1).StintStartTime = 1000000; }, "TSP", "5:00"},
      {"stint time", [] { Car(1).StintStartTime = 1000000; }, "STINT", "5:00"},
      {"3 s of the lap left", remaining(3), "LTR", "*3"},
      {"nothing left", remaining(0), "LTR", "*0"},
      {"overdue", remaining(-2), "LTR", "**-2"},
      {"plenty left", remaining(30), "LTR", "30"},
      {"in the pit",
       [&] {
         remaining(30)();
         Car(1).Status = "In Pit";
       },
       "LTR", "30P"},
      {"off track", [] { Car(1).Status = "Off-Track"; }, "LTR", ""},
      {"best-lap mode falls back to the reference lap, not the last lap",
       [] {
         // With no best lap the reference of 100 s is used: the car crossed 50 s ago, so 50 s are
         // left. The last lap of 60 s would have given 10.
         Car(1).FastTime = 0;
         ReferenceLap.LapTime = 100000;
         Car(1).ElapsedTime = 1250000;
       },
       "LTR", "50", ResultsOptions{.LapTimeRemainingMode = 1, .LapTimeRemainingThreshold = 0.1}},
  });
  // Producing the text also changes a global: a LapFactor of 0 is replaced by 1. The fixture is
  // rebuilt first so that the cases above have no part in the result.
  BuildResultsFixture();
  pitted();
  LapFactor = 0;
  CellText("Outing Laps", 1);
  EXPECT_EQ(LapFactor, 1);
}

// Gives each car 20 laps with two section entries per lap: index 0 is S1, index 1 the trap T1. The
// entries must exist before a case writes to them. The session best for S1 is 19000, faster than
// the times the cases use, so "**" appears only where a case changes it.
void GiveSections() {
  GiveTrackSections();
  for (int slot = 0; slot < Competitors.size(); ++slot) {
    GiveLaps(Car(slot), 20);
    for (TLapTimes& lap : Car(slot).LapTimes) lap.Sections.resize(2);
    for (TLapTimes* list : {&Car(slot).FastLapData, &Car(slot).OptimalLap}) list->Sections.resize(2);
  }
  SessionBestLap.Sections[0].SectionTime = 19000;
}

TEST_F(ResultsTest, SectionTrackPositionAndFuelCodes) {
  const auto lastLapSection = [](const char* flag) {
    return [flag] {
      GiveSections();
      Car(1).LapTimes[20].Sections[0].SectionTime = 21000;
      Car(1).LapTimes[20].Sections[0].TrackStatus = flag;
    };
  };
  // The delta is own minus leader: 20123 - 20000 = 0.123. Two times of 0 give empty brackets
  // instead of a zero delta.
  const auto bestLapSections = [](int64_t own, int64_t leader) {
    return [own, leader] {
      GiveSections();
      Car(1).FastLapData.Sections[0].SectionTime = own;
      Car(0).FastLapData.Sections[0].SectionTime = leader;
    };
  };
  ExpectCellTexts({
      {"section run on this lap",
       [&] {
         lastLapSection("G")();
         // Index 21 is the lap under way. Its S1 time of 20.000 takes precedence over the 21.000
         // of the completed lap 20.
         Car(1).LapTimes.resize(22);
         Car(1).LapTimes[21].Sections.resize(2);
         Car(1).LapTimes[21].Sections[0].SectionTime = 20000;
       },
       "S1", "20.000"},
      {"section not yet run this lap", lastLapSection("G"), "S1", "21.000"},
      {"section under yellow", lastLapSection("Y"), "S1", "Y21.000"},
      {"yellow section, own best",
       [&] {
         // A time equal to the car's best section gets the star, and the Y for the yellow flag is
         // then left out.
         lastLapSection("Y")();
         Car(1).OptimalLap.Sections[0].SectionTime = 21000;
       },
       "S1", "*21.000"},
      {"session best section",
       [&] {
         lastLapSection("Y")();
         SessionBestLap.Sections[0].SectionTime = 21000;
       },
       "S1", "**21.000"},
      {"trap shows a speed",
       [] {
         // A speed of 180.000 over 2 s corresponds to a trap of 0.1 mile.
         GiveSections();
         Car(1).LapTimes[20].Sections[1].SectionTime = 2000;
       },
       "T1", "180.000"},
      {"best lap section of the leader", bestLapSections(20123, 20000), "BL_S1", "20.123"},
      {"best lap delta to the leader", bestLapSections(20123, 20000), "BLD_S1", "0.123"},
      {"no time against no time", bestLapSections(0, 0), "BLD_S1", "<>"},
      {"no trap time, top speed", [] { GiveSections(); }, "TopSpeed", "0.000"},
      {"no trap time, last trap", [] { GiveSections(); }, "LastTrap", ""},
      {"after a pit stop the section is in question",
       [] {
         GiveSections();
         Car(1).Telemetry.SectionIndex = 0;
         Car(1).Telemetry.LastLine = "PI";
       },
       "CurrentSection", "?S1?"},
      {"last in track order", [] { Car(1).TrackPosition = 4; }, "GapToNext", "1.500"},
      {"tow on the last lap with the tow car",
       [] {
         GiveLaps(Car(1), 20);
         Car(1).LapTimes[20].MinimumGap = 800;
         Car(1).LapTimes[20].MinimumGapCar = "12";
       },
       "Tow LL", "0.800 [12]", ResultsOptions{.IncludeTowCar = true}},
      {"economy needed",
       [] {
         // 18.5 less the 10.5 used leaves 8 of fuel for 40 laps of 2.5 miles: 100 / 8 = 12.500.
         GiveLaps(Car(1), 20);
         Car(1).FuelCapacity = 18.5;
         Car(1).LapTimes[20].FuelUsed = 10.5;
         TrackData.TrackLength = 2.5;
         LiveSessionInfo.LapsToGo = 40;
       },
       "TMPG", "12.500"},
      {"metric economy needed with no laps to go",
       [] {
         GiveLaps(Car(1), 20);
         Car(1).FuelCapacity = 18.5;
         Car(1).LapTimes[20].FuelUsed = 10.5;
         TrackData.TrackLength = 2.5;
         LiveSessionInfo.Metric = true;
       },
       "TMPG", ""},
      {"metric economy with no lap since the stop",
       [] {
         // The last stop was on the lap just completed, so no distance has been run since and the
         // cell is empty despite the fuel used.
         GiveLaps(Car(1), 20);
         Car(1).LastPitLap = 20;
         Car(1).LapTimes[20].FuelUsed = 1;
         LiveSessionInfo.Metric = true;
       },
       "MPG", ""},
      {"fuel counter never set", [] { GiveLaps(Car(1), 20); }, "TotalFuel", "0.00"},
      {"fuel counter never set, last lap", [] { GiveLaps(Car(1), 20); }, "LMPG", ""},
  });
  // The leader is its own reference.
  bestLapSections(20000, 20000)();
  // Slot 0 is the leader, so its own time appears in angle brackets instead of a delta of 0.000.
  EXPECT_EQ(CellText("BLD_S1", 0), "<20.000>");
}

}  // namespace
}  // namespace tarvik
