#include "model/gap_text.h"

#include <algorithm>
#include <cmath>

#include "common/time_format.h"
#include "model/model_globals.h"
#include "platform/number_conversion.h"

namespace tarvik {

int32_t TimeUnitsPerMillisecond(int32_t timeFactor) { return timeFactor >= 1 ? timeFactor : 1; }

QString FormatGapText(int64_t value) {
  const double seconds =
      static_cast<double>(value) / 1000.0 / TimeUnitsPerMillisecond(ViewSessionInfo.TimeFactor);
  const int decimals = std::max(ViewSessionInfo.TimeDigits, 0);
  if (ShowMinutes) return FormatSeconds(seconds, true, decimals);
  return FormatFixed(seconds, 7, decimals);
}

}  // namespace tarvik
