#pragma once
// Reading rows of the session database back into the model: a null column leaves its target as it
// is, and a column that an older or newer layout may lack is selected as NULL when the table has no
// such column, so every column keeps its place in the row and is read by position.
#include <QString>
#include <QStringList>
#include <cstdint>

#include "model/gap_text.h"
#include "model/interned_text.h"
#include "platform/database.h"

namespace tarvik {

struct SelectedColumn {
  const char* Name;
  bool Optional = false;
};

// The columns as a select list: a column the table lacks (only an optional one may) as NULL.
template <std::size_t N>
QStringList SelectList(Database& db, const QString& table, const SelectedColumn (&columns)[N]) {
  QStringList list;
  for (const SelectedColumn& column : columns) {
    const QString name = QString::fromLatin1(column.Name);
    const bool present = !column.Optional || db.HasColumn(table, name);
    list.append(present ? Database::QuoteIdentifier(name) : QStringLiteral("NULL"));
  }
  return list;
}

// "SELECT <columns> FROM <table> " + tail (the WHERE and ORDER BY clauses, with bound parameters).
// A required column the table lacks makes the statement fail when it is prepared.
template <std::size_t N>
QString SelectSql(Database& db, const QString& table, const SelectedColumn (&columns)[N],
                  const QString& tail) {
  return QStringLiteral("SELECT ") + SelectList(db, table, columns).join(u',') + QStringLiteral(" FROM ") +
         Database::QuoteIdentifier(table) + u' ' + tail;
}

// The statement that selects the columns of the table's row with that row id (IDX), ready to Step.
template <std::size_t N>
Statement SelectRowById(Database& db, const QString& table, const SelectedColumn (&columns)[N],
                        int64_t rowId) {
  Statement row = db.Prepare(SelectSql(db, table, columns, QStringLiteral("WHERE IDX = ?1")));
  row.BindInt64(1, rowId);
  return row;
}

// Sets the target from the column when the column holds a value; returns whether it did. The row is a
// statement's current row or a row kept in memory (restore_table_rows.h).
template <typename Row>
bool ReadColumn(const Row& row, int column, int32_t& target) {
  if (row.IsNull(column)) return false;
  target = static_cast<int32_t>(row.ColumnInt64(column));
  return true;
}
template <typename Row>
bool ReadColumn(const Row& row, int column, int64_t& target) {
  if (row.IsNull(column)) return false;
  target = row.ColumnInt64(column);
  return true;
}
template <typename Row>
bool ReadColumn(const Row& row, int column, double& target) {
  if (row.IsNull(column)) return false;
  target = row.ColumnDouble(column);
  return true;
}
template <typename Row, TextField Text>
bool ReadColumn(const Row& row, int column, Text& target) {
  if (row.IsNull(column)) return false;
  target = row.ColumnText(column);
  return true;
}

// A gap column pair (laps behind, time) as the text the completed lap gave (LapLeaderGapText with
// `toLeader`, else LapPrecedingGapText): a time of 0 is the feed's "0", no gap. Laps count only with
// `lapsCount`. Returns false, leaving the text, when the time column is null and no laps count.
template <typename Row, TextField Text>
bool ReadGapText(const Row& row, int lapsColumn, int timeColumn, bool toLeader, bool lapsCount, Text& text) {
  int32_t laps = 0;
  if (lapsCount) ReadColumn(row, lapsColumn, laps);
  int32_t time = 0;
  if (!ReadColumn(row, timeColumn, time) && laps < 1) return false;
  text = toLeader ? LapLeaderGapText(laps, time == 0, time) : LapPrecedingGapText(laps, time == 0, time);
  return true;
}

}  // namespace tarvik
