#pragma once
// Runs a report export: the report's block is built as data from the live model, then written by one
// job into the report workbook's chosen worksheet. The outcome says whether it was written, and the
// caption and message the window shows.
#include <QMap>

#include "exchange/spreadsheet/report_frame.h"

namespace tarvik {

enum class ReportKind { FastLap, Theoretical, Tow, BestSectors, BestLapSectors, Stint, SectorAverages };

// Where a report goes: its sheet box's text and its start cell.
struct ReportPlace {
  QString sheet = QStringLiteral("Select");
  QString startCell = QStringLiteral("A1");
};

struct ReportOutcome {
  // Nothing: the report had nothing to write (its caption says why).
  enum class Status { Written, NoSheet, Nothing, Failed, Aborted } status = Status::Written;
  QString caption;  // the window's caption afterwards
  QString message;  // a message to show, empty for none
};

// The number of a report's worksheet in the workbook; 0 when it has none, or there is no workbook.
int32_t ReportSheetNumber(SpreadsheetBackend* backend, const QString& sheet);
// The outcome of a report whose worksheet is not in the workbook.
ReportOutcome NoSheetOutcome(const QString& name, const QString& sheet);
// The outcome of a report over sections that none of the track's sections would be written for; none
// when some section is reported.
std::optional<ReportOutcome> NoSectionOutcome(const QString& name, const ReportOptions& options);

// The report's name in captions and lists ("Fast Lap Report"...).
QString ReportName(ReportKind kind);
// The report as data, starting at `place`'s start cell on worksheet `sheet`.
SheetJob BuildReport(ReportKind kind, int32_t sheet, const ReportPlace& place, const ReportOptions& options);
// Builds and writes one report; a backend that is null counts as a workbook without the sheet. The
// rankings and the best-lap sectors rank the cars first, so that every car has its own current rank.
ReportOutcome ExportReport(SpreadsheetBackend* backend, ReportKind kind, const ReportPlace& place,
                           const ReportOptions& options);

// "Export All": the section ranks first, then the fast lap and theoretical rankings, the best-lap
// sectors and the best sectors; each report at its own place. Its message lists the reports that
// were not written.
ReportOutcome ExportAllReports(SpreadsheetBackend* backend, const QMap<ReportKind, ReportPlace>& places,
                               const ReportOptions& options);

}  // namespace tarvik
