#pragma once
// The gap texts of a completed lap: a number of laps followed by " L", or a time in seconds.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tarvik {

// The gap to the leader or to the car ahead: laps behind from 1 to 65534 give that number and " L";
// otherwise a time text of "0" gives an empty text and any other time (in time units) its seconds as
// fixed-point text with `precision` significant digits and `digits` decimals.
QString GapText(int32_t lapsBehind, const QByteArray& timeText, int32_t time, int precision, int digits);

// The gap texts a completed lap keeps (TLapTimes.TimeBLeader and TimeBPrec): to the leader with the
// results decimals, to the car ahead with at most 3 decimals at millisecond timing.
QString LapLeaderGapText(int32_t lapsBehind, const QByteArray& timeText, int32_t time);
QString LapPrecedingGapText(int32_t lapsBehind, const QByteArray& timeText, int32_t time);

}  // namespace tarvik
