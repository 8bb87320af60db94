/*
 * Checks that a point is turned about a centre anticlockwise as seen on the screen, where y grows
 * downwards, and that both forms of the function agree.
 */
#include "common/point_rotation.h"

#include <gtest/gtest.h>

#include <numbers>

namespace tarvik {
namespace {

TEST(PointRotation, TurnsAnticlockwiseOnTheScreen) {
  constexpr double kPi = std::numbers::pi;
  const QPoint centre(100, 50);
  struct Case {
    const char* name;
    QPoint in;
    double angle;
    QPoint out;
  };
  // For the eighth turn, (10, 0) from the centre becomes (7.07, -7.07), which gives (107.07,
  // 42.93), rounded to (107, 43).
  const Case cases[] = {
      {"zero angle", {137, -12}, 0.0, {137, -12}},
      {"quarter turn right to up", {110, 50}, kPi / 2, {100, 40}},
      {"quarter turn up to left", {100, 40}, kPi / 2, {90, 50}},
      {"half turn", {110, 55}, kPi, {90, 45}},
      {"negative quarter turn", {110, 50}, -kPi / 2, {100, 60}},
      {"centre stays", {100, 50}, 1.234, {100, 50}},
      {"eighth turn rounds", {110, 50}, kPi / 4, {107, 43}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RotatePointXY(c.in.x(), c.in.y(), c.angle, centre.x(), centre.y()), c.out) << c.name;
    EXPECT_EQ(RotatePoint(c.in, c.angle, centre), c.out) << c.name;
  }
}

}  // namespace
}  // namespace tarvik
