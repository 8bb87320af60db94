/*
 * Turns time values into gap texts, dividing by 1000 and by the units per millisecond.
 * FormatGapText takes factor and decimals from ViewSessionInfo, whereas the lap functions go
 * through GapText and use LiveSessionInfo, so one value can read differently in the two.
 */
#include "model/gap_text.h"

#include <algorithm>
#include <cmath>

#include "common/time_format.h"
#include "model/model_globals.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

// The feed's "no value" in a laps field.
constexpr int32_t kNoLapsBehind = 65535;

int32_t LapTimeDigits() { return std::min(ResultsDigits, LiveSessionInfo.TimeDigits); }

}  // namespace

int32_t TimeUnitsPerMillisecond(int32_t timeFactor) { return timeFactor >= 1 ? timeFactor : 1; }

QString FormatGapText(int64_t value) {
  const double seconds =
      static_cast<double>(value) / 1000.0 / TimeUnitsPerMillisecond(ViewSessionInfo.TimeFactor);
  const int decimals = std::max(ViewSessionInfo.TimeDigits, 0);
  if (ShowMinutes) return FormatSeconds(seconds, true, decimals);
  return FormatFixed(seconds, 7, decimals);
}

QString GapText(int32_t lapsBehind, bool noTime, int32_t time, int precision, int digits) {
  // Laps are tested before the time, so a car 2 laps down reads "2 L" even with noTime set; 0 and
  // 65535 fall through.
  if (lapsBehind >= 1 && lapsBehind < kNoLapsBehind)
    return QString::number(lapsBehind) + QStringLiteral(" L");
  if (noTime) return {};
  // At a factor of 10, a time of 12345 is 1.2345 seconds.
  return FormatFixed(time / 1000.0 / TimeUnitsPerMillisecond(LiveSessionInfo.TimeFactor), precision, digits);
}

QString LapLeaderGapText(int32_t lapsBehind, bool noTime, int32_t time) {
  return GapText(lapsBehind, noTime, time, 6, LapTimeDigits());
}

QString LapPrecedingGapText(int32_t lapsBehind, bool noTime, int32_t time) {
  const int32_t digits =
      TimeUnitsPerMillisecond(LiveSessionInfo.TimeFactor) == 1 ? std::min(ResultsDigits, 3) : LapTimeDigits();
  return GapText(lapsBehind, noTime, time, 7, digits);
}

}  // namespace tarvik
