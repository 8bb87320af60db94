// The map menu's car and value commands without the window: hiding cars, the team car, unsticking,
// the colour cascades, transparencies.
#include "trackmap/map_commands.h"

#include <gtest/gtest.h>

#include "model/competitor_registry.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

// The commands work directly on the global tables, so these are cleared on both sides of each
// test.
class MapCommandsTest : public testing::Test {
 protected:
  void SetUp() override { ResetModelGlobals(); }
  void TearDown() override { ResetModelGlobals(); }

  // The stint gets a start and no end, which makes it an open one. Callers use the returned
  // reference before adding another car.
  static TCompetitorInfo& AddCar(const QString& number, const QString& status, bool runningStint) {
    TCompetitorInfo& car = Competitors[FindOrAddCompetitor(number, -1, true)];
    car.Status = status;
    car.ElapsedTime = 600000;
    if (runningStint) {
      car.Stints.append(TStint());
      car.Stints.last().StartTime = 1000;
    }
    return car;
  }
};

TEST_F(MapCommandsTest, HideCarBracketsActiveAndInPitCarsAndAsksForAHiddenOne) {
  AddCar("12", "Active", true);
  AddCar("7", "In Pit", true);
  const qsizetype cars = Competitors.size();
  QStringList asked;
  const auto answer = [&asked](std::optional<QString> reply) {
    return [&asked, reply](const QString& status) {
      asked.append(status);
      return reply;
    };
  };
  EXPECT_EQ(TypedCarNumbers("12 7"), QStringList({"12", "7"}));
  EXPECT_EQ(TypedCarNumbers(" 12, 7 ,"), QStringList({"12", "7"}));
  // Neither car is hidden yet, so the prompt must not be used. If it were, "x" could turn up as a
  // status and the list of questions would not be empty.
  for (const QString& number : TypedCarNumbers("12 7")) EXPECT_TRUE(HideCompetitor(number, answer("x")));
  // The references stay usable to the end because hiding a car adds none, not even for the unknown
  // number 99.
  const TCompetitorInfo& active = Competitors[FindCompetitor("12")];
  const TCompetitorInfo& inPit = Competitors[FindCompetitor("7")];
  EXPECT_EQ(active.Status, "(Active)");
  EXPECT_GT(active.Stints.last().EndTime, 0) << "an active car's stint ends when it is hidden";
  EXPECT_EQ(inPit.Status, "(In Pit)");
  EXPECT_LE(inPit.Stints.last().EndTime, 0) << "a car in the pits keeps its stint open";
  EXPECT_TRUE(asked.isEmpty());

  // Hidden again: the status is asked for, Active shows the car again; a cancel changes nothing.
  EXPECT_TRUE(HideCompetitor("12", answer("Active")));
  // The prompt is given the bracketed status, as it stands in the table.
  EXPECT_EQ(asked, QStringList({"(Active)"}));
  EXPECT_EQ(active.Status, "Active");
  // A cancel still returns true: the result tells whether the number belongs to a car, not whether
  // something changed.
  EXPECT_TRUE(HideCompetitor("7", answer(std::nullopt)));
  EXPECT_EQ(inPit.Status, "(In Pit)");

  // A number no car has is not valid, and no car is added for it.
  EXPECT_FALSE(HideCompetitor("99", answer("Active")));
  EXPECT_EQ(Competitors.size(), cars);
  EXPECT_EQ(CarNotValidText("99"), "Car #99 not valid");
}

TEST_F(MapCommandsTest, HighlightCarFindsTheFirstTeamCarAndNeverAddsOne) {
  AddCar("3", "Active", false).LastName = "Ward";
  // Car 12 is not in the table. Finding the first number is enough for success, and the text is
  // kept as typed.
  EXPECT_TRUE(SetTeamCars("3, 12"));
  EXPECT_EQ(TeamCars, "3, 12");
  EXPECT_EQ(TeamCar.Number, "3");
  EXPECT_EQ(TeamCar.LastName, "Ward");
  EXPECT_FALSE(SetTeamCars("44"));
  EXPECT_EQ(TeamCar.Number, "3") << "an unknown car leaves the team car";
  EXPECT_EQ(Competitors.size(), 1);
  // An empty text is a valid answer that clears the team car, while an unknown number is refused
  // and leaves it.
  EXPECT_TRUE(SetTeamCars(""));
  EXPECT_TRUE(TeamCar.Number.isEmpty());
}

