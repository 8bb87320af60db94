#include "model/car_palette.h"

#include <cmath>

#include "common/colours.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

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
    const float h = hue != 0.0f ? hue : static_cast<float>(std::modf((i + 1) * 0.618033988749895, &whole));
    const float l = lightness != 0.0f ? lightness : BandLightness(i);
    CarPalette[i] = HSLToColor(h, saturation, l);
  }
}

}  // namespace tarvik
