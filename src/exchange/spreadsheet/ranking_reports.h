#pragma once
// The ranking reports: theoretical lap, fast lap and tow lap, one row per ranked car in rank order.
#include "exchange/spreadsheet/report_frame.h"

namespace tarvik {

void AppendTheoreticalRanking(SheetWriter& writer, const ReportStart& start, const ReportOptions& options);
void AppendFastLapRanking(SheetWriter& writer, const ReportStart& start, const ReportOptions& options);
void AppendTowRanking(SheetWriter& writer, const ReportStart& start, const ReportOptions& options);

}  // namespace tarvik
