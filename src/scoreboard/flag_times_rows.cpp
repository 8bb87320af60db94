/*
 * Reads the flag periods out of the session database and decides how each cell looks. The schema's
 * column list drives the work: ReadFlagTimes puts the values of every row in that order, so a
 * value and its ColumnDef share an index. The text and alignment functions then go by the column's
 * kind and name, while the colour depends on the flag text alone. Apart from the cached table
 * definition, nothing is kept between calls.
 */
#include "scoreboard/flag_times_rows.h"

#include "common/fixed_format.h"
#include "common/install_location.h"
#include "common/time_format.h"
#include "platform/database.h"
#include "platform/date_time.h"

namespace tarvik {
namespace {

const TableDef& FlagTimesDef() {
  // Looked up once, on the first call. Without a matching table the definition is empty, so the
  // result has no columns.
  static const TableDef def = [] {
    for (const TableDef& table : SessionTableDefs()) {
      if (table.Name == QLatin1String("FlagTimes")) return table;
    }
    return TableDef{};
  }();
  return def;
}

// Case-sensitive: "ElapsedTime" matches, "TOD" and "Duration" do not.
bool IsTimeField(const QString& name) { return name.contains(QLatin1String("Time")); }

}  // namespace

FlagPeriodRows ReadFlagTimes(Database& db) {
  FlagPeriodRows table;
  table.columns = FlagTimesDef().Columns;
  // The columns are already set here, so a caller still gets its headings when there are no
  // records.
  if (!db.IsOpen() || !db.HasTable(QStringLiteral("FlagTimes"))) return table;
  Query query(db);
  query.SetSql(QStringLiteral("SELECT * FROM \"FlagTimes\" ORDER BY \"IDX\""));
  for (query.Open(); !query.Eof(); query.Next()) {
    QVariantList row;
    for (const ColumnDef& column : table.columns) row.append(query.Field(column.Name));
    table.rows.append(row);
  }
  return table;
}

QString FlagTimesCellText(const ColumnDef& column, const QVariant& value, int timeFactor) {
  switch (column.Kind) {
    case ColumnKind::kString:
      return value.isNull() ? QStringLiteral(" ") : value.toString();
    case ColumnKind::kInteger:
    case ColumnKind::kLargeint:
      if (value.isNull()) return {};
      if (IsTimeField(column.Name)) {
        // With a factor of 10, a stored 650000 becomes 65 seconds. The lower bound of 1 prevents
        // division by zero.
        return FormatSeconds(value.toDouble() / 1000.0 / std::max(timeFactor, 1), true, 0);
      }
      return value.toString();
    case ColumnKind::kFloat: {
      const double number = value.toDouble();
      if (value.isNull() || number == 0) return {};
      if (IsTimeField(column.Name) || column.Name == QLatin1String("Duration"))
        return FormatSeconds(number, true, 0);
      return FormatFixed(number, 7, 3);
    }
    case ColumnKind::kDateTime:
      return value.isNull()
                 ? QString()
                 : FromTDateTime(value.toDouble()).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss AP"));
    case ColumnKind::kAutoInc:
    case ColumnKind::kBoolean:
      return value.toString();
  }
  return value.toString();
}

bool FlagTimesRightAligned(const ColumnDef& column) { return column.Kind == ColumnKind::kFloat; }

// TColor holds red in its lowest byte, so 0x0000FF is red and 0x00FFFF yellow. Case is ignored.
std::optional<TColor> FlagPeriodColor(const QVariant& trackStatus) {
  if (trackStatus.isNull()) return std::nullopt;
  const QString flag = trackStatus.toString().toUpper();
  if (flag == QLatin1String("GREEN") || flag == QLatin1String("G")) return 0x00FF00;
  if (flag == QLatin1String("YELLOW") || flag == QLatin1String("Y")) return 0x00FFFF;
  if (flag == QLatin1String("RED") || flag == QLatin1String("R")) return 0x0000FF;
  return std::nullopt;
}

QString FlagTimesWidthSample(const QString& field) {
  if (field == QLatin1String("TOD")) return QStringLiteral("mm/dd/yyy hh:mm:ss AM");
  if (field == QLatin1String("ElapsedTime")) return QStringLiteral("00:00:00.000");
  if (field == QLatin1String("IDX") || field == QLatin1String("SessionCode")) return {};
  if (field == QLatin1String("Comment")) return QString(25, u'X');
  return QStringLiteral("000.0000");
}

QString FlagTimesLayoutFile() {
  return DataFolder.isEmpty() ? QString() : DataFolder + QStringLiteral("FlagTimes.dbg");
}

}  // namespace tarvik
