#pragma once
// The value formats that the results grid's column writers share: time text, speed text, a lap time
// shown as a speed, and the no-time limit of best laps.
#include <QString>
#include <cstdint>

#include "common/fixed_format.h"
#include "model/session_records.h"

namespace tarvik {

// Time units per second of a session record; a record without a time factor counts as milliseconds.
double TimeUnitsPerSecond(const TSessionInfo& session);

// Decimals of results times: the smaller of the session's TimeDigits and ResultsDigits.
int ResultsTimeDecimals(const TSessionInfo& session);

// A time in time units as text: with ShowMinutes the compact clock form, else seconds in fixed
// notation (7 significant digits at most, `precision` to change that).
QString ResultsTimeText(double time, const TSessionInfo& session, int precision = 7);

// A speed in mph as text, km/h when the session is metric; min(ResultsDigits, 3) decimals.
QString ResultsSpeedText(double mph, const TSessionInfo& session);

// The speed of a lap of the session's track length driven in `lapTime` time units.
QString TimeAsSpeedText(int64_t lapTime, const TSessionInfo& session);

// A best-lap value at or above 59:59 (in the live session's time units) counts as missing.
bool IsNoTime(int64_t time);

}  // namespace tarvik
