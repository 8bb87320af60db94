/*
 * Turns Unix seconds into a clock text with unpadded hours.
 */
#include "feed/time_of_day.h"

#include <QLatin1Char>

namespace tarvik {

QString TimeOfDayText(int64_t unixSeconds, int32_t offsetHours) {
  // The second modulo lifts negative remainders: 0 at offset -5 gives -18000, then 68400, so
  // "19:00:00".
  const int64_t seconds = ((unixSeconds + int64_t{offsetHours} * 3600) % 86400 + 86400) % 86400;
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600)
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace tarvik
