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
#include <string>
#include <string_view>
#include <unordered_map>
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

// A car's rows of one lap after another, each lap's rows in the order they were written.
class KeptLapRows {
 public:
  struct LapRow {
    int64_t lap;
    qsizetype row;
  };
  KeptLapRows(const TableRows& rows, std::vector<LapRow> order) : rows_(&rows), order_(std::move(order)) {}

  // Moves past the rows of earlier laps; true while the current row belongs to `lap`.
  bool OnLap(int32_t lap) {
    while (at_ < order_.size() && order_[at_].lap < lap) ++at_;
    return at_ < order_.size() && order_[at_].lap == lap;
  }
  void Next() { ++at_; }
  KeptRow Row() const { return {*rows_, order_[at_].row}; }

 private:
  const TableRows* rows_;
  std::vector<LapRow> order_;  // by lap, then as written
  size_t at_ = 0;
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
  // The car's rows with a lap from `first` to `last`, lap by lap, each lap's rows in the order they were
  // written.
  KeptLapRows LapRowsOf(const TCompetitorInfo& car, int lapColumn, int32_t first, int32_t last) const;
  // The highest lap of the car's rows, -1 when none has one.
  int64_t LastLapOf(const TCompetitorInfo& car, int lapColumn) const;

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

  // Texts found by their UTF-8 bytes as SQLite hands them over, without a QString made for each.
  struct Utf8Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  void Read(Database& db, const QString& table, const QString& sql, const QString& sessionCode);
  // The place in texts_ of a text, pooled at its first sight.
  uint32_t TextPlace(std::string_view utf8);
  const Cell& At(qsizetype row, int column) const { return cells_[size_t(row * columns_ + column)]; }

  int columns_;
  std::vector<Cell> cells_;     // row by row, columns_ cells each
  QList<TInternedText> texts_;  // the texts of the cells and the car numbers, each once
  std::unordered_map<std::string, uint32_t, Utf8Hash, std::equal_to<>> textPlaces_;
  QList<std::optional<int64_t>> transponders_;      // by row; none when NULL
  QHash<uint32_t, QList<qsizetype>> rowsByNumber_;  // each number's rows in IDX order, by its place
};

}  // namespace tarvik
