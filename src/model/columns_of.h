#pragma once
// The fixed columns of one row shape of a session table: the statements over them (made once, taken
// from the database's statement cache) and each column's text width, for writers that bind typed
// values in column order.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <variant>
#include <vector>

#include "model/row_text.h"
#include "platform/database.h"

namespace tarvik {

// The width a text written into `column` of `table` is cut to; 0 when it is kept whole.
int ColumnWidth(const QString& table, const QString& column);

class ColumnsOf {
 public:
  // `rowKey`: columns (among `columns`) that hold the values a row to update was found by; an update
  // leaves them as they are, so that SQLite does not rewrite the index entries over them. `read`:
  // columns FirstRow reads after the row id.
  ColumnsOf(const QString& table, const QStringList& columns, const QStringList& rowKey = {},
            const QStringList& read = {});

  int Count() const { return int(widths_.size()); }
  // Binds ?1..?n in column order.
  Statement Insert(Database& db) const { return db.Prepare(insert_); }
  // Binds ?1..?n in column order and the row's id as ?n+1 (the row key's values are bound, not written).
  Statement Update(Database& db) const { return db.Prepare(update_); }
  // The first row (in row order) whose columns equal ?1..?n, a null matching null: its row id, then
  // the columns to read.
  Statement FirstRow(Database& db) const { return db.Prepare(firstRow_); }

  // Binds the text of column `index` (1-based), cut to the column's width.
  void Text(Statement& statement, int index, const QString& value) const;
  void Text(Statement& statement, int index, const RowText& value) const;
  // Binds ?1..?n in column order (a missing value as NULL), texts cut to their column's width.
  void Values(Statement& statement, const QVariantList& values) const;

 private:
  CachedSql insert_;
  CachedSql update_;
  CachedSql firstRow_;
  std::vector<int> widths_;
};

// Binds typed values to a statement over a ColumnsOf, one column after the other from ?1.
class ColumnBinder {
 public:
  ColumnBinder(const ColumnsOf& columns, Statement& statement) : columns_(columns), statement_(statement) {}
  ColumnBinder& Text(const QString& value) {
    columns_.Text(statement_, next_++, value);
    return *this;
  }
  ColumnBinder& Text(const RowText& value) {
    columns_.Text(statement_, next_++, value);
    return *this;
  }
  ColumnBinder& Int(int64_t value) {
    statement_.BindInt64(next_++, value);
    return *this;
  }
  ColumnBinder& Real(double value) {
    statement_.BindDouble(next_++, value);
    return *this;
  }
  // The index of the next parameter (the row id's of an update once every column is bound).
  int Next() const { return next_; }

 private:
  const ColumnsOf& columns_;
  Statement& statement_;
  int next_ = 1;
};

// A row's values taken now, in column order as a ColumnBinder takes them, and bound later (on the
// database's writing thread) to a statement over the same columns. Its texts are RowTexts: the row
// holds short ones itself.
class CapturedRow {
 public:
  CapturedRow& Text(const QString& value) {
    values_.emplace_back(value);
    return *this;
  }
  CapturedRow& Int(int64_t value) {
    values_.emplace_back(value);
    return *this;
  }
  CapturedRow& Real(double value) {
    values_.emplace_back(value);
    return *this;
  }
  // Binds every value taken, in their order.
  void BindTo(ColumnBinder& binder) const;

 private:
  std::vector<std::variant<RowText, int64_t, double>> values_;
};

}  // namespace tarvik
