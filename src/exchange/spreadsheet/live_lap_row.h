#pragma once
// One completed team-car lap as a row of the team live export: a value per checked column, lap n
// rows below the column's cell, with the colour codes and the previous lap's gap ahead filled in.
#include "exchange/spreadsheet/live_columns.h"

namespace tarvik {

// Appends lap `lap` of TeamCar; false (and nothing appended) when there is no team car, no such lap
// or the lap has no time.
bool AppendLiveLapRow(SheetWriter& writer, const LiveExportSettings& settings, int32_t lap);

}  // namespace tarvik
