#include "common/table_utilities.h"

#include <QFileInfo>

#include "platform/database.h"
#include "platform/mem_table.h"

namespace tarvik {
namespace {

MemIndexField SortField(const QString& text) {
  const QString desc = QStringLiteral(" DESC");
  const qsizetype at = text.indexOf(desc);  // case-sensitive, as the sort texts are written
  if (at < 0) return {text, false, true};
  QString name = text;
  name.remove(at, desc.size());
  return {name, true, true};
}

// Takes the next field off a delimited text, as the program's token reader does: a field that
// begins with a double quote runs to the quote that precedes the delimiter.
QString NextField(const QString& delimiter, QString& text) {
  QString delim = delimiter;
  if (!text.isEmpty() && text.front() == u'"') {
    delim = u'"' + delimiter;
    text.remove(0, 1);
  }
  const qsizetype at = text.indexOf(delim);
  QString result;
  if (at >= 0) {
    result = text.left(at);
    text.remove(0, at + delim.size());
    return result;
  }
  const bool quoted = delim.size() > 1 && delim.front() == u'"';
  result = quoted && !text.isEmpty() && text.back() == u'"' ? text.chopped(1) : text;
  text.clear();
  return result;
}

}  // namespace

QString SetTableSortIndex(const QString& firstField, const QString& secondField, MemTable& table) {
  QList<MemIndexField> fields{SortField(firstField)};
  if (!secondField.isEmpty()) fields.append(SortField(secondField));
  return table.FindOrCreateIndex(fields);
}

void CopyDatabase(const QString& fileName, Database& source) {
  if (!source.IsOpen()) throw DatabaseError(QStringLiteral("CopyDatabase: the source database is not open"));
  if (source.TransactionDepth() > 0)
    throw DatabaseError(QStringLiteral("CopyDatabase: the source database has an open transaction"));
  const QFileInfo target(fileName);
  if (target.exists() && target.canonicalFilePath() == QFileInfo(source.FileName()).canonicalFilePath())
    throw DatabaseError(QStringLiteral("CopyDatabase: %1 is the source database itself").arg(fileName));

  // Structure first, through a connection of the destination's own: each table's and index's
  // definition exactly as the source holds it.
  const QStringList tables = source.TableNames();
  {
    Database destination;
    destination.Open(fileName);
    Transaction transaction(destination);
    for (const QString& table : tables) {
      Statement schema =
          source.Prepare(QStringLiteral("SELECT sql FROM sqlite_schema WHERE tbl_name = ?1 AND type IN "
                                        "('table', 'index') AND sql IS NOT NULL "
                                        "ORDER BY type = 'index', rowid"));
      schema.BindText(1, table);
      while (schema.Step()) destination.Prepare(schema.ColumnText(0)).Execute();
    }
    transaction.Commit();
  }

  // Rows: the destination attached to the source's connection, so that one statement per table
  // copies every value exactly as stored.
  const QString alias = QStringLiteral("tarvik_copy");
  source.Execute(QStringLiteral("ATTACH DATABASE ?1 AS ") + alias, {fileName});
  try {
    Transaction transaction(source);
    for (const QString& table : tables) {
      const QString quoted = Database::QuoteIdentifier(table);
      source.Execute(QStringLiteral("INSERT INTO %1.%2 SELECT * FROM main.%2").arg(alias, quoted));
    }
    transaction.Commit();
  } catch (...) {
    try {
      source.Execute(QStringLiteral("DETACH DATABASE ") + alias);
    } catch (const DatabaseError&) {
      // The copy's own error is the one to report.
    }
    throw;
  }
  source.Execute(QStringLiteral("DETACH DATABASE ") + alias);
}

QList<DialogFileType> SetDialogFileTypes(const QString& filter) {
  QList<DialogFileType> types;
  QString rest = filter;
  while (!rest.isEmpty()) {
    DialogFileType type;
    type.displayName = NextField(QStringLiteral("|"), rest);
    type.fileMask = NextField(QStringLiteral("|"), rest);
    types.append(type);
  }
  return types;
}

}  // namespace tarvik
