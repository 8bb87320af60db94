// The linear gap map without a window: gaps on track, scale and ticks, bands, wrap-around, the
// drawing of a refresh (flashing leader, marks that name their cars) and the small conversions.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

#include "model/model_globals.h"
#include "scoreboard/linear_map_geometry.h"
#include "scoreboard/linear_map_view.h"
#include "scoreboard_fixture.h"

namespace tarvik {
namespace {

// Tests the map layer by layer. CalcTrackGaps turns the road order into one gap per car,
// LayoutLinearMap and then ScaleLinearMap build the axis that turns a gap into a pixel,
// LinearMapRows stacks marks that overlap, and TLinearMapView draws into a bitmap and records a
// hit zone per car. The plain fixture checks the calculations on small numbers, and
// LinearMapViewTest adds a view with five cars around a team car. Scaling works on an axis that
// has already been laid out, so the order of these two calls matters.
class LinearMapTest : public ScoreboardTest {
 protected:
  // Five cars in road order 1..5 (slots 0..4), each 1 s behind the car ahead, all on line "SF".
  void FiveCarsOnTrack() {
    TTimeLine line;
    line.Name = QStringLiteral("SF");
    TrackData.TimeLines = {line};
    // Entry 0 is a placeholder with slot -1, so the index in the list equals the position on the
    // road, counted from 1.
    TrackPositionOrder = {{-1, 0}};
    for (int i = 0; i < 5; ++i) {
      TCompetitorInfo& car = AddCar(QString::number(i + 1), i + 1);
      car.TrackPosition = i + 1;
      car.GapOnTrack = 1000;
      car.SectionStartTime = 100000;
      car.LapTime = 90000;
      car.Telemetry.TimeLineIndex = 0;
      TrackPositionOrder.append({i, 0});
    }
    // With a factor of 1 the times in these tests are plain milliseconds.
    LiveSessionInfo.TimeFactor = ViewSessionInfo.TimeFactor = 1;
  }
  LinearMapOptions options_;
};

TEST_F(LinearMapTest, GapsOnTrackSumAroundTheLapFromTheReferenceCar) {
  FiveCarsOnTrack();
  QList<THitZone> zones(5);
  const auto sum = CalcTrackGaps(3, TrackPositionOrder, Competitors, TrackData, 1, zones);
  ASSERT_TRUE(sum);
  EXPECT_EQ(*sum, 5000);
  // Walking back from car 3 (slot 2), cars 4 and 5 lie 1000 and 2000 behind. The walk then goes
  // round to cars 1 and 2 at 3000 and 4000, and car 3's own gap closes the lap at 5000.
  const double expected[] = {3000, 4000, 0, 1000, 2000};
  for (int slot = 0; slot < 5; ++slot) {
    EXPECT_EQ(zones[slot].Gap2Us, expected[slot]) << slot;
    EXPECT_EQ(Competitors[slot].TrackGap2Us, int(expected[slot])) << slot;
  }
  // A car on no timeline sits on the reference line and adds nothing.
  Competitors[4].Telemetry.TimeLineIndex = -1;
  EXPECT_EQ(*CalcTrackGaps(3, TrackPositionOrder, Competitors, TrackData, 1, zones), 4000);
  EXPECT_EQ(zones[4].Gap2Us, 0);
  // Car 5 no longer counts, so car 1 follows directly after car 4: 1000 + 1000.
  EXPECT_EQ(zones[0].Gap2Us, 2000);
  // There is no 9 among the five cars, so without a reference no sum is returned.
  EXPECT_FALSE(CalcTrackGaps(9, TrackPositionOrder, Competitors, TrackData, 1, zones));
}

TEST_F(LinearMapTest, CustomScaleOfTenSecondsOnFourHundredTwentyPixels) {
  options_.customScale = true;
  options_.customscale = 10;
  LinearMapAxis axis = LayoutLinearMap(420, 120, 20, options_, 1);
  ScaleLinearMap(axis, 30000, options_);
  // The custom scale wins over the 30 s passed in: half the axis, 200 pixels, covers 10000 ms, so
  // one second is 20 pixels.
  EXPECT_DOUBLE_EQ(axis.s, 200.0 / 10000);
  const QList<LinearMapTick> ticks = axis.Ticks();
  ASSERT_EQ(ticks.size(), 60) << "30 ticks to each side, also outside the picture";
  // The reference is at pixel 210 and the ticks come in pairs, one to each side. Index 8 is
  // therefore the fifth tick on the first side: 210 - 5 * 20 = 110.
  EXPECT_EQ(ticks[0].position, 190);
  EXPECT_EQ(ticks[1].position, 230);
  EXPECT_FALSE(ticks[0].isLong);
  EXPECT_EQ(ticks[8].position, 110);
  EXPECT_TRUE(ticks[8].isLong) << "every fifth second";
  EXPECT_EQ(axis.EndLabel(axis.A0), "10s");
  EXPECT_EQ(axis.EndLabel(axis.A1), "10s");
}

TEST_F(LinearMapTest, BandsThatWrapAroundTheRangeFallIntoTwoParts) {
  LinearMapAxis axis = LayoutLinearMap(420, 120, 20, options_, 1);
  ScaleLinearMap(axis, 60000, options_);
  // At 200 pixels for 60000 ms, 55000 lies at 210 - 183.3, pixel 27. 70000 is past the end and
  // wraps to -50000, pixel 377. Each part runs on to the edge of the picture, not just to the end
  // of the axis.
  const LinearMapBand wrapped = axis.BandParts({55000, 70000, "pit window", kRedColor});
  ASSERT_EQ(wrapped.parts.size(), 2);
  EXPECT_EQ(wrapped.parts[0].from, 0);
  EXPECT_EQ(wrapped.parts[0].to, 27);
  EXPECT_EQ(wrapped.parts[1].from, 377);
  EXPECT_EQ(wrapped.parts[1].to, 420);
  const LinearMapBand plain = axis.BandParts({10000, 20000, "", kRedColor});
  ASSERT_EQ(plain.parts.size(), 1);
  EXPECT_EQ(plain.parts[0].alpha, 64);
  EXPECT_TRUE(axis.BandParts({-200000, -190000, "", kRedColor}).parts.isEmpty()) << "both ends outside";
}

TEST_F(LinearMapTest, ACarOneRangeBehindLiesAtTheFirstEndAndCarsStack) {
  LinearMapAxis axis = LayoutLinearMap(420, 120, 20, options_, 1);
  ScaleLinearMap(axis, 60000, options_);
  // Both limits of the range stay at their own end; neither is folded onto the other.
  EXPECT_EQ(axis.Position(axis.Wrap(60000)), axis.A0);
  EXPECT_EQ(axis.Position(axis.Wrap(-60000)), axis.A1);
  // The full range is 120000, so 70000 - 120000 = -50000.
  EXPECT_EQ(axis.Wrap(70000), -50000);
  LinearMapRows rows(2, 0, 419);
  const auto place = [&rows](int from, int to) {
    const LinearMapSlot slot = rows.Place(from, to);
    return std::pair(slot.row, slot.shift);
  };
  EXPECT_EQ(place(100, 120), std::pair(0, 0));
  EXPECT_EQ(place(110, 130), std::pair(1, 0)) << "overlapping the first mark";
  EXPECT_EQ(place(121, 140), std::pair(0, 0)) << "clear of the first mark";
  // Marks may share an edge pixel. Row 1 is taken from 110 to 130, so starting at 130 costs 2
  // pixels, while row 0 is taken up to 140 and would cost 12.
  EXPECT_EQ(place(128, 150), std::pair(1, 2)) << "every row taken: moved along to the nearest free place";
  // Ending at 110 in row 1 costs 15 pixels to the left; row 0 is free only left of 100, at a cost
  // of 25, or right of 140, also 25.
  EXPECT_EQ(place(115, 125), std::pair(1, -15)) << "moved back, the nearer way";
  LinearMapRows full(1, 0, 30);
  full.Place(0, 30);
  EXPECT_EQ(full.Place(10, 20).shift, 0) << "no free place inside the picture: it stays";
  LinearMapOptions vertical;
  vertical.horizontal = false;
  LinearMapAxis down = LayoutLinearMap(120, 420, 20, vertical, 1);
  ScaleLinearMap(down, 60000, vertical);
  // The pixel is the reference minus gap times scale, so a negative scale moves positive gaps to
  // larger y values.
  EXPECT_LT(down.s, 0) << "gaps behind grow downwards";
  EXPECT_EQ(down.Position(60000), down.A0);
}

// With the leader on top the reference sits at one end: that end reads 0 and the other the whole range.
TEST_F(LinearMapTest, EachEndLabelTellsItsOwnDistanceFromTheReference) {
  options_.leaderOnTop = true;
  LinearMapAxis axis = LayoutLinearMap(420, 120, 20, options_, 1);
  ScaleLinearMap(axis, 40000, options_);
  EXPECT_EQ(axis.C, axis.A1);
  EXPECT_EQ(axis.EndLabel(axis.A0), "40s");
  EXPECT_EQ(axis.EndLabel(axis.A1), "0s");
}

TEST_F(LinearMapTest, SmallConversions) {
  // The second argument asks for a horizontal shape. Width and height are swapped only when the
  // long side points the other way, so a size that already fits comes back unchanged.
  EXPECT_EQ(OrientedSize({400, 120}, false), QSize(120, 400));
  EXPECT_EQ(OrientedSize({120, 400}, true), QSize(400, 120));
  EXPECT_EQ(OrientedSize({400, 120}, true), QSize(400, 120));
  // The argument is a percentage: 50 % of 255 is 127.5, rounded to 128.
  EXPECT_EQ(LinearMapCarAlpha(50), 128);
  // The result has alpha in the top byte, then red, green and blue. Alpha is opaque unless given,
  // and 64 is 0x40.
  EXPECT_EQ(Color32(RGBToColor(1, 2, 3)), 0xFF010203u);
  EXPECT_EQ(Color32(RGBToColor(1, 2, 3), 64), 0x40010203u);
}

class LinearMapViewTest : public LinearMapTest {
 protected:
  void SetUp() override {
    LinearMapTest::SetUp();
    FiveCarsOnTrack();
    // Slot 2 is car 3, the car that the caption and the reference line are checked against.
    TeamCar = Competitors[2];
    // A size in pixels keeps the marks the same whatever the resolution of the screen.
    font_.setPixelSize(12);
  }
  // A TDateTime counts days, so milliseconds are divided by those in a day. The .5 is noon, a
  // whole second, which makes the argument the offset within that second.
  TDateTime At(int millisecond) const { return 46000.5 + millisecond / kMillisecondsPerDay; }
  TLinearMapView view_;
  QFont font_;
};

TEST_F(LinearMapViewTest, EachDrawnMarkNamesItsCar) {
  ASSERT_TRUE(view_.RefreshDisplay({420, 120}, font_, At(0)));
  EXPECT_EQ(view_.Caption, "Linear Map - Car 3");
  ASSERT_EQ(view_.HitZones.size(), 5);
  for (int slot = 0; slot < 5; ++slot) {
    const THitZone& zone = view_.HitZones[slot];
    // Stops here because the centre of an empty zone would say nothing about HitCar, which has to
    // lead from the mark back to the slot.
    ASSERT_FALSE(zone.Zone.isEmpty()) << slot;
    EXPECT_EQ(zone.Nr, Competitors[slot].Number);
    EXPECT_EQ(HitCar(view_.HitZones, zone.Zone.center(), {420, 120}, true), slot);
  }
  const QRect team = view_.HitZones[2].Zone;
  EXPECT_EQ(team.left() + team.width() / 2, view_.Axis().C) << "the team car on the reference line";
}

TEST_F(LinearMapViewTest, TheLeaderFlashesSixHundredMillisecondsASecondUnderCaution) {
  // Run type "R" with status "Y" is the caution, and LinePositionRank 1 makes slot 0 the leader;
  // the flash needs these and its option.
  ViewSessionInfo.RunType = LiveSessionInfo.RunType = QStringLiteral("R");
  ViewSessionInfo.TrackStatus = QStringLiteral("Y");
  Competitors[0].LinePositionRank = 1;
  view_.CarOptions.flashLeaderUnderCaution = true;
  const auto leaderFill = [&](int millisecond) {
    view_.RefreshDisplay({420, 120}, font_, At(millisecond));
    const QRect zone = view_.HitZones[0].Zone;
    // Sampled a quarter of the way in rather than at the centre. The mask drops the alpha byte so
    // that only the colour is compared.
    return view_.bmpBuffer.pixelColor(zone.left() + zone.width() / 4, zone.center().y()).rgb() & 0xFFFFFF;
  };
  EXPECT_EQ(leaderFill(100), 0xFF0000u);
  // 599 and 600 pin the boundary: the red ends with the first 600 ms of the second.
  EXPECT_EQ(leaderFill(599), 0xFF0000u);
  EXPECT_NE(leaderFill(600), 0xFF0000u);
  EXPECT_NE(leaderFill(900), 0xFF0000u);
}

TEST_F(LinearMapViewTest, ATinyWindowDrawsOnlyTheBackgroundAndEmptiesTheZones) {
  // A normal refresh fills the zones first; otherwise empty zones after the tiny one would not
  // show that it clears them.
  ASSERT_TRUE(view_.RefreshDisplay({420, 120}, font_, At(0)));
  view_.bgcolor = RGBToColor(10, 20, 30);
  ASSERT_TRUE(view_.RefreshDisplay({20, 20}, font_, At(0)));
  for (const THitZone& zone : view_.HitZones) EXPECT_TRUE(zone.Zone.isEmpty());
  EXPECT_EQ(view_.bmpBuffer.pixelColor(10, 10), QColor(10, 20, 30));
  Competitors.clear();
  // Without cars the refresh reports false, even at a size that can be drawn.
  EXPECT_FALSE(view_.RefreshDisplay({420, 120}, font_, At(0)));
}

}  // namespace
}  // namespace tarvik
