#include "model/team_car_copy.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/lap_sorts.h"
#include "model/model_globals.h"
#include "model_test_fixture.h"
#include "record_compare.h"
#include "track_fixture.h"

namespace tarvik {
namespace {

using namespace fixture;

class TeamCarCopy : public ModelTest {
 protected:
  // TeamCar holds the car's every field, the ones the snapshot does not carry too, and none of the
  // car's lap lists.
  static void ExpectCopyOf(const TCompetitorInfo& car, const char* step) {
    EXPECT_EQ(FirstDifference(TeamCar, car), "") << step;
    EXPECT_EQ(TeamCar.Telemetry.ShownDistance, car.Telemetry.ShownDistance) << step;
    EXPECT_TRUE(TeamCar.BestSectionScans.isSharedWith(car.BestSectionScans)) << step;
    EXPECT_TRUE(TeamCar.SectionLapScans.isSharedWith(car.SectionLapScans)) << step;
    EXPECT_TRUE(TeamCar.StintLapScans.isSharedWith(car.StintLapScans)) << step;
    if (!car.LapTimes.isEmpty()) {
      EXPECT_NE(TeamCar.LapTimes.List().constData(), car.LapTimes.List().constData()) << step;
    }
  }
};

// Each step changes the cars (or TeamCar itself) the way the decoder and the windows do, then copies
// one car into TeamCar; the copy must equal that car whatever was copied before.
TEST_F(TeamCarCopy, EqualsTheCarAfterEveryKindOfChange) {
  TCompetitorInfo car = Car("7", {Lap(91000), Lap(90500), Lap(92000)});
  TCompetitorInfo other = Car("12", {Lap(95000), Lap(94000)});
  SortCarLaps(car);
  SortCarLaps(other);
  struct Step {
    const char* name;
    std::function<void()> change;
    TCompetitorInfo* copied;
  };
  const Step steps[] = {
      {"first copy", [] {}, &car},
      {"nothing changed", [] {}, &car},
      {"fields of the car, kept beside the streamed ones too",
       [&] {
         car.TrackPosition = 4;
         car.Telemetry.ShownDistance = 125.5;
         car.BestSectionScans.resize(2);
         car.SectionLapScans.resize(2);
         car.StintLapScans.resize(1);
       },
       &car},
      {"a section of the current lap",
       [&] {
         car.LapTimes[3].Sections.resize(2);
         car.LapTimes[3].Sections[1].SectionTime = 31000;
       },
       &car},
      {"a lap appended and sorted",
       [&] {
         car.LapTimes.append(Lap(89000));
         car.LapTimes[4].Lap = 4;
         SortCarLaps(car);
       },
       &car},
      {"an earlier lap rewritten", [&] { car.LapTimes[1].LapStatus = QStringLiteral("INVALIDATED"); }, &car},
      {"laps taken back", [&] { car.LapTimes.resize(2); }, &car},
      {"the lap list replaced", [&] { car.LapTimes = other.LapTimes.List(); }, &car},
      {"another car", [] {}, &other},
      {"the first car again after it changed", [&] { car.LapTimes.append(Lap(88000)); }, &car},
      {"TeamCar written by hand", [] { TeamCar.LapTimes[1].LapTime = 1; }, &car},
      {"TeamCar assigned whole", [&] { TeamCar = other; }, &car},
      {"TeamCar's lap count reset",
       [&] {
         TeamCar.Laps = 0;
         car.LapTimes[2].Rank = 3;
       },
       &car},
      {"a copy of the car written instead",
       [&] {
         TCompetitorInfo copy = car;
         copy.LapTimes[1].Rank = 9;
         car = copy;
       },
       &car},
      {"every list emptied",
       [&] {
         car.LapTimes.clear();
         car.SortedLaps.clear();
       },
       &car},
  };
  for (const Step& step : steps) {
    step.change();
    CopyTeamCar(*step.copied);
    ExpectCopyOf(*step.copied, step.name);
  }
}

// A write to the team car after the copy goes to the car's own lap list: nothing is copied.
TEST_F(TeamCarCopy, LeavesTheCarsLapListsToBeWrittenInPlace) {
  Competitors.append(Car("7", {Lap(91000), Lap(90500), Lap(92000)}));
  TCompetitorInfo& car = Competitors[0];
  SortCarLaps(car);
  CopyTeamCar(car);
  const TLapTimes* laps = car.LapTimes.List().constData();
  car.LapTimes[3].Sections.append(Time(30000));
  EXPECT_EQ(car.LapTimes.List().constData(), laps);
  CopyTeamCar(car);
  ExpectCopyOf(car, "after the writes");
}

}  // namespace
}  // namespace tarvik
