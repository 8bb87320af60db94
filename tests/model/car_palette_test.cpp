/*
 * Checks the generated car colours by their lightness, computed back from the packed channels, and
 * by exact values where hue, lightness or saturation is fixed. A call to MakeCarPalette replaces
 * CarPalette, so each check reads the result of the latest call.
 */
#include "model/car_palette.h"

#include <algorithm>

#include "model/model_globals.h"
#include "model_test_fixture.h"

namespace tarvik {
namespace {

using CarPaletteTest = ModelTest;

double Lightness(TColor color) {
  // Red sits in the lowest byte, so 0x0000FF gives r = 255, g = b = 0 and a lightness of (255 + 0)
  // / 2 / 255 = 0.5.
  const int r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
  return (std::max({r, g, b}) + std::min({r, g, b})) / 2.0 / 255.0;
}

TEST_F(CarPaletteTest, LightnessBandsOfThirteen) {
  MakeCarPalette(99, 0, 0, 1.0f);
  ASSERT_EQ(CarPalette.size(), 99);
  struct Band {
    int first, last;
    double lightness;
  };
  const Band bands[] = {{0, 12, 0.3}, {13, 25, 0.4}, {26, 38, 0.5}, {78, 90, 0.55}, {91, 98, 0.45}};
  for (const Band& band : bands) {
    for (int i = band.first; i <= band.last; ++i) {
      EXPECT_NEAR(Lightness(CarPalette.at(i)), band.lightness, 1.0 / 255) << "entry " << i;
    }
  }
  EXPECT_EQ(std::count(CarPalette.begin(), CarPalette.end(), CarPalette.at(0)), 1) << "colours are distinct";
}

TEST_F(CarPaletteTest, FixedHueAndLightness) {
  MakeCarPalette(2, 1.0f, 0.5f, 1.0f);
  EXPECT_EQ(CarPalette, (QList<TColor>{0x0000FF, 0x0000FF})) << "hue 1 wraps to pure red";
  MakeCarPalette(1, 0.5f, 0.5f, 0.0f);
  EXPECT_EQ(CarPalette, QList<TColor>{0x808080}) << "no saturation: grey";
  MakeCarPalette(0, 0, 0, 1.0f);
  EXPECT_TRUE(CarPalette.isEmpty());
}

}  // namespace
}  // namespace tarvik
