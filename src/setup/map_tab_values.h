#pragma once
// What the settings dialog's Track map and GPS Map pages compute without a window: the map window's
// opacity and the cars' opacity from typed percentages, and the GPS reference values with their
// arrow-key nudges.
#include <cstdint>

namespace tarvik {

// The map window's alpha blend value of a typed opacity percentage (rounded, ties to even) and whether
// blending is on: off for 0 and 255, so 100 % and 0 % both give a window without blending.
struct WindowAlpha {
  int32_t value = 255;
  bool blending = false;
};
WindowAlpha WindowAlphaOf(int32_t percent);
// The percentage the page shows for an alpha blend value (whole percent, rounded down).
int32_t WindowAlphaPercent(int32_t value);
// The window opacity (0..1) Qt takes for an alpha blend value: opaque without blending.
double WindowOpacityOf(const WindowAlpha& alpha);

// The cars' alpha of a typed opacity percentage (100 opaque, 0 invisible) and back.
int32_t CarAlphaOfPercent(double percent);
int32_t CarOpacityPercent(int32_t alpha);

// The GPS reference of the map: start/finish longitude and latitude (degrees), metres per degree each
// way and the turn between the map's north and the GPS north (radians).
struct GpsReference {
  double sfLongitude = 0;
  double sfLatitude = 0;
  double longitudeScale = 0;
  double latitudeScale = 0;
  double rotation = 0;
};

// The latitude scale a reference takes: 0 or less is not a scale, the mean 111320 m per degree is.
inline constexpr double kDefaultLatitudeScale = 111320;
double LatitudeScaleWithin(double scale);

// Ctrl+arrow in a GPS edit: which value the edit nudges, and the key (Shift makes the step ten times
// larger). Left and right move the longitude values, up and down the latitude values and the turn.
enum class GpsEdit { Rotation, Scale, StartFinish };
enum class GpsKey { Left, Right, Up, Down };
void NudgeGps(GpsReference& gps, GpsEdit edit, GpsKey key, bool shift);

}  // namespace tarvik
