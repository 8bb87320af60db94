/*
 * Builds the table of car colours, one entry for each index. MakeCarPalette picks a hue and a
 * lightness for the entry, and HslToColor turns them into a packed colour. With the same arguments
 * an entry depends on its index alone, so a longer palette begins with the same colours as a
 * shorter one.
 */
#include "model/car_palette.h"

#include <cmath>

#include "common/rounding.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

// The standard HSL conversion in single precision (hue wraps into 0..1), giving 0x00BBGGRR.
TColor HslToColor(float h, float s, float l) {
  if (s == 0.0f) {
    const auto grey = static_cast<TColor>(Round(l * 255.0f));
    return grey | grey << 8 | grey << 16;
  }
  const float m2 = l <= 0.5f ? l * (1.0f + s) : l + s - l * s;
  const float m1 = 2.0f * l - m2;
  const auto channel = [&](float x) {
    const float f = x - std::floor(x);
    float v = m1;
    if (6.0f * f < 1.0f) {
      v = m1 + (m2 - m1) * 6.0f * f;
    } else if (2.0f * f < 1.0f) {
      v = m2;
    } else if (3.0f * f < 2.0f) {
      v = m1 + (m2 - m1) * (2.0f / 3.0f - f) * 6.0f;
    }
    return static_cast<TColor>(Round(255.0f * v));
  };
  // Red lands in the lowest byte; the floor in the lambda brings a hue below 0 or above 1 back
  // into range.
  return channel(h + 1.0f / 3.0f) | channel(h) << 8 | channel(h - 1.0f / 3.0f) << 16;
}

// Lightness bands of 13 colours each; bands past the table use 0.5.
float BandLightness(int32_t index) {
  static constexpr float kBands[] = {0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.55f, 0.45f, 0.65f, 0.35f};
  const int32_t band = index / 13;
  return band < static_cast<int32_t>(std::size(kBands)) ? kBands[band] : 0.5f;
}

}  // namespace

void MakeCarPalette(int32_t count, float hue, float lightness, float saturation) {
  CarPalette = QList<TColor>(qMax(count, 0));
  for (int32_t i = 0; i < CarPalette.size(); ++i) {
    double whole = 0;
    // modf leaves the fraction: entry 0 gets hue 0.618, entry 1 gets 0.236 (from 1.236).
    const float h = hue != 0.0f ? hue : static_cast<float>(std::modf((i + 1) * 0.618033988749895, &whole));
    const float l = lightness != 0.0f ? lightness : BandLightness(i);
    CarPalette[i] = HslToColor(h, saturation, l);
  }
}

}  // namespace tarvik
