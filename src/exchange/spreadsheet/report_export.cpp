/*
 * Takes a report from request to written worksheet. ExportReport checks that there is something to
 * write and somewhere to put it, refreshes ranks where needed, has BuildReport collect the cells
 * into a SheetJob, and then lets the runner carry the job to the backend. Each way of failing
 * becomes a ReportOutcome with a caption and, where useful, a message, rather than an exception.
 * ExportAllReports repeats this for a fixed list and merges the failures into one message.
 */
#include "exchange/spreadsheet/report_export.h"

#include "exchange/spreadsheet/ranking_reports.h"
#include "exchange/spreadsheet/sector_reports.h"
#include "exchange/spreadsheet/stint_report.h"
#include "model/lap_deltas.h"

namespace tarvik {
namespace {

const QString kInteractiveMode = QStringLiteral("Please make sure Excel is not in Interactive Mode.");

// The shared caption prefix. ExportAllReports measures it with an empty text to cut it off again,
// so captions must go through here.
QString Caption(const QString& text) { return "Excel Interface - " + text; }

}  // namespace

ReportSheet FindReportSheet(SpreadsheetBackend* backend, const QString& sheet) {
  if (!backend) return {0, QStringLiteral("no report workbook is linked")};
  QStringList names;
  try {
    // Asking for the names can fail when the office doesn't answer; the error becomes the reason
    // in the result.
    names = backend->WorksheetNames();
  } catch (const SpreadsheetError& e) {
    return {0, "the report workbook cannot be reached (" + QString::fromUtf8(e.what()) + ")"};
  }
  // Worksheet numbers start at 1, so 0 doubles as "not found" and fails this test.
  if (const int32_t number = WorksheetNumber(names, sheet)) return {number, {}};
  return {0, "no worksheet \"" + sheet + "\" in the workbook (its worksheets: " + names.join(", ") + ")"};
}

// The reason in `missing` is worded as a clause without a full stop, because it is set after a
// colon here.
ReportOutcome NoSheetOutcome(const QString& name, const ReportSheet& sheet) {
  return {ReportOutcome::Status::NoSheet, Caption(name + " not exported: " + sheet.missing + "."), {}};
}

QString WriteFailureMessage(const SpreadsheetBackend& backend, const QString& error) {
  return backend.Lost() ? error + " Load links it again." : kInteractiveMode;
}

// An empty reason means at least one section will be reported, and the export may go on.
std::optional<ReportOutcome> NoSectionOutcome(const QString& name, const ReportOptions& options) {
  const QString reason = NoSectionReason(options);
  if (reason.isEmpty()) return std::nullopt;
  return ReportOutcome{ReportOutcome::Status::Nothing, Caption(name + " not exported: " + reason + "."), {}};
}

QString ReportName(ReportKind kind) {
  switch (kind) {
    case ReportKind::FastLap:
      return QStringLiteral("Fast Lap Report");
    case ReportKind::Theoretical:
      return QStringLiteral("Theoretical Lap Report");
    case ReportKind::Tow:
      return QStringLiteral("Tow Report");
    case ReportKind::BestSectors:
      return QStringLiteral("Best Sectors Report");
    case ReportKind::BestLapSectors:
      return QStringLiteral("Best Lap Sectors Report");
    case ReportKind::Stint:
      return QStringLiteral("Stint LapTimes Report");
    case ReportKind::SectorAverages:
      return QStringLiteral("Average Sector Times Report");
  }
  // Reached only by a value outside the enumerators handled above.
  return {};
}

// Collects the report as data and does not touch the workbook, so a failure while reading leaves
// the sheet as it was.
SheetJob BuildReport(ReportKind kind, int32_t sheet, const ReportPlace& place, const ReportOptions& options,
                     const SectorAveragesReader& readAverages) {
  SheetJob job;
  // The writer records into `job`, which is why returning the job is enough to hand over
  // everything appended below.
  SheetWriter writer(job);
  writer.UseSheet(sheet);
  const ReportStart start = ReportStart::Of(place.startCell);
  switch (kind) {
    case ReportKind::FastLap:
      AppendFastLapRanking(writer, start, options);
      break;
    case ReportKind::Theoretical:
      AppendTheoreticalRanking(writer, start, options);
      break;
    case ReportKind::Tow:
      AppendTowRanking(writer, start, options);
      break;
    case ReportKind::BestSectors:
      AppendBestSectors(writer, start, options);
      break;
    case ReportKind::BestLapSectors:
      AppendBestLapSectors(writer, start, options);
      break;
    case ReportKind::Stint:
      AppendStintReport(writer, start);
      break;
    case ReportKind::SectorAverages:
      // The reader is called for this report alone. It may throw, and ExportReport turns that into
      // a Failed outcome.
      AppendSectorAverages(writer, start, options, readAverages(options));
      break;
  }
  return job;
}

ReportOutcome ExportReport(SpreadsheetBackend* backend, ReportKind kind, const ReportPlace& place,
                           const ReportOptions& options, const SheetJobRunner& run,
                           const SectorAveragesReader& readAverages) {
  const QString name = ReportName(kind);
  // These two reports are made up of sections, so a choice of types that matches none is reported
  // before the workbook is asked for anything.
  if (kind == ReportKind::BestSectors || kind == ReportKind::SectorAverages) {
    if (const std::optional<ReportOutcome> nothing = NoSectionOutcome(name, options)) return *nothing;
  }
  const ReportSheet found = FindReportSheet(backend, place.sheet);
  // Returning here also covers a null backend, so the dereferences further down are reached only
  // with a real one.
  if (found.number == 0) return NoSheetOutcome(name, found);
  const int32_t sheet = found.number;
  // The theoretical laps and the best laps' sections are ranked for their export; the fast-lap ranks
  // the model keeps lap by lap come out of the same ranking unchanged.
  if (kind == ReportKind::FastLap || kind == ReportKind::Theoretical || kind == ReportKind::BestLapSectors)
    RankSectionTimes();
  SheetJob job;
  try {
    job = BuildReport(kind, sheet, place, options, readAverages);
  } catch (const std::exception& e) {  // the session database could not be read
    return {ReportOutcome::Status::Failed, Caption(name + " not exported."), QString::fromUtf8(e.what())};
  }
  // The first step that can change the workbook; everything before it only reads from it or works
  // on the model.
  const SheetJobResult result = run(*backend, job);
  // The caption says "not completely" because the job may have written some cells before it
  // failed.
  if (!result.Ok())
    return {ReportOutcome::Status::Failed, Caption(name + " not exported completely."),
            WriteFailureMessage(*backend, result.error)};
  return {ReportOutcome::Status::Written, Caption(name + " Complete."), {}};
}

ReportOutcome ExportAllReports(SpreadsheetBackend* backend, const QMap<ReportKind, ReportPlace>& places,
                               const ReportOptions& options, const SheetJobRunner& run) {
  // Done once ahead of the loop, since ExportReport does not do it itself.
  UpdateBestSections();
  // Each report not written is named with its own reason.
  QStringList failed;
  for (ReportKind kind : kExportAllReports) {
    // A report without an entry in `places` gets the default place, sheet "Select" and cell A1. A
    // failure doesn't end the loop, so the remaining reports are still tried.
    const ReportOutcome outcome = ExportReport(backend, kind, places.value(kind), options, run);
    if (outcome.status == ReportOutcome::Status::Written) continue;
    // Cuts the common prefix, so "Excel Interface - Tow Report not exported." would be listed as
    // "Tow Report not exported." and the reasons read as one text.
    failed.append(outcome.caption.mid(Caption({}).size()));
    if (!outcome.message.isEmpty()) failed.last() += " " + outcome.message;
  }
  if (failed.isEmpty())
    return {ReportOutcome::Status::Written, Caption("Export All Complete."), "Export Complete. Continue."};
  return {ReportOutcome::Status::Failed, Caption("Export All: some reports not exported."),
          "Export finished. " + failed.join(" ")};
}

}  // namespace tarvik
