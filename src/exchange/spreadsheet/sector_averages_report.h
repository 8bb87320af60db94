#pragma once
// The sector averages report: the cars (or each car's drivers) ranked per reported section by the
// mean of their fastest green-flag times there, read from the session database's section log; a block
// of columns per section, side by side, each closed by a black separator.
#include <optional>

#include "exchange/spreadsheet/report_frame.h"

namespace tarvik {

// How many of a row's fastest times count: a number of laps, or with "%" a share of its `times`.
int32_t AveragedTimesCount(const QString& text, qsizetype times);

// One ranked row: a car, or one of its drivers, with its average per section (time units; none when
// it has no green-flag time there).
struct SectorAverageRow {
  QString number, driver, engine;
  QList<std::optional<int64_t>> averages;  // by section index
};
QList<SectorAverageRow> SectorAverageRows(const ReportOptions& options);

void AppendSectorAverages(SheetWriter& writer, const ReportStart& start, const ReportOptions& options);

}  // namespace tarvik
