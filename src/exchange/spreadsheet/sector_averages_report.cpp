#include "exchange/spreadsheet/sector_averages_report.h"

#include <QHash>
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

// A row's key: its car, or with "By Driver" its car and driver.
QString RowKey(const QString& number, const QString& driver, bool byDriver) {
  return byDriver ? number + QChar(0x1F) + driver : number;
}

// The mean of the `laps` fastest of `times` (all of them when there are fewer); none for no time.
std::optional<int64_t> Average(QList<int64_t>& times, int32_t laps) {
  const qsizetype counted = std::min<qsizetype>(std::max(laps, 0), times.size());
  if (counted < 1) return std::nullopt;
  std::nth_element(times.begin(), times.begin() + (counted - 1), times.end());
  const int64_t sum = std::accumulate(times.begin(), times.begin() + counted, int64_t(0));
  return Round(double(sum) / double(counted));
}

// The rows to rank: each car of the session's laps, or each of its drivers, with its engine.
QList<SectorAverageRow> ListRows(Database& db, const ReportOptions& options) {
  QList<SectorAverageRow> rows;
  QHash<QString, qsizetype> rowOf;
  Statement list = db.Prepare(
      options.byDriver
          ? QStringLiteral("SELECT DISTINCT Number, Driver FROM SessionLog ORDER BY Number, Driver")
          : QStringLiteral("SELECT DISTINCT Number, Driver FROM SessionLog ORDER BY Number"));
  Statement engine = db.Prepare(QStringLiteral("SELECT Engine FROM Competitors WHERE Number=?1"));
  while (list.Step()) {
    const QString number = list.ColumnText(0), driver = list.ColumnText(1);
    const QString key = RowKey(number, driver, options.byDriver);
    auto found = rowOf.constFind(key);
    if (found == rowOf.constEnd()) {
      engine.BindAll({number});
      rows.append({number, driver, engine.Step() ? engine.ColumnText(0) : QString(), {}});
      engine.Reset();
      found = rowOf.insert(key, rows.size() - 1);
    }
    rows[*found].driver = driver;
  }
  return rows;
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
                    const SectorAverages& averages, qsizetype index) {
  const TSectionData& section = averages.sections[index];
  const QList<SectorAverageRow>& rows = averages.rows;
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

SectorAverages ReadSectorAverages(Database& db, const QList<TSectionData>& sections,
                                  const ReportOptions& options) {
  QList<SectorAverageRow> rows = ListRows(db, options);
  QHash<QString, qsizetype> rowOf;
  for (qsizetype r = 0; r < rows.size(); ++r)
    rowOf.insert(RowKey(rows[r].number, rows[r].driver, options.byDriver), r);
  QHash<QString, QList<qsizetype>> reported;  // by name: a name may stand for several sections
  for (qsizetype i = 0; i < sections.size(); ++i)
    if (SectionReported(sections[i], options)) reported[sections[i].Name].append(i);
  // Every green-flag time in one pass over the log, which grows with the race: a query per row and
  // section would read it once for each of them.
  QList<QList<QList<int64_t>>> times(rows.size(), QList<QList<int64_t>>(sections.size()));
  Statement log =
      db.Prepare(QStringLiteral("SELECT Number, Section, SectionTime, Driver FROM SectionLog "
                                "WHERE SectionTime>0 AND Lap IS NOT NULL AND TrackStatus='G'"));
  while (log.Step()) {
    const auto section = reported.constFind(log.ColumnText(1));
    if (section == reported.constEnd()) continue;
    const auto row = rowOf.constFind(
        RowKey(log.ColumnText(0), options.byDriver ? log.ColumnText(3) : QString(), options.byDriver));
    if (row == rowOf.constEnd()) continue;
    for (qsizetype i : *section) times[*row][i].append(log.ColumnInt64(2));
  }
  for (qsizetype r = 0; r < rows.size(); ++r) {
    for (QList<int64_t>& found : times[r])
      rows[r].averages.append(Average(found, AveragedTimesCount(options.lapsToAverage, found.size())));
  }
  return {sections, rows};
}

SectorAverages ReadSectorAverages(const QString& sessionFile, const QList<TSectionData>& sections,
                                  const ReportOptions& options) {
  Database reader;
  reader.Open(sessionFile, Database::OpenMode::kReadOnly);
  return ReadSectorAverages(reader, sections, options);
}

SectorAverages ReadSessionSectorAverages(const ReportOptions& options) {
  return ReadSectorAverages(SessionDatabase, TrackData.SectionList, options);
}

void AppendSectorAverages(SheetWriter& writer, const ReportStart& start, const ReportOptions& options,
                          const SectorAverages& averages) {
  ReportStart b = start;
  for (qsizetype i = 0; i < averages.sections.size(); ++i)
    if (SectionReported(averages.sections[i], options))
      b.column += AppendBlock(writer, b, options, averages, i);
}

}  // namespace tarvik
