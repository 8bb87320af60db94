#include "feed/lap_gap_text.h"

#include "feed/completed_lap_message.h"
#include "feed/completed_lap_steps.h"
#include "model/gap_text.h"

namespace tarvik {

QString GapText(int32_t lapsBehind, const QByteArray& timeText, int32_t time, int precision, int digits) {
  if (lapsBehind >= 1 && lapsBehind < kNoFeedValue) return QString::number(lapsBehind) + QStringLiteral(" L");
  if (timeText == "0") return {};
  return FormatFixed(time / 1000.0 / FeedTimeFactor(), precision, digits);
}

}  // namespace tarvik
