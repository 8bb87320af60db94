/*
 * Runs one SQL text, edits single table rows and merges session files, all on SQLite session
 * databases. Every entry point except the merge opens its own connection to the named file for the
 * length of the call: read-only for reading, a separate one for writing. The merge works on the
 * caller's open connection and attaches the source to it. A DatabaseError raised on the way is
 * caught in the entry point and comes back as error text in the result.
 */
#include "setup/database_tools.h"

#include <sqlite3.h>

#include <QScopeGuard>

#include "model/session_schema.h"

namespace tarvik {

namespace {

// Refuses what would reach beyond the session file or rewrite its settings: ATTACH, DETACH and a
// PRAGMA given a value.
int RefuseOutsideActions(void*, int action, const char*, const char* pragmaValue, const char*, const char*) {
  if (action == SQLITE_ATTACH || action == SQLITE_DETACH) return SQLITE_DENY;
  if (action == SQLITE_PRAGMA && pragmaValue != nullptr) return SQLITE_DENY;
  return SQLITE_OK;
}

// SQLite compiles only the first statement and points the tail at what follows it: "SELECT 1; "
// leaves blanks and counts as one statement, "SELECT 1; SELECT 2" leaves " SELECT 2" and counts as
// two. The tail points into the UTF-8 buffer, which must therefore outlive it.
bool HasSecondStatement(Database& db, const QString& sql) {
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  // A text that does not compile is not reported here; the caller's own Prepare of the same text
  // raises the error with its message.
  if (sqlite3_prepare_v2(db.Handle(), text.constData(), int(text.size()), &stmt, &tail) != SQLITE_OK)
    return false;
  sqlite3_finalize(stmt);
  return tail && !QByteArray(tail).trimmed().isEmpty();
}

// The kind keeps its default, Failed.
CustomSqlResult Failure(const QString& error) {
  CustomSqlResult result;
  result.error = error;
  return result;
}

// The column names are taken before the first step, so a query that finds no rows still gives its
// headings.
CustomSqlResult ReadRows(Statement& statement) {
  CustomSqlResult result;
  result.kind = CustomSqlResult::Kind::Rows;
  for (int c = 0; c < statement.ColumnCount(); ++c) result.columns << statement.ColumnName(c);
  while (statement.Step()) {
    QVariantList row;
    row.reserve(result.columns.size());
    for (int c = 0; c < result.columns.size(); ++c) row << statement.Column(c);
    result.rows << row;
  }
  return result;
}

CustomSqlResult Write(const QString& fileName, const QString& sql) {
  Database db;
  db.Open(fileName, Database::OpenMode::kOpenExisting);
  // The authorizer and the limit must be in place before Prepare, because the statement is checked
  // while it is compiled.
  sqlite3_set_authorizer(db.Handle(), RefuseOutsideActions, nullptr);
  // VACUUM, and VACUUM INTO a file of the statement's choosing, attach a database of their own: with no
  // database to attach they fail.
  sqlite3_limit(db.Handle(), SQLITE_LIMIT_ATTACHED, 0);
  Statement statement = db.Prepare(sql);
  statement.Execute();
  CustomSqlResult result;
  result.kind = CustomSqlResult::Kind::Changed;
  result.changes = db.Changes();
  return result;
}

}  // namespace

CustomSqlResult RunCustomSql(const QString& fileName, const QString& sql,
                             const std::function<bool()>& confirmWrite) {
  try {
    Database reader;
    reader.Open(fileName, Database::OpenMode::kReadOnly);
    if (HasSecondStatement(reader, sql))
      return Failure(QStringLiteral("Only one statement can be run at a time."));
    // A writing statement also compiles on a read-only connection and would fail only when
    // stepped, so its kind can be asked here without touching the file.
    Statement statement = reader.Prepare(sql);
    if (statement.IsReadOnly()) return ReadRows(statement);
    // The statement is released before its connection is closed, and both before the question is
    // asked, so the reader holds nothing while the user decides or the writer runs.
    statement = Statement();
    reader.Close();
    // A missing callback counts as a refusal.
    if (!confirmWrite || !confirmWrite()) {
      CustomSqlResult declined;
      declined.kind = CustomSqlResult::Kind::Declined;
      return declined;
    }
    return Write(fileName, sql);
  } catch (const DatabaseError& error) {
    return Failure(error.Message());
  }
}

CustomSqlResult ReadTableRows(const QString& fileName, const QString& table) {
  try {
    Database reader;
    reader.Open(fileName, Database::OpenMode::kReadOnly);
    if (!reader.HasTable(table)) return Failure("There is no table " + table + ".");
    Statement statement = reader.Prepare("SELECT _rowid_, * FROM " + Database::QuoteIdentifier(table));
    CustomSqlResult result = ReadRows(statement);
    // The row id leaves the columns: where the table names its key as the row id the engine gives both
    // the key's name.
    result.columns.removeFirst();
    // Taking the first value off each row keeps the two lists parallel: a row read as 7, "A"
    // becomes the row "A" with 7 at the same index of rowIds.
    for (QVariantList& row : result.rows) result.rowIds << row.takeFirst().toLongLong();
    return result;
  } catch (const DatabaseError& error) {
    return Failure(error.Message());
  }
}

QString WriteTableCell(const QString& fileName, const QString& table, int64_t rowId, const QString& column,
                       const QString& text) {
  try {
    Database db;
    db.Open(fileName, Database::OpenMode::kOpenExisting);
    // Names cannot be bound as parameters, so they go into the SQL text, quoted, and only after
    // the file is found to have them.
    if (!db.HasTable(table) || !db.ColumnNames(table).contains(column, Qt::CaseInsensitive))
      return "There is no column " + column + " in table " + table + ".";
    Statement update = db.Prepare("UPDATE " + Database::QuoteIdentifier(table) + " SET " +
                                  Database::QuoteIdentifier(column) + " = ?1 WHERE _rowid_ = ?2");
    if (text.isEmpty())
      update.BindNull(1);
    else
      update.BindText(1, text);
    update.BindInt64(2, rowId);
    update.Execute();
    // A row id matches at most one row, so a count other than 1 means the row was gone, for
    // example deleted after the page was read.
    return db.Changes() == 1 ? QString() : QStringLiteral("The row is no longer in the table.");
  } catch (const DatabaseError& error) {
    return error.Message();
  }
}

InsertedRow InsertTableRow(const QString& fileName, const QString& table) {
  InsertedRow inserted;
  try {
    Database db;
    db.Open(fileName, Database::OpenMode::kOpenExisting);
    if (!db.HasTable(table)) {
      inserted.error = "There is no table " + table + ".";
      return inserted;
    }
    // A column that must not be null and has no default makes the insert fail, which ends in the
    // error text. The new id has to be asked on this same connection, as SQLite keeps the last
    // insert id per connection.
    db.Prepare("INSERT INTO " + Database::QuoteIdentifier(table) + " DEFAULT VALUES").Execute();
    inserted.rowId = db.LastInsertRowId();
  } catch (const DatabaseError& error) {
    inserted.error = error.Message();
  }
  return inserted;
}

QString DeleteTableRow(const QString& fileName, const QString& table, int64_t rowId) {
  try {
    Database db;
    db.Open(fileName, Database::OpenMode::kOpenExisting);
    if (!db.HasTable(table)) return "There is no table " + table + ".";
    Statement remove = db.Prepare("DELETE FROM " + Database::QuoteIdentifier(table) + " WHERE _rowid_ = ?1");
    remove.BindInt64(1, rowId);
    remove.Execute();
    return db.Changes() == 1 ? QString() : QStringLiteral("The row is no longer in the table.");
  } catch (const DatabaseError& error) {
    return error.Message();
  }
}

MergeResult MergeSessionFile(Database& target, const QString& sourceFile) {
  MergeResult result;
  try {
    // The tables and columns to copy, read through a read-only connection to the source.
    QList<QPair<QString, QString>> copies;  // table, quoted column list
    {
      // The block closes the read-only connection before the same file is attached to the target.
      Database source;
      source.Open(sourceFile, Database::OpenMode::kReadOnly);
      for (const QString& table : source.TableNames()) {
        // Weather is left out even when both files have it, and is then listed with the missing
        // tables.
        if (!FindTableDef(table) || table.compare(QLatin1String("Weather"), Qt::CaseInsensitive) == 0 ||
            !target.HasTable(table)) {
          result.missingTables << table;
          continue;
        }
        const QStringList targetColumns = target.ColumnNames(table);
        QStringList columns;
        for (const QString& column : source.ColumnNames(table)) {
          // Without the key the target numbers the new rows itself, where copied keys could
          // collide with its own. Source columns IDX, Car, Lap against target columns IDX, Car
          // leave just Car to copy.
          if (column.compare(QLatin1String("IDX"), Qt::CaseInsensitive) != 0 &&
              targetColumns.contains(column, Qt::CaseInsensitive))
            columns << Database::QuoteIdentifier(column);
        }
        // A table with no other column in common is skipped and appears in neither list.
        if (!columns.isEmpty()) copies << qMakePair(table, columns.join(u','));
      }
    }
    // The rows are copied by the database engine itself, from the source attached under a name of its
    // own (its file name bound, never spliced into the text), in one transaction.
    Statement attach = target.Prepare(QStringLiteral("ATTACH DATABASE ?1 AS merge_source"));
    attach.BindText(1, sourceFile);
    attach.Execute();
    // Declared before the transaction, the guard runs after the transaction has ended, which
    // matters because SQLite refuses to detach a database inside one. The error is swallowed
    // because the guard may run while another exception unwinds, and a second one would end the
    // program.
    const auto detach = qScopeGuard([&target] {
      try {
        target.Prepare(QStringLiteral("DETACH DATABASE merge_source")).Execute();
      } catch (const DatabaseError&) {
      }
    });
    Transaction transaction(target);
    for (const auto& [table, list] : copies) {
      const QString name = Database::QuoteIdentifier(table);
      target
          .Prepare("INSERT INTO main." + name + " (" + list + ") SELECT " + list + " FROM merge_source." +
                   name)
          .Execute();
      // The count is read straight after its own insert, before the next table's replaces it.
      result.appended << qMakePair(table, target.Changes());
    }
    transaction.Commit();
  } catch (const DatabaseError& error) {
    // The counts gathered so far belong to a transaction that was not committed, so they are
    // dropped; the list of missing tables stays.
    result.appended.clear();
    result.error = error.Message();
  }
  return result;
}

}  // namespace tarvik
