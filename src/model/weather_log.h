#pragma once
// The day's weather log: one comma-separated row per weather reading of the feed, so that a day's
// weather can be looked at in a spreadsheet afterwards. Nothing in the program reads it.
//
// The file is LogPath + "WeatherLog_" + the date of the first write of the run ("yyyy-MM-dd") +
// ".csv", opened for appending at the first reading and kept open for the run (WeatherLogName holds
// its name); each opening writes a banner line. While LogPath is empty no log is written. Track
// temperatures at the lines are held in degrees Celsius, dew point and heat index in Fahrenheit; the
// row shows each in the unit `session.Metric` chooses. Failures end the call silently.
#include "model/session_records.h"

namespace tarvik {

// Appends the weather of LiveSessionInfo and every timing line with a reading (TrackTempTime above
// 0); only `session.Metric` is taken from `session`. With withHeader the column line comes first.
void AppendWeatherLog(const TSessionInfo& session, bool withHeader);

}  // namespace tarvik
