/*
 * Walks a table by record number and field and turns each value into CSV text by the field's name
 * and type. DataSetCsvLines collects the lines in memory, and SaveDataSetToCSV passes them on to
 * WriteCsvFile, whose exceptions go through to the caller.
 */
#include "common/dataset_csv.h"

#include <QTime>
#include <cmath>

#include "common/csv_file.h"
#include "platform/date_time.h"

namespace tarvik {
namespace {

constexpr qint64 kMillisecondsPerDay = 86400000;

// Seconds of the day as a clock time; a value past midnight wraps. Nothing for a value that is not a
// number.
QString TimeOfDayText(const QVariant& value) {
  bool number = false;
  const double seconds = value.toDouble(&number);
  // Null and non-numeric values leave here as their own text, before any arithmetic.
  if (value.isNull() || !number) return value.toString();
  // The remainder keeps the sign of the value, so a negative one needs a day added below. 90000
  // seconds gives 3600000 ms, "01:00:00.000"; -1 second gives -1000, then 86399000 ms,
  // "23:59:59.000".
  const qint64 ms = std::llround(seconds * 1000) % kMillisecondsPerDay;
  return QTime::fromMSecsSinceStartOfDay(int(ms < 0 ? ms + kMillisecondsPerDay : ms))
      .toString(QStringLiteral("hh:mm:ss.zzz"));
}

QString ValueText(const MemTable& table, int row, int field) {
  const MemField& def = table.FieldDef(field);
  const QVariant& value = table.Value(row, field);
  if (def.name == QLatin1String("TOD")) return TimeOfDayText(value);
  // A date-time field holds days as a number.
  if (def.type == MemFieldType::kDateTime && !value.isNull())
    return FromTDateTime(value.toDouble()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  // Only string fields get the formula guard; a negative number in another field keeps its bare
  // sign.
  return CsvCell(value.toString(), def.type == MemFieldType::kString);
}

}  // namespace

QStringList DataSetCsvLines(const MemTable& table) {
  QStringList lines;
  QString header;
  for (int field = 0; field < table.FieldCount(); ++field)
    header += CsvCell(table.FieldDef(field).name, true) + QLatin1Char(',');
  lines.append(header);
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
    // Record numbers count from 1 and follow the table's view, while Value wants the underlying
    // row, so each number is mapped first.
    const int row = table.RowOfRecord(recNo);
    QString line;
    for (int field = 0; field < table.FieldCount(); ++field)
      line += ValueText(table, row, field) + QLatin1Char(',');
    lines.append(line);
  }
  return lines;
}

void SaveDataSetToCSV(const MemTable* table, const QString& fileName) {
  if (table) WriteCsvFile(fileName, DataSetCsvLines(*table));
}

}  // namespace tarvik