TEST_F(MapCommandsTest, UnstickCarsStartsTheEstimateAgainOnTheLiveTable) {
  TCompetitorInfo& car = AddCar("5", "Active", false);
  car.Telemetry.LastLineTOD = 123456;
  TrackData.TimeLines.append(TTimeLine());
  TrackData.TimeLines.last().CrossingCount = 40;
  ArrayOfCompetitors snapshot = Competitors;
  snapshot[0].Telemetry.LastLineTOD = 999;
  ViewCompetitors = &snapshot;  // a replay shows a snapshot: it is left alone
  UnstickCars();
  EXPECT_EQ(Competitors[0].Telemetry.LastLineTOD, 0);
  EXPECT_EQ(snapshot[0].Telemetry.LastLineTOD, 999);
  EXPECT_EQ(TrackData.TimeLines[0].CrossingCount, 0);
  // Points the view back at the live table before the local snapshot is destroyed, so that the
  // global is not left pointing at it.
  ViewCompetitors = &Competitors;
}

TEST_F(MapCommandsTest, TheTeamAndDefaultColoursCascade) {
  struct Team {
    TColor team, postPit, chosen, newTeam, newPostPit;
  };
  // The post-pit colour follows the team colour only while the two are equal. In the first row
  // both are 42495 and both become 255; in the second the post-pit colour 65280 was chosen
  // separately and stays.
  const Team teams[] = {{42495, 42495, 255, 255, 255}, {42495, 65280, 255, 255, 65280}};
  for (const Team& c : teams) {
    TMapSettings settings;
    settings.TeamCarColor = c.team;
    settings.PostPitCarColor = c.postPit;
    SetTeamCarColour(settings, c.chosen);
    EXPECT_EQ(settings.TeamCarColor, c.newTeam);
    EXPECT_EQ(settings.PostPitCarColor, c.newPostPit);
  }
  // The first car has the default colour and the second one of its own. Without the reset only
  // cars that match the old default are repainted; with it the second car is repainted too.
  DefaultCarColor = 32768;
  AddCar("1", "Active", false).CarColor = 32768;
  AddCar("2", "Active", false).CarColor = 0xFF00FF;
  SetDefaultCarColour(255, false);
  EXPECT_EQ(Competitors[0].CarColor, 255u);
  EXPECT_EQ(Competitors[1].CarColor, 0xFF00FFu) << "a car of its own colour keeps it";
  EXPECT_EQ(DefaultCarColor, 255u);
  SetDefaultCarColour(0x00FFFF, true);  // "Reset Car Colors"
  EXPECT_EQ(Competitors[1].CarColor, 0x00FFFFu);
}

TEST(TransparencyTest, CarAndWindowTransparencies) {
  // Percentages become an alpha out of 255 with the fraction cut off, so 75 gives 191.25 and then
  // 191. Values over 100 are opaque, and 0 and 5 both give 25, so a car never disappears entirely.
  const std::pair<int32_t, int32_t> cars[] = {{5, 25}, {150, 255}, {75, 191}, {0, 25}, {100, 255}};
  for (const auto& [percent, alpha] : cars) EXPECT_EQ(CarAlphaOf(percent), alpha) << percent;
  // The way back rounds: 191 of 255 is 74.9 percent and reads as 75 again.
  EXPECT_EQ(CarAlphaPercent(191), 75);
  // Windows differ from cars: anything outside 1 to 99 makes the window opaque, so 0 gives 1.0 and
  // not an invisible window. Within the range the step out of 255 is rounded, 127.5 to 128 and
  // 2.55 to 3.
  const std::pair<int32_t, double> windows[] = {{50, 128 / 255.0}, {0, 1.0},  {100, 1.0},
                                                {150, 1.0},        {-5, 1.0}, {1, 3 / 255.0}};
  for (const auto& [percent, opacity] : windows)
    EXPECT_DOUBLE_EQ(WindowOpacityOf(percent), opacity) << percent;
  EXPECT_EQ(TransparencyPercent(128 / 255.0), 50);
  EXPECT_EQ(TransparencyPercent(1.0), 100);
}

}  // namespace
}  // namespace tarvik
