#include "feed/lap_gap_text.h"

#include <algorithm>

#include "feed/completed_lap_message.h"
#include "feed/completed_lap_steps.h"
#include "model/gap_text.h"
#include "model/model_globals.h"

namespace tarvik {

QString GapText(int32_t lapsBehind, const QByteArray& timeText, int32_t time, int precision, int digits) {
  if (lapsBehind >= 1 && lapsBehind < kNoFeedValue) return QString::number(lapsBehind) + QStringLiteral(" L");
  if (timeText == "0") return {};
  return FormatFixed(time / 1000.0 / FeedTimeFactor(), precision, digits);
}

namespace {

int32_t LapTimeDigits() { return std::min(ResultsDigits, LiveSessionInfo.TimeDigits); }

}  // namespace

QString LapLeaderGapText(int32_t lapsBehind, const QByteArray& timeText, int32_t time) {
  return GapText(lapsBehind, timeText, time, 6, LapTimeDigits());
}

QString LapPrecedingGapText(int32_t lapsBehind, const QByteArray& timeText, int32_t time) {
  const int32_t digits = FeedTimeFactor() == 1 ? std::min(ResultsDigits, 3) : LapTimeDigits();
  return GapText(lapsBehind, timeText, time, 7, digits);
}

}  // namespace tarvik
