#include "exchange/spreadsheet/sector_times_log.h"

#include <cmath>

#include "model/model_globals.h"
#include "model/session_database.h"

namespace tarvik {
namespace {

const QString kName = QStringLiteral("Sector Times Log Report");

const QString kFrom = QStringLiteral(
    " FROM SectionLog S1"
    " JOIN SessionLog S2 ON S2.SessionCode=S1.SessionCode AND S2.Number=S1.Number AND S2.Laps=S1.Lap"
    " INNER JOIN Competitors C1 ON C1.SessionCode=S2.SessionCode AND C1.Number=S2.Number AND "
    "C1.Class=S2.Class"
    " WHERE S1.Section=?1 AND S1.SectionTime>0 AND S1.Lap IS NOT NULL AND S1.Lap>0");

QString Caption(const QString& text) { return "Excel Interface - " + text; }

int32_t TimeFactor() { return std::max(1, LiveSessionInfo.TimeFactor); }

SheetValue Seconds(const QVariant& timeUnits) {
  if (timeUnits.isNull()) return SheetValue::Blank();
  return SheetValue::Value(double(timeUnits.toLongLong()) / 1000.0 / TimeFactor());
}

// Miles per hour whatever the metric setting, to 6 significant digits and at most 3 decimals.
SheetValue Speed(double miles, const QVariant& timeUnits) {
  const int64_t time = timeUnits.isNull() ? 0 : timeUnits.toLongLong();
  if (miles <= 0 || time <= 0) return SheetValue::Blank();
  const double speed = miles / (double(time) / 1000.0 / TimeFactor() / 3600.0);
  const int integerDigits = speed >= 1 ? int(std::floor(std::log10(speed))) + 1 : 1;
  const double scale = std::pow(10.0, std::clamp(6 - integerDigits, 0, 3));
  return SheetValue::Decimal(std::nearbyint(speed * scale) / scale, 3);
}

QVariant Nullable(const Statement& query, int column) {
  return query.IsNull(column) ? QVariant() : QVariant(qint64(query.ColumnInt64(column)));
}

}  // namespace

SectorTimesLogQuery::SectorTimesLogQuery(const QString& section)
    : query_(SessionDatabase.Prepare(
          "SELECT S1.Number, S1.Lap, S1.Driver, S2.LapTime, S2.MinGapOnStraights, S1.SectionTime, "
          "S1.GapOnTrack, C1.Engine" +
          kFrom + " ORDER BY S1.SectionTime ASC")) {
  query_.BindAll({section});
  count_ = SessionDatabase.QueryValue("SELECT COUNT(*)" + kFrom, {section}).toLongLong();
}

QList<SectorTimesLogRecord> SectorTimesLogQuery::Next(qsizetype rows) {
  QList<SectorTimesLogRecord> records;
  while (!finished_ && records.size() < rows && !(finished_ = !query_.Step()))
    records.append({query_.ColumnText(0), query_.ColumnText(2), query_.ColumnText(7), Nullable(query_, 1),
                    Nullable(query_, 3), Nullable(query_, 4), Nullable(query_, 5), Nullable(query_, 6)});
  return records;
}

void AppendSectorTimesLogHeader(SheetWriter& writer, const ReportStart& start, const TSectionData& section,
                                bool engine) {
  QList<HeaderColumn> columns{{"Car", 3}, {"Lap", 3},        {"Driver", 15}, {"Tow", 8}, {"LapTime", 8},
                              {"MPH", 8}, {section.Name, 8}, {"MPH", 8},     {"Tow", 8}};
  if (engine) columns.append({"Engine", 8});
  AppendHeader(writer, start, columns, int32_t(columns.size()));
  if (!engine) writer.ColumnWidth(start.row, start.column + 9, 8);  // the engine column's width, all the same
}

void AppendSectorTimesLogRow(SheetWriter& writer, const ReportStart& start, int32_t record,
                             const TSectionData& section, const SectorTimesLogRecord& row, bool engine) {
  const int32_t r = start.row + record, c = start.column;
  writer.Set(r, c, SheetValue::Literal(row.number));
  writer.Set(r, c + 1, row.lap.isNull() ? SheetValue::Blank() : SheetValue::Value(row.lap.toDouble()));
  writer.Set(r, c + 2, SheetValue::Literal(row.driver));
  writer.Set(r, c + 3, Seconds(row.lapTow));
  writer.Set(r, c + 4, Seconds(row.lapTime));
  writer.Set(r, c + 5, Speed(TrackData.TrackLength, row.lapTime));
  writer.Set(r, c + 6, Seconds(row.sectionTime));
  writer.Set(r, c + 7, Speed(section.Length, row.sectionTime));
  writer.Set(r, c + 8, Seconds(row.tow));
  if (engine) writer.Set(r, c + 9, SheetValue::Literal(row.engine));
  TCompetitorInfo car;
  car.Number = row.number;
  FillCarRow(writer, car, false, r, c, c + (engine ? 9 : 8));
}

namespace {

// Writes one section's block; false when the user aborted it.
bool ExportSection(SpreadsheetBackend& backend, const ReportStart& start, const TSectionData& section,
                   const ReportOptions& options, const ReportProgress& progress, qsizetype chunkRows) {
  int32_t sheet = WorksheetNumber(backend.WorksheetNames(), section.Name);
  if (sheet == 0) {
    backend.AddWorksheet(section.Name);
    sheet = int32_t(backend.WorksheetNames().size());
  }
  auto run = [&](const SheetJob& job) {
    const SheetJobResult result = RunSheetJob(backend, job);
    if (!result.Ok()) throw SpreadsheetError(result.error.toStdString());
  };
  SheetJob header;
  SheetWriter writer(header);
  writer.UseSheet(sheet);
  AppendSectorTimesLogHeader(writer, start, section, options.engine);
  run(header);
  SectorTimesLogQuery query(section.Name);
  int32_t record = 0;
  for (QList<SectorTimesLogRecord> rows = query.Next(chunkRows); !rows.isEmpty();
       rows = query.Next(chunkRows)) {
    SheetJob chunk;
    SheetWriter rowWriter(chunk);
    rowWriter.UseSheet(sheet);
    for (const SectorTimesLogRecord& row : rows)
      AppendSectorTimesLogRow(rowWriter, start, ++record, section, row, options.engine);
    run(chunk);
    if (!progress(Caption(QStringLiteral("Exporting %1 - %2-%3/%4.")
                              .arg(kName, section.Name)
                              .arg(record)
                              .arg(query.Count()))))
      return false;
  }
  return true;
}

}  // namespace

ReportOutcome ExportSectorTimesLog(SpreadsheetBackend* backend, const QString& startCell,
                                   const ReportOptions& options, const ReportProgress& progress,
                                   qsizetype chunkRows) {
  if (const std::optional<ReportOutcome> nothing = NoSectionOutcome(kName, options)) return *nothing;
  if (!backend) return NoSheetOutcome(kName, FindReportSheet(nullptr, {}));
  const ReportStart start = ReportStart::Of(startCell);
  for (const TSectionData& section : TrackData.SectionList) {
    if (!SectionReported(section, options)) continue;
    if (!progress(Caption("Exporting " + kName + " - " + section.Name + ".")))
      return {ReportOutcome::Status::Aborted, Caption(kName + " aborted."), {}};
    try {
      if (!ExportSection(*backend, start, section, options, progress, chunkRows))
        return {ReportOutcome::Status::Aborted, Caption(kName + " aborted."), {}};
    } catch (const std::exception& e) {  // the office or the session database failed
      return {ReportOutcome::Status::Failed, Caption(kName + " not exported completely."),
              WriteFailureMessage(*backend, QString::fromUtf8(e.what()))};
    }
  }
  return {ReportOutcome::Status::Written, Caption(kName + " Complete."), {}};
}

}  // namespace tarvik
