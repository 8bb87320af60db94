#pragma once
// The Database tab's tools on a session database file: one SQL text run as the user typed it, and the
// merge of another session file's rows into it. Neither needs a window.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

#include "platform/database.h"

namespace tarvik {

// What a custom SQL text gave.
struct CustomSqlResult {
  enum class Kind { Rows, Changed, Declined, Failed } kind = Kind::Failed;
  QStringList columns;
  QList<QVariantList> rows;
  QList<int64_t> rowIds;  // each row's row id, for the rows of a table (ReadTableRows)
  int64_t changes = 0;
  QString error;
};

// Runs one SQL statement on the database file. Whether it only reads is told by the prepared statement
// itself: a reading statement runs on a read-only connection and gives its rows; a writing statement
// runs only when `confirmWrite` agrees, on a connection of its own whose authorizer refuses ATTACH,
// DETACH, PRAGMA with a value and VACUUM. A text holding more than one statement is refused.
CustomSqlResult RunCustomSql(const QString& fileName, const QString& sql,
                             const std::function<bool()>& confirmWrite);

// The rows of one table of the database file, read-only, for the Tables page to show and edit: the
// table's columns, and apart from them each row's row id. A table without row ids (or a name the file
// has no table of) fails.
CustomSqlResult ReadTableRows(const QString& fileName, const QString& table);

// Stores one cell edited on the Tables page: `column` of the row with `rowId` takes `text` (an empty
// text stores NULL; the column's type affinity converts a number typed as text). The value is bound
// and the names are checked against the file's own tables and columns. The error, empty on success.
QString WriteTableCell(const QString& fileName, const QString& table, int64_t rowId, const QString& column,
                       const QString& text);

// The Tables page's navigator: a new row of the table with its columns' defaults, or the row with
// `rowId` deleted. The table name is checked against the file's own tables and the row id is bound.
// The new row's id, or the error.
struct InsertedRow {
  int64_t rowId = 0;
  QString error;
};
InsertedRow InsertTableRow(const QString& fileName, const QString& table);
// The error, empty on success.
QString DeleteTableRow(const QString& fileName, const QString& table, int64_t rowId);

// What a merge did: rows appended per table, tables of the source the target lacks.
struct MergeResult {
  QList<QPair<QString, int64_t>> appended;
  QStringList missingTables;
  QString error;  // empty when the merge was committed
};

// Appends every row of the source file's session tables to the same tables of `target`: only the
// session tables both files have, the columns both have but the key "IDX", names quoted, all in one
// transaction (nothing is merged when a row fails). The source's tables are listed through a read-only
// connection; the rows are copied by the engine (INSERT ... SELECT) from the source attached under a
// name of its own, its file name bound, so no value passes through SQL text.
MergeResult MergeSessionFile(Database& target, const QString& sourceFile);

}  // namespace tarvik
