/*
 * Turns times and speeds in model units into cell text. Times are divided by the session's units
 * per second before formatting; speeds start as mph, and a lap time shown as a speed ends in the
 * same speed formatter, so one metric rule covers both.
 */
#include "grids/results_formats.h"

#include <algorithm>
#include <cmath>

#include "common/time_format.h"
#include "model/model_globals.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

constexpr double kKilometresPerMile = 1.609344;
constexpr int64_t kNoTimeMilliseconds = 3599000;

}  // namespace

double TimeUnitsPerSecond(const TSessionInfo& session) { return 1000.0 * std::max(session.TimeFactor, 1); }

int ResultsTimeDecimals(const TSessionInfo& session) { return std::min(session.TimeDigits, ResultsDigits); }

QString ResultsTimeText(double time, const TSessionInfo& session, int precision) {
  const double seconds = time / TimeUnitsPerSecond(session);
  const int decimals = ResultsTimeDecimals(session);
  if (ShowMinutes) return FormatSeconds(seconds, true, decimals);
  return FormatFixed(seconds, precision, decimals);
}

QString ResultsSpeedText(double mph, const TSessionInfo& session) {
  const double speed = session.Metric ? mph * kKilometresPerMile : mph;
  return FormatFixed(speed, 15, std::min(ResultsDigits, 3));
}

QString TimeAsSpeedText(int64_t lapTime, const TSessionInfo& session) {
  if (lapTime == 0) return {};
  // A 2.5 mile lap of 45000 units at TimeFactor 1 gives 2.5 / 45000 * 3600 * 1000 = 200 mph. A
  // zero time has already returned.
  return ResultsSpeedText(session.TrackLength / double(lapTime) * 3600.0 * TimeUnitsPerSecond(session),
                          session);
}

bool IsNoTime(int64_t time) { return time >= kNoTimeMilliseconds * std::max(LiveSessionInfo.TimeFactor, 1); }

}  // namespace tarvik
