#pragma once
// The results CSV: one line per completed lap of every car with its section times, either the whole
// session at once ("Save CSV", and at session close with "AutoSave CSV") or one line appended per
// completed lap to the live CSV while "AutoSave CSV" is checked. Cells are quoted as RFC 4180 says and
// texts from the feed are guarded against formulas; files are UTF-8 with CR LF line ends. "Basic CSV"
// keeps only the split sections.
#include <QString>
#include <QStringList>
#include <optional>

#include "model/competitor_records.h"

namespace tarvik {

// The header line for the current track and session.
QString ResultsCsvHeader(bool basic);

// The line of one lap entry of a car (without the line end).
QString CSVLine(const TCompetitorInfo& car, int lapIndex, bool basic);

// The header and every lap of every car whose lap time is above 0, the last completed lap included.
QStringList ResultsCsvLines(bool basic);

// LogPath + the event, run, run type and today's date as one safe file name, ending ".csv", or
// "_live.csv" for the live file.
QString ResultsCsvFileName(bool live);

// Appends a lap to the live CSV, writing the header first when the file is new. The error text, or
// nothing.
std::optional<QString> AppendLiveCsvLine(const TCompetitorInfo& car, int lapIndex, bool basic);

}  // namespace tarvik
