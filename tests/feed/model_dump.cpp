/*
 * Turns the model globals and the session database into text lines, gathered in lines_ in a fixed
 * order. Globals expands the model's own macro tables, and the tables of an open database follow.
 * The scalar Write overloads leave out empty, zero and false values, which keeps a picture short.
 */
#include "model_dump.h"

#include "model/session_database.h"
#include "platform/database.h"

namespace tarvik {

QStringList ModelDump::Take() {
  ModelDump dump;
  dump.Globals();
  if (SessionDatabase.IsOpen()) dump.DatabaseTables();
  return dump.lines_;
}

void ModelDump::Globals() {
// The macro tables call this once per global. Only the name and the value are used, so a global
// added to one of those tables is pictured without a change here.
#define TARVIK_DUMP_GLOBAL(Type, Name, ...) Write(QStringLiteral(#Name), Name);
  TARVIK_MODEL_LIVE_TABLES(TARVIK_DUMP_GLOBAL)
  TARVIK_MODEL_SETTINGS(TARVIK_DUMP_GLOBAL)
#undef TARVIK_DUMP_GLOBAL
}

// Every table in row id order, one line per row: the table's name and each column's value.
void ModelDump::DatabaseTables() {
  for (const QString& table : SessionDatabase.TableNames()) {
    const QStringList columns = SessionDatabase.ColumnNames(table);
    lines_.append(table + QStringLiteral(": ") + columns.join(u'|'));
    Query rows(SessionDatabase);
    // Without an explicit order SQL may return rows in any sequence, and equal databases could
    // then give different pictures.
    rows.SetSql(QStringLiteral("SELECT * FROM ") + Database::QuoteIdentifier(table) +
                QStringLiteral(" ORDER BY rowid"));
    for (rows.Open(); !rows.Eof(); rows.Next()) {
      QStringList values;
      for (int i = 0; i < columns.size(); ++i) {
        const QVariant value = rows.Field(i);
        // Seventeen digits keep any two different doubles apart, and the word NULL separates a
        // missing value from an empty text.
        values.append(value.isNull()                        ? QStringLiteral("NULL")
                      : value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 17)
                                                            : value.toString());
      }
      lines_.append(table + QStringLiteral("> ") + values.join(u'|'));
    }
  }
}

void ModelDump::Write(const QString& path, const QString& value) {
  if (!value.isEmpty()) lines_.append(path + u'=' + value);
}

void ModelDump::Write(const QString& path, bool value) {
  if (value) lines_.append(path + QStringLiteral("=true"));
}

void ModelDump::Write(const QString& path, int32_t value) {
  if (value != 0) lines_.append(path + u'=' + QString::number(value));
}

void ModelDump::Write(const QString& path, uint32_t value) {
  if (value != 0) lines_.append(path + u'=' + QString::number(value));
}

void ModelDump::Write(const QString& path, int64_t value) {
  if (value != 0) lines_.append(path + u'=' + QString::number(value));
}

void ModelDump::Write(const QString& path, uint64_t value) {
  if (value != 0) lines_.append(path + u'=' + QString::number(value));
}

void ModelDump::Write(const QString& path, double value) {
  if (value != 0) lines_.append(path + u'=' + QString::number(value, 'g', 17));
}

// Hex keeps bytes such as line ends from breaking the one-line form.
void ModelDump::Write(const QString& path, const QByteArray& value) {
  if (!value.isEmpty()) lines_.append(path + u'=' + QString::fromLatin1(value.toHex()));
}

void ModelDump::Write(const QString& path, const QVariant& value) {
  if (value.isValid()) lines_.append(path + u'=' + value.toString());
}

}  // namespace tarvik
