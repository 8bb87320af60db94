#pragma once
// The two reports over the track's sections from the live model: the best sectors (a ranked block
// per section, side by side) and the best-lap sectors (one table of the cars' fast laps).
#include "exchange/spreadsheet/report_frame.h"

namespace tarvik {

// Ranks the section times first (UpdateBestSections), then writes a block per reported section.
void AppendBestSectors(SheetWriter& writer, const ReportStart& start, const ReportOptions& options);
// Reads the ranks the last ranking pass left.
void AppendBestLapSectors(SheetWriter& writer, const ReportStart& start, const ReportOptions& options);

}  // namespace tarvik
