// The Track map and GPS Map pages' numbers: window and car opacity from typed percentages, the
// latitude scale fallback and the Ctrl+arrow nudges of the GPS reference.
#include "setup/map_tab_values.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(MapTabValues, WindowAndCarOpacity) {
  const struct {
    int32_t percent;
    int32_t value;
    bool blending;
  } windows[] = {{50, 128, true}, {100, 255, false}, {0, 0, false}, {1, 3, true}};
  for (const auto& c : windows) {
    const WindowAlpha alpha = WindowAlphaOf(c.percent);
    EXPECT_EQ(alpha.value, c.value) << c.percent;
    EXPECT_EQ(alpha.blending, c.blending) << c.percent;
  }
  EXPECT_DOUBLE_EQ(WindowOpacityOf(WindowAlphaOf(0)), 1.0) << "without blending the window is opaque";
  EXPECT_DOUBLE_EQ(WindowOpacityOf(WindowAlphaOf(50)), 128 / 255.0);
  EXPECT_EQ(WindowAlphaPercent(128), 50);
  EXPECT_EQ(CarAlphaOfPercent(75), 191);
  EXPECT_EQ(CarOpacityPercent(191), 75);
}

TEST(MapTabValues, LatitudeScaleAndNudges) {
  EXPECT_EQ(LatitudeScaleWithin(0), 111320);
  EXPECT_EQ(LatitudeScaleWithin(-5), 111320);
  EXPECT_EQ(LatitudeScaleWithin(86300), 86300);

  struct Case {
    const char* name;
    GpsEdit edit;
    GpsKey key;
    bool shift;
    GpsReference expected;
  };
  const GpsReference start{10, 50, 70000, 110000, 0.5};
  const Case cases[] = {
      {"Ctrl+Shift+Up turns 0.1 rad", GpsEdit::Rotation, GpsKey::Up, true, {10, 50, 70000, 110000, 0.6}},
      {"Ctrl+Down turns back 0.01 rad",
       GpsEdit::Rotation,
       GpsKey::Down,
       false,
       {10, 50, 70000, 110000, 0.49}},
      {"left and right do not turn", GpsEdit::Rotation, GpsKey::Left, false, start},
      {"Ctrl+Left on a scale: longitude scale",
       GpsEdit::Scale,
       GpsKey::Left,
       false,
       {10, 50, 69900, 110000, 0.5}},
      {"Ctrl+Shift+Up on a scale: latitude scale",
       GpsEdit::Scale,
       GpsKey::Up,
       true,
       {10, 50, 70000, 111000, 0.5}},
      {"Ctrl+Left in SF Latitude moves the longitude",
       GpsEdit::StartFinish,
       GpsKey::Left,
       false,
       {10 - 1e-6, 50, 70000, 110000, 0.5}},
      {"Ctrl+Down in SF Longitude moves the latitude",
       GpsEdit::StartFinish,
       GpsKey::Down,
       true,
       {10, 50 - 1e-5, 70000, 110000, 0.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpsReference gps = start;
    NudgeGps(gps, c.edit, c.key, c.shift);
    EXPECT_DOUBLE_EQ(gps.sfLongitude, c.expected.sfLongitude);
    EXPECT_DOUBLE_EQ(gps.sfLatitude, c.expected.sfLatitude);
    EXPECT_DOUBLE_EQ(gps.longitudeScale, c.expected.longitudeScale);
    EXPECT_DOUBLE_EQ(gps.latitudeScale, c.expected.latitudeScale);
    EXPECT_DOUBLE_EQ(gps.rotation, c.expected.rotation);
  }
}

}  // namespace
}  // namespace tarvik
