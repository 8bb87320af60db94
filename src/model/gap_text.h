#pragma once
// Gap and time-difference texts: those of the standings, in the view session's time unit and decimals,
// and those a completed lap keeps as the feed gives them (also read back from the session file).
#include <QString>
#include <cstdint>

#include "common/fixed_format.h"

namespace tarvik {

// A time value (time units) as a gap text: FormatSeconds in compact form when ShowMinutes is set, else
// fixed-point with 7 significant digits; the decimals and time factor are those of ViewSessionInfo.
QString FormatGapText(int64_t value);

// The session's time units per millisecond; a record that holds none counts as 1.
int32_t TimeUnitsPerMillisecond(int32_t timeFactor);

// The gap to the leader or to the car ahead as a completed lap gives it: laps behind from 1 to 65534
// give that number and " L"; otherwise no time (the feed's "0": the leader's own gap, or the gap of a car
// with nobody ahead) gives an empty text and a time (time units of the live session) its seconds as
// fixed-point text with `precision` significant digits and `digits` decimals.
QString GapText(int32_t lapsBehind, bool noTime, int32_t time, int precision, int digits);

// The gap texts a completed lap keeps (TLapTimes.TimeBLeader and TimeBPrec, and the car's): to the
// leader with the results decimals, to the car ahead with at most 3 decimals at millisecond timing.
QString LapLeaderGapText(int32_t lapsBehind, bool noTime, int32_t time);
QString LapPrecedingGapText(int32_t lapsBehind, bool noTime, int32_t time);

}  // namespace tarvik
