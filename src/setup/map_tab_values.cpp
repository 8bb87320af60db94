#include "setup/map_tab_values.h"

#include <algorithm>

#include "common/rounding.h"

namespace tarvik {

WindowAlpha WindowAlphaOf(int32_t percent) {
  const int32_t value = RoundToInt(percent * 255.0 / 100.0);
  return {value, value != 0 && value != 255};
}

int32_t WindowAlphaPercent(int32_t value) { return value * 100 / 255; }

double WindowOpacityOf(const WindowAlpha& alpha) {
  return alpha.blending ? std::clamp(alpha.value, 0, 255) / 255.0 : 1.0;
}

int32_t CarAlphaOfPercent(double percent) { return RoundToInt(percent / 100.0 * 255.0); }

int32_t CarOpacityPercent(int32_t alpha) { return RoundToInt(alpha / 255.0 * 100.0); }

double LatitudeScaleWithin(double scale) { return scale > 0 ? scale : kDefaultLatitudeScale; }

void NudgeGps(GpsReference& gps, GpsEdit edit, GpsKey key, bool shift) {
  const double f = shift ? 10 : 1;
  const double sign = key == GpsKey::Right || key == GpsKey::Up ? 1 : -1;
  const bool across = key == GpsKey::Left || key == GpsKey::Right;
  switch (edit) {
    case GpsEdit::Rotation:
      if (!across) gps.rotation += sign * f / 100;
      break;
    case GpsEdit::Scale:
      (across ? gps.longitudeScale : gps.latitudeScale) += sign * 100 * f;
      break;
    case GpsEdit::StartFinish:
      (across ? gps.sfLongitude : gps.sfLatitude) += sign * f / 1000000;
      break;
  }
}

}  // namespace tarvik
