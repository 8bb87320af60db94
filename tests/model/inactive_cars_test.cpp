/*
 * Checks when HideInactiveCars() puts a car's status in brackets because it has not crossed a line
 * for too long. Each row rebuilds the globals with a leader in slot 0 and the examined car in slot
 * 1, runs the function and reads the status back. The allowed silence depends on the number of
 * time lines, the car's last or best lap, and whether it has completed a lap since its last pit
 * lap. The last part reuses the final row's cars with the option switched off.
 */
#include "model/inactive_cars.h"

#include "model_test_fixture.h"
#include "track_fixture.h"

namespace tarvik {
namespace {

using namespace fixture;

using InactiveCars = ModelTest;

TEST_F(InactiveCars, ByTheirLastCrossing) {
  struct Case {
    const char* name;
    int lines;
    int64_t lapTime;
    int64_t fastTime;
    int64_t elapsed;
    int64_t lastPitLap;
    int32_t lastLineTod;
    const char* status;
  };
  // The rows fit a session time of 1000 read as 1000000 in the cars' units. Three laps of 100000
  // from 650000 end at 950000, which is past; from 750000 they end at 1050000, which is not. With
  // two lines, 800000 + 150000 = 950000 is past, while three laps would not be.
  const Case cases[] = {
      {"three last laps since its crossing", 3, 100000, 0, 650000, 0, 0, "(Active)"},
      {"within three last laps", 3, 100000, 0, 750000, 0, 0, "Active"},
      {"few lines: one and a half laps", 2, 100000, 0, 800000, 0, 0, "(Active)"},
      {"few lines and no lap time yet", 2, 0, 0, 999000, 0, 0, "(Active)"},
      {"three best laps", 3, 0, 90000, 700000, 0, 0, "(Active)"},
      {"since the pits: a leader's lap", 3, 100000, 0, 999000, 5, 850000, "(Active)"},
      {"since the pits: within a leader's lap", 3, 100000, 0, 100000, 5, 950000, "Active"},
  };
  for (const Case& c : cases) {
    ResetModelGlobals();
    HideInactive = true;
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.ElapsedTime = 1000;
    for (int i = 0; i < c.lines; ++i) TrackData.TimeLines.append(Line("L", i));
    TCompetitorInfo leader = Car("1");
    leader.LapTime = 100000;
    leader.Status = QStringLiteral("In Pit");
    TCompetitorInfo car = Car("7");
    car.Status = QStringLiteral("Active");
    car.Laps = 5;
    car.LapTime = c.lapTime;
    car.FastTime = c.fastTime;
    car.ElapsedTime = c.elapsed;
    // When this equals Laps (5), the car is measured from LastLineTOD against the leader's lap:
    // 850000 + 100000 is past, 950000 + 100000 is not, even with an old ElapsedTime of 100000.
    car.LastPitLap = c.lastPitLap;
    car.Telemetry.LastLineTOD = c.lastLineTod;
    Competitors = {leader, car};
    // Places count from 1. Entry 0 is a filler with slot -1, and entry 1 names slot 0 as the
    // leader.
    LiveRunningOrder = {TScoreboard{-1, 0}, TScoreboard{0, 5}};
    HideInactiveCars();
    EXPECT_EQ(Competitors.at(1).Status, QString::fromLatin1(c.status)) << c.name;
    EXPECT_EQ(Competitors.at(0).Status, QStringLiteral("In Pit")) << "only Active cars are examined";
  }
  Competitors[1].Status = QStringLiteral("Active");
  Competitors[1].ElapsedTime = 0;
  HideInactive = false;
  HideInactiveCars();
  EXPECT_EQ(Competitors.at(1).Status, QStringLiteral("Active")) << "only while Hide Inactive is checked";
}

}  // namespace
}  // namespace tarvik
