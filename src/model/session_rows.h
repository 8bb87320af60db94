#pragma once
// The whole in-memory state of the current session written to the session database in one pass:
// a "Competitors" row per car, the session's "SessionInfo" row and a "Session" row per classified car.
#include <QString>
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// Writes "Competitors", "SessionInfo" and "Session" in that order; nothing when the competitor table
// is empty. Rows are found by session code and car number (or session code alone) and inserted when
// missing. Errors of the "SessionInfo" row are ignored; those of the other two reach the caller.
// Side effects: a car with no track status takes the session's; OverallBestTime is recomputed.
void SaveCompetitorsToDatabase();

// Writes the session's race length (TotalLaps) and length in seconds (SessionLength) into its
// "SessionInfo" row, handed to the database's writing thread; a file whose table has no such columns (an
// older layout) keeps none. A restore reads them back.
void WriteSessionLengthRow();

// The class text of a row: the class name, or the decimal class number when the car has no named class.
QString ClassColumnText(const TCompetitorInfo& car);

// The better of a car's best time of the previous session and of this one (0 when neither is set).
int64_t OverallBestTimeOf(const TCompetitorInfo& car);

}  // namespace tarvik
