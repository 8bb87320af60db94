#pragma once
// The stint lap times report: a row per stint of every car in running order, its lap times side by
// side. A car's stints are cut at its pit stops; the final stint runs to its last completed lap.
#include "exchange/spreadsheet/report_frame.h"

namespace tarvik {

// The laps of one stint: from `first` up to, not including, `end`.
struct StintLaps {
  int32_t first = 1;
  int32_t end = 1;
};
QList<StintLaps> CarStints(const TCompetitorInfo& car);

void AppendStintReport(SheetWriter& writer, const ReportStart& start);

}  // namespace tarvik
