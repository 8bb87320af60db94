/*
 * Converts a lap's raw time units and line crossings into the values the live exports write.
 * LapSeconds is the one conversion to seconds, and LiveTimeValue formats or rounds its result with
 * the session's decimals. IsPitLap combines the lap's status with PitCrossing, and CrossingStatus
 * builds on that.
 */
#include "exchange/spreadsheet/lap_values.h"

#include <algorithm>
#include <cmath>

#include "common/rounding.h"
#include "common/time_format.h"
#include "model/model_globals.h"

namespace tarvik {

double LapSeconds(int64_t timeUnits) {
  // The lower bound of 1 avoids a division by zero while TimeFactor is unset; 905000 units with
  // factor 10 are 90.5 seconds.
  return double(timeUnits) / 1000.0 / std::max(1, LiveSessionInfo.TimeFactor);
}

SheetValue LiveTimeValue(int64_t timeUnits, bool minutes) {
  const int digits = LiveSessionInfo.TimeDigits;
  if (minutes) return SheetValue::Literal(FormatSeconds(LapSeconds(timeUnits), false, digits));
  const double scale = std::pow(10.0, digits);
  // With 3 digits, 90.1236 becomes 90124 and then 90.124.
  return SheetValue::Decimal(double(Round(LapSeconds(timeUnits) * scale)) / scale, digits);
}

std::optional<int64_t> PitCrossing(const TLapTimes& lap, int32_t index, const QString& line) {
  if (index < 0 || index >= TrackData.TimeLines.size() || TrackData.TimeLines[index].Name != line ||
      index >= lap.Crossings.size())
    return std::nullopt;
  const TCrossingInfo& crossing = lap.Crossings[index];
  if (crossing.ElapsedTime > 0 && QString(crossing.CrossingStatus) == "P") return crossing.ElapsedTime;
  return std::nullopt;
}

bool IsPitLap(const TLapTimes& lap) {
  return QString(lap.LapStatus) == "P" || PitCrossing(lap, PitInLineIndex, PitInLine).has_value();
}

QString CrossingStatus(const TLapTimes& lap) {
  return IsPitLap(lap) ? QStringLiteral("P") : QString(lap.LapStatus);
}

}  // namespace tarvik
