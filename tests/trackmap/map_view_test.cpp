// The map view: turning, scaling, offsetting and flipping the outline, the way back for mouse picks,
// and the fit of the outline to a window.
#include "trackmap/map_view.h"

#include <gtest/gtest.h>

#include "trackmap/track_outline.h"

namespace tarvik {
namespace {

class MapViewTest : public testing::Test {
 protected:
  void SetUp() override { ResetTrackOutlines(); }
  void TearDown() override { ResetTrackOutlines(); }

  // An outline from (0, 0) over the given points, one point per metre.
  static void SetOutline(const QList<QPointF>& points) {
    TrackPoints.clear();
    for (const QPointF& p : points) TrackPoints.append({double(TrackPoints.size()), p.x(), p.y(), 0, false});
    PitPoints = TrackPoints;
  }
};

TEST_F(MapViewTest, WorkedExamplesOfTheForwardTransform) {
  SetOutline({{0, 0}, {100, 50}});
  TMapView view;
  view.Scale = 2;
  view.OffsetX = 10;
  view.OffsetY = -300;
  EXPECT_EQ(view.PointToScreen({5, 7}), QPoint(20, 286));
  EXPECT_EQ(view.TrackToScreen({0, 5.4, 6.6, 0, false}), QPoint(20, 286));  // map points round first

  // A quarter turn: a point 10 to the right of the first point ends 10 below it on screen.
  SetOutline({{30, 40}, {100, 50}});
  TMapView turned;
  turned.Angle = 90;
  turned.Scale = 1;
  EXPECT_EQ(turned.PointToScreen({40, 40}), QPoint(30, -(40 - 10)));
}

TEST_F(MapViewTest, ScreenToTrackUndoesTrackToScreen) {
  SetOutline({{120, -80}, {900, 400}});
  struct Case {
    double angle;
    double scale;
    int offsetX;
    int offsetY;
  };
  const Case cases[] = {{0, 1, 0, 0},      {0, 3, 25, -700},     {0, 1.5, -40, -300},
                        {30, 1, 10, -500}, {-135, 2, 300, -100}, {90, 4, 0, 0}};
  for (const Case& c : cases) {
    TMapView view;
    view.Angle = c.angle;
    view.Scale = c.scale;
    view.OffsetX = c.offsetX;
    view.OffsetY = c.offsetY;
    for (const QPoint point : {QPoint(120, -80), QPoint(0, 0), QPoint(517, 333), QPoint(-250, 1200)}) {
      const QPoint back = view.ScreenToTrack(view.PointToScreen(point));
      // Whole-pixel screens and half-to-even rounding at each turn: within a unit once the map turns.
      const int tolerance = c.angle == 0 ? 0 : 1;
      EXPECT_LE(std::abs(back.x() - point.x()), tolerance) << c.angle << " " << c.scale;
      EXPECT_LE(std::abs(back.y() - point.y()), tolerance) << c.angle << " " << c.scale;
    }
  }
}

TEST_F(MapViewTest, FitCentresTheOutlineInTheWindow) {
  SetOutline({{0, 0}, {900, 0}, {900, 500}, {0, 500}});
  TMapView view;
  view.ScaleTrackPoints(1000, 600);
  EXPECT_DOUBLE_EQ(view.Scale, 0.935);  // min(950 x 0.9 / 900, 550 x 0.85 / 500)
  // Centred, then 2.5 % left and down: x from (1000 - 841.5) / 2 - 25, y likewise from the top.
  EXPECT_EQ(view.OffsetX, 79 - 0 - 25);
  EXPECT_EQ(view.OffsetY, -468 - 66 - 15);
  ASSERT_EQ(view.TrackScreenPoints.size(), 4);
  EXPECT_EQ(view.TrackScreenPoints[0], QPoint(54, 549));
  EXPECT_EQ(view.TrackScreenPoints[2], QPoint(54 + 842, 549 - 468));
  for (const QPoint p : view.TrackScreenPoints) {
    EXPECT_GE(p.x(), 0);
    EXPECT_LT(p.x(), 1000);
    EXPECT_GE(p.y(), 0);
    EXPECT_LT(p.y(), 600);
  }
}

TEST_F(MapViewTest, AFlatOutlineKeepsTheViewAndTheCircleCanRunTheOtherWay) {
  SetOutline({{0, 0}, {500, 0}});
  TMapView flat;
  flat.Scale = 1.5;
  flat.OffsetX = 7;
  flat.ScaleTrackPoints(800, 600);
  EXPECT_EQ(flat.Scale, 1.5);
  EXPECT_EQ(flat.OffsetX, 7);

  MakeCircleOutlines(1.0, CircleTrackPoints, CirclePitPoints);
  TMapView circle;
  circle.CircleTrack = true;
  circle.CounterClockwise = true;
  circle.ScaleTrackPoints(800, 600);
  ASSERT_EQ(circle.TrackScreenPoints.size(), 1609);
  EXPECT_EQ(circle.TrackScreenPoints.first(), circle.TrackToScreen(CircleTrackPoints.last()));
  EXPECT_EQ(circle.TrackScreenPoints.last(), circle.TrackToScreen(CircleTrackPoints.first()));
}

}  // namespace
}  // namespace tarvik
