#pragma once
// How the live exports write a lap's values: times in seconds of the live session as the export
// window's options show them, and the lap's line-crossing status.
#include <QString>
#include <optional>

#include "model/competitor_records.h"
#include "platform/spreadsheet_job.h"

namespace tarvik {

// Time units of the live session as seconds.
double LapSeconds(int64_t timeUnits);

// A time as the "m:ss.nnn" option shows it: the text hh:mm:ss with the session's decimals (a lap time
// stays a time when the workbook is read, never a fraction of a day); without the option the seconds,
// a number with those decimals.
SheetValue LiveTimeValue(int64_t timeUnits, bool minutes);

// The elapsed time of the lap's crossing of timeline `index` when that timeline is `line` and the
// crossing was in the pit lane.
std::optional<int64_t> PitCrossing(const TLapTimes& lap, int32_t index, const QString& line);

// Whether the lap was a pit lap: its status says so, or it crossed the pit-in line in the pit lane.
bool IsPitLap(const TLapTimes& lap);

// The lap's crossing status, track or pit: "P" for a pit lap even when the lap was withdrawn later
// (its status then reads "Invalidated"), else the lap's status.
QString CrossingStatus(const TLapTimes& lap);

}  // namespace tarvik
