/*
 * Checks the arithmetic that maps a desktop onto a small picture and back, and that places windows
 * on the desktop. One scale serves both axes, and positions are taken relative to the desktop's
 * corner, which may be negative.
 */
#include "common/desktop_miniature.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(DesktopMiniatureTest, TwoMonitorsSideBySideFitTheImage) {
  const QRect desktop(0, 0, 3840, 1080);
  const double scale = MiniatureScale(QSize(640, 360), desktop);
  // The smaller of the two ratios wins: 640 / 3840 is 1/6 and 360 / 1080 is 1/3, so the width
  // decides.
  EXPECT_DOUBLE_EQ(scale, 1.0 / 6);
  EXPECT_EQ(MiniatureRect(QRect(0, 0, 1920, 1080), desktop, scale), QRect(0, 0, 320, 180));
  EXPECT_EQ(MiniatureRect(QRect(1920, 0, 1920, 1080), desktop, scale), QRect(320, 0, 320, 180));
  EXPECT_EQ(WindowManagerCaption(desktop), "Window Manager (Beta) Desktop:3840x1080 (0,0)");
  // An empty desktop gives scale 0 rather than a division by its zero width.
  EXPECT_EQ(MiniatureScale(QSize(640, 360), QRect()), 0);
}

TEST(DesktopMiniatureTest, ADesktopLeftOfTheMainMonitorMapsBackAndForth) {
  const QRect desktop(-1920, 0, 3840, 1080);
  const double scale = 0.25;
  const QRect window(-1000, 200, 400, 300);
  const QRect onMiniature = MiniatureRect(window, desktop, scale);
  // The left edge is (-1000 + 1920) * 0.25 = 230. All distances here are multiples of 4, so the
  // way back is exact.
  EXPECT_EQ(onMiniature, QRect(230, 50, 100, 75));
  EXPECT_EQ(DesktopPoint(onMiniature.topLeft(), desktop, scale), window.topLeft());
  // Halves round to the even neighbour: 2 and 10 pixels from the corner at scale 0.25.
  EXPECT_EQ(MiniatureRect(QRect(-1918, 10, 4, 4), desktop, scale).topLeft(), QPoint(0, 2));
}

TEST(DesktopMiniatureTest, ArrangementsShareOutTheDesktop) {
  const QRect desktop(0, 0, 1920, 1080);
  EXPECT_EQ(CascadePosition(0, desktop), QPoint(0, 0));
  EXPECT_EQ(CascadePosition(2, desktop), QPoint(100, 100));
  const int tops[] = {StackTop(0, 3, desktop), StackTop(1, 3, desktop), StackTop(2, 3, desktop)};
  EXPECT_EQ(tops[0], 0);
  EXPECT_EQ(tops[1], 360);
  EXPECT_EQ(tops[2], 720);
  EXPECT_EQ(StackTop(1, 3, desktop.translated(0, 40)), 400);
  // Odd remainders are cut, not rounded to even as in the miniature: (1920 - 501) / 2 = 709.5
  // gives 709.
  EXPECT_EQ(CenteredPosition(QSize(501, 301), desktop), QPoint(709, 389));
}

}  // namespace
}  // namespace tarvik
