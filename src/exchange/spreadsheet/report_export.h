#pragma once
// Runs a report export: the report's block is built as data from the live model, then written by one
// job into the report workbook's chosen worksheet. The outcome says whether it was written, and the
// caption and message the window shows.
#include <QMap>

#include "exchange/spreadsheet/report_frame.h"
#include "exchange/spreadsheet/sector_averages_report.h"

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

// A report's worksheet in the workbook: its number from 1, or 0 and why there is none (no workbook
// linked, the workbook gone from the office, the office not answering, or no worksheet of that name).
struct ReportSheet {
  int32_t number = 0;
  QString missing;
};
ReportSheet FindReportSheet(SpreadsheetBackend* backend, const QString& sheet);
// The outcome of a report whose worksheet was not found.
ReportOutcome NoSheetOutcome(const QString& name, const ReportSheet& sheet);
// The message of a report whose writing failed with `error`: the office's own words when the workbook
// went away in the office, else the refusal the spreadsheet gives in its interactive mode.
QString WriteFailureMessage(const SpreadsheetBackend& backend, const QString& error);
// The outcome of a report over sections that none of the track's sections would be written for; none
// when some section is reported.
std::optional<ReportOutcome> NoSectionOutcome(const QString& name, const ReportOptions& options);

// The report's name in captions and lists ("Fast Lap Report"...).
QString ReportName(ReportKind kind);
// How the sector averages are read from the session's section log: here, or (the window) on a thread of
// their own while the timing goes on.
using SectorAveragesReader = std::function<SectorAverages(const ReportOptions&)>;

// The report as data, starting at `place`'s start cell on worksheet `sheet`.
SheetJob BuildReport(ReportKind kind, int32_t sheet, const ReportPlace& place, const ReportOptions& options,
                     const SectorAveragesReader& readAverages = ReadSessionSectorAverages);
// Builds and writes one report (the job run by `run`); a backend that is null counts as a workbook
// without the sheet. The rankings and the best-lap sectors rank the cars first, so that every car has
// its own current rank.
ReportOutcome ExportReport(SpreadsheetBackend* backend, ReportKind kind, const ReportPlace& place,
                           const ReportOptions& options, const SheetJobRunner& run = RunSheetJob,
                           const SectorAveragesReader& readAverages = ReadSessionSectorAverages);

// The reports of "Export All", in their order.
inline constexpr ReportKind kExportAllReports[] = {ReportKind::FastLap, ReportKind::Theoretical,
                                                   ReportKind::BestLapSectors, ReportKind::BestSectors};

// "Export All": the section ranks first, then the fast lap and theoretical rankings, the best-lap
// sectors and the best sectors; each report at its own place. Its message names the reports that
// were not written, each with its reason.
ReportOutcome ExportAllReports(SpreadsheetBackend* backend, const QMap<ReportKind, ReportPlace>& places,
                               const ReportOptions& options, const SheetJobRunner& run = RunSheetJob);

}  // namespace tarvik
