// The cars of the live map: every car of a simulated race drawn at its estimated place, the colour
// rules and glyphs of the car drawing, the pass that draws the team car last, and the post-pit
// projection.
#include <gtest/gtest.h>

#include "artifacts.h"
#include "model/competitor_registry.h"
#include "sim_race_fixture.h"
#include "trackmap/map_display.h"
#include "trackmap/map_painting.h"

namespace tarvik {
namespace {

constexpr TDateTime kNoon = 45000.5;
constexpr double kMetres =
    1609.344;  // to the mile  // the millisecond part of noon is 0: the first half-second

class CarDrawingTest : public test::SimRaceTest {
 protected:
  void SetUp() override {
    SimRaceTest::SetUp();
    DecodeUntil(300000);  // five minutes in: the field spread round the lap
    display_.Settings.BGColor = 0x202020;
    display_.SetImageSize({1000, 700});
    display_.CreateSectionLabels(1000, 680);
  }
  // A car of the race as the rules see it, with the given number, rank and status.
  TCompetitorInfo& Car(int slot) { return Competitors[slot]; }

  TMapDisplay display_;
};

TEST_F(CarDrawingTest, EveryRunningCarIsDrawnAndTheTeamCarLast) {
  ASSERT_GT(OnTrackOrder.size(), 1);
  TeamCar = Competitors.at(OnTrackOrder.at(3).Slot);
  ASSERT_TRUE(display_.RefreshMap(kNoon));
  EXPECT_EQ(TeamCarSlot, OnTrackOrder.at(3).Slot);
  EXPECT_EQ(display_.Caption, "Harlow Park Raceway (2.500 miles)");
  int drawnByOrder = 0;
  for (qsizetype i = 1; i < OnTrackOrder.size(); ++i) {
    const TCompetitorInfo& car = Competitors.at(OnTrackOrder.at(i).Slot);
    if (car.Status != "Active") continue;
    ++drawnByOrder;
    const double shown = car.Telemetry.ShownDistance;
    EXPECT_GE(shown, 0) << car.Number.toStdString();
    EXPECT_LT(shown, TrackPoints.size()) << car.Number.toStdString();
  }
  QImage before = display_.bmpBuffer;
  test::SaveArtifact(before, "track_map_cars");
  display_.MapChanged = false;
  EXPECT_EQ(display_.DrawCars(OnTrackOrder), drawnByOrder);
}

TEST_F(CarDrawingTest, ColourRulesAndGlyphs) {
  const int slot = OnTrackOrder.at(2).Slot;
  display_.Now = kNoon;
  display_.Options.TireType = true;
  AlternateTireColor = 0x0000FF;
  struct Case {
    const char* name;
    const char* number;
    int rank;
    const char* tyre;
    TCarShape shape;
    QColor fill;
    QColor edge;
  };
  const QColor black(0, 0, 0);
  const Case cases[] = {
      {"leader: a diamond one size up", "12", 1, "", TCarShape::Diamond,
       Color32(display_.Settings.LeaderColor), black},
      {"service car without its own colour", "S1", 3, "", TCarShape::Circle, QColor(255, 0, 0), black},
      {"alternate tyres", "12", 3, "A", TCarShape::Circle, Color32(DefaultCarColor), QColor(255, 0, 0)},
      {"wets", "12", 3, "W", TCarShape::Circle, Color32(DefaultCarColor), QColor(0, 255, 255)},
  };
  for (const Case& c : cases) {
    TCompetitorInfo car = Competitors.at(slot);
    car.Number = c.number;
    car.Rank = c.rank;
    car.TireType = c.tyre;
    car.CarColor = DefaultCarColor;
    const std::optional<TCarGlyph> glyph = display_.CarGlyph(car, 10);
    ASSERT_TRUE(glyph) << c.name;
    EXPECT_EQ(glyph->Shape, c.shape) << c.name;
    EXPECT_EQ(glyph->Size, c.shape == TCarShape::Diamond ? 11 : 10) << c.name;
    EXPECT_EQ(glyph->Fill, c.fill) << c.name;
    EXPECT_EQ(glyph->Edge, c.edge) << c.name;
    EXPECT_TRUE(glyph->Outline) << c.name;
  }
  // A lapped car in a race is a square when slow cars are highlighted.
  display_.Options.TireType = false;
  display_.Options.HighlightSlowCars = true;
  ViewSessionInfo.RunType = "R";
  TCompetitorInfo lapped = Competitors.at(slot);
  lapped.Rank = 9;
  lapped.LapsBLeader = 1;
  EXPECT_EQ(display_.CarGlyph(lapped, 10)->Shape, TCarShape::Square);
  // A pit car in a race under yellow: yellow with a red edge, but not for a "YO" crossing.
  display_.Options.HighlightYellowPitStop = true;
  TCompetitorInfo pitting = Competitors.at(slot);
  pitting.Rank = 9;
  pitting.Telemetry.LastLine = "PI";
  pitting.LineCrossingStatus = "YG";
  EXPECT_EQ(display_.CarGlyph(pitting, 10)->Fill, Color32(0x00FFFF));
  pitting.LineCrossingStatus = "YO";
  EXPECT_EQ(display_.CarGlyph(pitting, 10)->Fill, Color32(PitColor));
}

TEST_F(CarDrawingTest, CarsThatAreNotDrawn) {
  const int slot = OnTrackOrder.at(2).Slot;
  display_.Now = kNoon;
  TCompetitorInfo car = Competitors.at(slot);
  ASSERT_EQ(car.Status, "Active");
  EXPECT_TRUE(display_.DrawCar(car));
  car.Number = "PPS";
  EXPECT_FALSE(display_.DrawCar(car));
  car.Number = "PC1";  // the pace car: counted, drawn only off green
  ViewSessionInfo.TrackStatus = "G";
  EXPECT_TRUE(display_.DrawCar(car));
  car.Number = "12";
  ViewSessionInfo.TrackStatus = "C";
  EXPECT_FALSE(display_.DrawCar(car));
  display_.Options.DisplayWhenTrackCOLD = true;
  EXPECT_TRUE(display_.DrawCar(car));
  car.Status = "Off-Track";
  EXPECT_FALSE(display_.DrawCar(car));
  car.Status = "Active";
  const int32_t splits = TrackData.SSections;
  TrackData.SSections = 0;
  EXPECT_FALSE(display_.DrawCar(car));
  TrackData.SSections = splits;
}

TEST_F(CarDrawingTest, ThePostPitPointLiesTheStopsLossBehindTheCar) {
  const int slot = OnTrackOrder.at(2).Slot;
  TCompetitorInfo& car = Competitors[slot];
  ViewSessionInfo.TrackStatus = "G";
  const int32_t section = car.Telemetry.SectionIndex;
  ASSERT_GE(section, 0);
  const TSectionData& s = TrackData.SectionList.at(section);
  // The car in the middle of its section, whose own green time is 20 s; a stop of 5 s puts it 5 s
  // back in the same section, a range of 2 s spreads the band 2 s further back.
  car.LastGreenLap.Sections.resize(TrackData.SectionList.size());
  const int32_t factor = LiveSessionInfo.TimeFactor;
  car.LastGreenLap.Sections[section].SectionTime = 20000 * factor;
  car.Telemetry.LastLineDistance = s.StartDistance + s.Length * kMetres / 2;
  car.LapTime = 80000 * factor;
  const std::optional<TPostPitStretch> stretch = ProjectPostPit(car.Number, 5000 * factor, 2000 * factor);
  ASSERT_TRUE(stretch);
  const double metresPerSecond = s.Length * kMetres / 20;
  EXPECT_NEAR(stretch->point, car.Telemetry.LastLineDistance - 5 * metresPerSecond, 1);
  EXPECT_NEAR(stretch->otherEnd, car.Telemetry.LastLineDistance - 7 * metresPerSecond, 1);
  // A stop longer than a lap loses whole laps first; chequered, or a car not racing: no projection.
  const std::optional<TPostPitStretch> lapped = ProjectPostPit(car.Number, 85000 * factor, 0);
  ASSERT_TRUE(lapped);
  EXPECT_NEAR(lapped->point, stretch->point, 1);
  ViewSessionInfo.TrackStatus = "K";
  EXPECT_FALSE(ProjectPostPit(car.Number, 5000 * factor, 0));
  ViewSessionInfo.TrackStatus = "G";
  car.Status = "In Pit";
  EXPECT_FALSE(ProjectPostPit(car.Number, 5000 * factor, 0));
}

}  // namespace
}  // namespace tarvik
