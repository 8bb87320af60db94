#pragma once
// The weather log: each weather reading of the feed as one comma-separated row of a daily text file
// in the log folder, "WeatherLog_" + the date of the run's first reading ("yyyy-MM-dd") + ".csv". The
// file is opened (appended to when it exists, with a banner line) at the first reading of a program
// run and stays open; every row is flushed at once. Nothing in the program reads it.
#include "model/session_records.h"

namespace tarvik {

// Appends a row of the weather of LiveSessionInfo and of the timelines' track temperatures, in the
// units `session`.Metric chooses; withHeader writes the column names first. Nothing is written while
// LogPath is not set; a file error skips the rest of the call silently.
void AppendWeatherLog(const TSessionInfo& session, bool withHeader);

// Closes the log file (a new program run); the next reading opens it again.
void CloseWeatherLog();

}  // namespace tarvik
