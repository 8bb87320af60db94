#pragma once
// The sector times log report: for each track section the filter lets through, every time the
// session database logged there for a completed lap, fastest first, with the lap's time, tows and
// speeds, on a worksheet named after the section (added after the last one when missing). The rows
// go to the office in chunks; between chunks the caller shows the progress and may abort.
#include <QVariant>
#include <functional>

#include "exchange/spreadsheet/report_export.h"
#include "platform/database.h"

namespace tarvik {

// One logged section time and its lap; a value the database holds empty is null.
struct SectorTimesLogRecord {
  QString number, driver, engine;
  QVariant lap, lapTime, lapTow, sectionTime, tow;
};

// The records of one section, fastest first, read one chunk at a time. Every value is a bound
// parameter; a section time counts only with its lap's row in the same session and the car's entry.
class SectorTimesLogQuery {
 public:
  explicit SectorTimesLogQuery(const QString& section);
  qsizetype Count() const { return count_; }
  // Up to `rows` more records; none at the end.
  QList<SectorTimesLogRecord> Next(qsizetype rows);

 private:
  Statement query_;
  qsizetype count_ = 0;
  bool finished_ = false;  // a finished statement stepped again would start over
};

void AppendSectorTimesLogHeader(SheetWriter& writer, const ReportStart& start, const TSectionData& section,
                                bool engine);
// The data row of the `record`-th record (from 1).
void AppendSectorTimesLogRow(SheetWriter& writer, const ReportStart& start, int32_t record,
                             const TSectionData& section, const SectorTimesLogRecord& row, bool engine);

// Shows a progress caption and lets the window handle its events; false once the user aborted.
using ReportProgress = std::function<bool(const QString& caption)>;

// Exports the report at `startCell` of each section's worksheet, `chunkRows` data rows per job.
ReportOutcome ExportSectorTimesLog(SpreadsheetBackend* backend, const QString& startCell,
                                   const ReportOptions& options, const ReportProgress& progress,
                                   qsizetype chunkRows = 250);

}  // namespace tarvik
