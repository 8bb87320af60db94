/*
 * Builds the texts of the card's filter queries and runs them, or a query the user typed, against
 * one of two sources. RunTimeCardQuery picks the source by looking for the card's table name in
 * the text: a match gets an in-memory copy of the card, anything else the session's file.
 * RunReadOnly then prepares, checks and binds the statement, and ReadResult copies its rows into a
 * new table. The connection lives only for the call, so the rows must be copied out before it
 * returns.
 */
#include "reports/time_card_query.h"

#include "platform/database.h"

namespace tarvik {
namespace {

constexpr int kMostTopLaps = 20000;

// A column name in double quotes, inner quotes doubled (section names come from the feed).
QString Quoted(const QString& name) {
  // A section named a"b becomes "a""b". The copy is needed because replace() changes the string it
  // is called on.
  return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString SqlType(MemFieldType type) {
  switch (type) {
    case MemFieldType::kInteger:
    case MemFieldType::kLargeint:
    case MemFieldType::kBoolean:
      return QStringLiteral("INTEGER");
    case MemFieldType::kFloat:
    case MemFieldType::kDateTime:
      return QStringLiteral("REAL");
    case MemFieldType::kString:
      return QStringLiteral("TEXT");
  }
  return QStringLiteral("TEXT");
}

// An image of a database holding a copy of the card's table under its own name.
QByteArray TableImage(const MemTable& card) {
  Database copy;
  copy.Open(QStringLiteral(":memory:"));
  QStringList columns;
  QStringList marks;
  for (int field = 0; field < card.FieldCount(); ++field) {
    columns.append(Quoted(card.FieldDef(field).name) + u' ' + SqlType(card.FieldDef(field).type));
    marks.append(QStringLiteral("?"));
  }
  copy.Execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(card.TableName()), columns.join(u',')));
  // One transaction around all inserts spares the database a commit for each row.
  Transaction transaction(copy);
  Statement insert = copy.Prepare(
      QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(Quoted(card.TableName()), marks.join(u',')));
  for (int row = 0; row < card.RowCount(); ++row) {
    // Parameters count from 1 and fields from 0. The columns were created in field order, so the
    // positions match.
    for (int field = 0; field < card.FieldCount(); ++field) insert.Bind(field + 1, card.Value(row, field));
    insert.Execute();
  }
  transaction.Commit();
  return copy.Serialize();
}

// The field type of a result column: the card's own type for a column it has, else by the first value.
MemFieldType ResultType(const MemTable& card, const QString& name, const QVariant& first) {
  // Keeping the card's type lets the grid treat the column as on the card itself, even when all
  // its values are null.
  if (const int field = card.FieldIndex(name); field >= 0) return card.FieldDef(field).type;
  switch (first.typeId()) {
    case QMetaType::LongLong:
      return MemFieldType::kLargeint;
    case QMetaType::Double:
      return MemFieldType::kFloat;
    default:
      return MemFieldType::kString;
  }
}

// The rows are collected first because a new column's type depends on its first non-null value,
// which may come late. A query without rows still yields its columns.
std::unique_ptr<MemTable> ReadResult(Statement& query, const MemTable& card) {
  auto result = std::make_unique<MemTable>(QStringLiteral("Query"));
  QList<QVariantList> rows;
  while (query.Step()) {
    QVariantList values;
    for (int column = 0; column < query.ColumnCount(); ++column) values.append(query.Column(column));
    rows.append(values);
  }
  for (int column = 0; column < query.ColumnCount(); ++column) {
    QVariant first;
    for (const QVariantList& values : rows) {
      if (!values[column].isNull()) {
        first = values[column];
        break;
      }
    }
    QString name = query.ColumnName(column);
    // Repeated names get a suffix: three columns named Lap become Lap, Lap_1 and Lap_2. The type
    // is still looked up by the original name.
    for (int n = 1; result->HasField(name); ++n) name = query.ColumnName(column) + u'_' + QString::number(n);
    result->AddField(name, ResultType(card, query.ColumnName(column), first));
  }
  for (const QVariantList& values : rows) {
    const int row = result->AppendRow();
    for (int column = 0; column < values.size(); ++column) result->SetValue(row, column, values[column]);
  }
  return result;
}

std::unique_ptr<MemTable> RunReadOnly(Database& db, const QString& sql, const MemTable& card,
                                      const QVariantMap& parameters) {
  Statement query = db.Prepare(sql);
  // Checked before the first step, so a writing statement is refused before it has run.
  if (!query.IsReadOnly())
    throw DatabaseError(QStringLiteral("a filter query may only read; this one would change the data"), sql);
  for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
    // Parameters the statement does not use are skipped, so a caller can pass the same map with
    // any query.
    if (query.ParameterIndex(it.key()) > 0) query.Bind(it.key(), it.value());
  }
  return ReadResult(query, card);
}

}  // namespace

QString TimeCardDefaultQuery(const QString& tableName) {
  return QStringLiteral("SELECT * FROM ") + tableName;
}

QString TimeCardPresetQuery(const QString& tableName, TimeCardPreset preset) {
  // Indexed by the enum's value, so the order must match TimeCardPreset. A null OT_Used or Flag
  // satisfies neither condition of its pair.
  static const char* const kConditions[] = {" T1 WHERE OT_Used>0", " T1 WHERE OT_Used=0",
                                            " T1 WHERE Flag='G'", " T1 WHERE Flag<>'G'"};
  return TimeCardDefaultQuery(tableName) + QLatin1String(kConditions[static_cast<int>(preset)]);
}

// The inner query runs for the car of each outer row. With a limit of 2 and laps 5, 7 and 9 at
// 62.1, 61.8 and 61.9, laps 7 and 9 remain.
QString TimeCardTopLapsQuery(const QString& tableName) {
  return TimeCardDefaultQuery(tableName) + QStringLiteral(" T1 WHERE Lap IN (SELECT Lap FROM ") + tableName +
         QStringLiteral(" T2 WHERE T1.Car=T2.Car ORDER BY LapTime LIMIT ") + kTopLapsParameter + u')';
}

// Blanks around the number are accepted; empty text, "0", "2.5" and "20001" give nothing.
std::optional<int> ParseTopLaps(const QString& text) {
  bool ok = false;
  const int laps = text.trimmed().toInt(&ok);
  if (!ok || laps < 1 || laps > kMostTopLaps) return std::nullopt;
  return laps;
}

std::unique_ptr<MemTable> RunTimeCardQuery(const QString& sql, const MemTable& card, const Database& session,
                                           const QVariantMap& parameters) {
  Database reader;
  // SQL table names ignore case, so this test does too. The copy holds just the card's table, so
  // one query cannot join it with session tables.
  if (sql.contains(card.TableName(), Qt::CaseInsensitive)) {
    reader.OpenReadOnlyImage(TableImage(card));
  } else {
    if (!session.IsOpen()) throw DatabaseError(QStringLiteral("no session database is open"), sql);
    // Opens a second connection to the session's file instead of using the caller's, which may be
    // able to write.
    reader.Open(session.FileName(), Database::OpenMode::kReadOnly);
  }
  return RunReadOnly(reader, sql, card, parameters);
}

}  // namespace tarvik
