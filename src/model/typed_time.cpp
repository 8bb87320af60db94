/*
 * Turns typed text into session time units, milliseconds times the session's time factor.
 */
#include "model/typed_time.h"

#include <algorithm>

#include "common/rounding.h"
#include "common/time_format.h"
#include "model/model_globals.h"
#include "platform/number_conversion.h"

namespace tarvik {

std::optional<int32_t> TypedLapTime(const QString& typed) {
  const QString text = typed.trimmed();
  // A factor below 1 counts as 1, so the result is never scaled to zero; with factor 10, "92.5"
  // gives 925000.
  const int32_t factor = std::max(LiveSessionInfo.TimeFactor, 1);
  if (text.contains(u':')) {
    const int32_t milliseconds = ParseTimeText(text);
    if (milliseconds <= 0 && text != u"0") return std::nullopt;
    return milliseconds * factor;
  }
  const std::optional<double> seconds = TryStrToFloatLocale(text);
  if (!seconds) return std::nullopt;
  return RoundToInt(*seconds * 1000.0 * factor);
}

}  // namespace tarvik
