#pragma once
// One table of the session database read for a restore in a single pass: every row of the restored
// session in the order the rows were written (the table's own key order, no index and no look-up per
// row), kept in memory with its car's number and transponder. Each car's rows are then walked as a
// query limited to that car would give them (CarRowsCondition), in the order written or lap by lap.
// A long race's tables thus cost one sequential read each, where a query per car sought every row
// through an index.
#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/competitor_records.h"
#include "model/interned_text.h"
#include "model/restore_rows.h"

namespace tarvik {

class TableRows;

// One kept row, read as a statement's current row is (restore_rows.h's ReadColumn takes either). A
// value is converted as SQLite converts it for the type asked.
class KeptRow {
 public:
  KeptRow(const TableRows& rows, qsizetype row) : rows_(&rows), row_(row) {}
  bool IsNull(int column) const;
  int64_t ColumnInt64(int column) const;
  double ColumnDouble(int column) const;
  QString ColumnText(int column) const;
  // The text pooled already: no look-up in the pool.
  TInternedText ColumnInterned(int column) const;

 private:
  const TableRows* rows_;
  qsizetype row_;
};

inline bool ReadColumn(const KeptRow& row, int column, TInternedText& target) {
  if (row.IsNull(column)) return false;
  target = row.ColumnInterned(column);
  return true;
}

// A car's rows of one lap after another, as LapRows walks a statement ordered by lap.
class KeptLapRows {
 public:
  KeptLapRows(const TableRows& rows, QList<qsizetype> order, int lapColumn)
      : rows_(&rows), order_(std::move(order)), lapColumn_(lapColumn) {}

  // Moves past the rows of earlier laps; true while the current row belongs to `lap`.
  bool OnLap(int32_t lap) {
    while (at_ < order_.size() && RowLap() < lap) ++at_;
    return at_ < order_.size() && RowLap() == lap;
  }
  void Next() { ++at_; }
  KeptRow Row() const { return {*rows_, order_.at(at_)}; }

 private:
  int64_t RowLap() const { return Row().ColumnInt64(lapColumn_); }
  const TableRows* rows_;
  QList<qsizetype> order_;
  int lapColumn_;
  qsizetype at_ = 0;
};

class TableRows {
 public:
  // Reads `columns` of every row of `table` whose SessionCode is `sessionCode`, in IDX order.
  template <std::size_t N>
  TableRows(Database& db, const QString& table, const SelectedColumn (&columns)[N], const QString& sessionCode)
      : columns_(int(N)) {
    Read(db, table,
         QStringLiteral("SELECT ") + SelectList(db, table, columns).join(u',') +
             QStringLiteral(",\"Number\",\"TransponderID\" FROM ") + Database::QuoteIdentifier(table) +
             QStringLiteral(" NOT INDEXED WHERE SessionCode = ?1 ORDER BY IDX"),
         sessionCode);
  }

  // The rows of the car (its number, and its transponder when known) in the order they were written.
  QList<qsizetype> RowsOf(const TCompetitorInfo& car) const;
  // The car's rows with a lap of 0 or more, lap by lap, each lap's rows in the order they were written.
  KeptLapRows LapRowsOf(const TCompetitorInfo& car, int lapColumn) const;

 private:
  friend class KeptRow;
  enum class Kind : uint8_t { Null, Integer, Real, Text };
  // Packed: a long race's tables are millions of cells, each written once and read once or twice.
  struct [[gnu::packed]] Cell {
    Kind kind = Kind::Null;
    union {
      int64_t integer;
      double real;
      uint32_t text;  // index into texts_
    };
  };

  void Read(Database& db, const QString& table, const QString& sql, const QString& sessionCode);
  const Cell& At(qsizetype row, int column) const { return cells_[size_t(row * columns_ + column)]; }

  int columns_;
  std::vector<Cell> cells_;             // row by row, columns_ cells each
  QList<TInternedText> texts_;          // the texts of the cells
  QList<std::optional<int64_t>> transponders_;     // by row; none when NULL
  QHash<QString, QList<qsizetype>> rowsByNumber_;  // each number's rows in IDX order
};

}  // namespace tarvik
