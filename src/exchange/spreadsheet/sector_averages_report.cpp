#include "exchange/spreadsheet/sector_averages_report.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "common/colours.h"
#include "common/rounding.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

// The green-flag times of a row in a section, fastest first. Every value is a bound parameter.
QList<int64_t> GreenTimes(const SectorAverageRow& row, const QString& section, bool byDriver) {
  QString sql = QStringLiteral("SELECT SectionTime FROM SectionLog WHERE Number=?1 AND Section=?2");
  QVariantList params{row.number, section};
  if (byDriver) {
    sql += QStringLiteral(" AND Driver=?3");
    params.append(row.driver);
  }
  sql +=
      QStringLiteral(" AND SectionTime>0 AND Lap IS NOT NULL AND TrackStatus='G' ORDER BY SectionTime ASC");
  Statement query = SessionDatabase.Prepare(sql);
  query.BindAll(params);
  QList<int64_t> times;
  while (query.Step()) times.append(query.ColumnInt64(0));
  return times;
}

std::optional<int64_t> Average(const QList<int64_t>& fastestFirst, int32_t laps) {
  const qsizetype counted = std::min<qsizetype>(std::max(laps, 0), fastestFirst.size());
  if (counted < 1) return std::nullopt;
  int64_t sum = 0;
  for (qsizetype i = 0; i < counted; ++i) sum += fastestFirst[i];
  return Round(double(sum) / double(counted));
}

QString AverageHeader(const QString& laps, const QString& section) {
  const QString text = laps.trimmed();
  return text.contains('%') ? text + " " + section : text + "L " + section;
}

SheetValue AverageCell(const TSectionData& section, const std::optional<int64_t>& average) {
  if (!average) return SheetValue::Blank();
  return SpeedSection(section) ? SectionSpeed(section, *average) : SecondsCell(*average);
}

// One section's block from column `b`; returns the block's width.
int32_t AppendBlock(SheetWriter& writer, const ReportStart& b, const ReportOptions& options,
                    const QList<SectorAverageRow>& rows, qsizetype index) {
  const TSectionData& section = TrackData.SectionList[index];
  const int32_t e = options.engine ? 1 : 0, t = options.includeTOD ? 1 : 0;
  const int32_t value = b.column + 3 + e, diff = value + 1, separator = diff + 1 + t;
  if (options.clearCells) writer.Clear({b.row, b.column, LastClearedRow(b.row, rows.size()), separator});
  QList<HeaderColumn> headers{{"P", 2}, {"Car", 3}, {"Driver", 15}};
  if (options.engine) headers.append({"Engine", 8});
  headers.append({{AverageHeader(options.lapsToAverage, section.Name), 8}, {"Diff", 8}});
  AppendHeader(writer, b, headers, int32_t(headers.size()));
  writer.ColumnWidth(b.row, separator, 1);
  QList<qsizetype> order(rows.size());
  std::iota(order.begin(), order.end(), 0);
  auto key = [&](qsizetype r) {
    return rows[r].averages[index].value_or(std::numeric_limits<int64_t>::max());
  };
  std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype c) { return key(a) < key(c); });
  for (qsizetype p = 0; p < order.size(); ++p) {
    const SectorAverageRow& row = rows[order[p]];
    const int32_t line = b.row + int32_t(p) + 1;
    writer.Set(line, b.column, SheetValue::Value(double(p + 1)));
    writer.Set(line, b.column + 1, SheetValue::Literal(row.number));
    writer.Set(line, b.column + 2, SheetValue::Literal(row.driver));
    if (options.engine) writer.Set(line, b.column + 3, SheetValue::Literal(row.engine));
    writer.Set(line, value, AverageCell(section, row.averages[index]));
    writer.Set(line, diff, row.averages[index] ? DeltaFormula(b, value, line) : SheetValue::Blank());
    TCompetitorInfo car;
    car.Number = row.number;
    FillCarRow(writer, car, false, line, b.column, diff);
  }
  writer.Fill({b.row, separator, b.row + int32_t(Competitors.size()), separator}, kBlack);
  return separator - b.column + 1;
}

}  // namespace

int32_t AveragedTimesCount(const QString& text, qsizetype times) {
  if (!text.contains('%')) {
    bool ok = false;
    const int32_t laps = text.trimmed().toInt(&ok);
    return ok ? laps : 1;
  }
  const std::optional<double> share = TryStrToFloatLocale(QString(text).remove('%').trimmed());
  return share ? RoundToInt(double(times) * *share / 100.0) : 1;
}

QList<SectorAverageRow> SectorAverageRows(const ReportOptions& options) {
  QList<SectorAverageRow> rows;
  Statement list = SessionDatabase.Prepare(
      options.byDriver
          ? QStringLiteral("SELECT DISTINCT Number, Driver FROM SessionLog ORDER BY Number, Driver")
          : QStringLiteral("SELECT DISTINCT Number, Driver FROM SessionLog ORDER BY Number"));
  while (list.Step()) {
    const QString number = list.ColumnText(0), driver = list.ColumnText(1);
    auto same = [&](const SectorAverageRow& row) {
      return row.number == number && (!options.byDriver || row.driver == driver);
    };
    auto found = std::find_if(rows.begin(), rows.end(), same);
    if (found == rows.end()) {
      rows.append({number, driver, {}, {}});
      found = rows.end() - 1;
      found->engine =
          SessionDatabase
              .QueryValue(QStringLiteral("SELECT Engine FROM Competitors WHERE Number=?1"), {number})
              .toString();
    }
    found->driver = driver;
  }
  for (SectorAverageRow& row : rows) {
    for (const TSectionData& section : TrackData.SectionList) {
      const QList<int64_t> times = SectionReported(section, options)
                                       ? GreenTimes(row, section.Name, options.byDriver)
                                       : QList<int64_t>{};
      row.averages.append(Average(times, AveragedTimesCount(options.lapsToAverage, times.size())));
    }
  }
  return rows;
}

void AppendSectorAverages(SheetWriter& writer, const ReportStart& start, const ReportOptions& options) {
  const QList<SectorAverageRow> rows = SectorAverageRows(options);
  ReportStart b = start;
  for (qsizetype i = 0; i < TrackData.SectionList.size(); ++i)
    if (SectionReported(TrackData.SectionList[i], options))
      b.column += AppendBlock(writer, b, options, rows, i);
}

}  // namespace tarvik
