/*
 * Reads a session's rows of one table into memory in one pass and hands them out car by car. Read
 * fills a flat array of cells, keeps each distinct text once, and notes every row's transponder
 * and number. RowsOf turns a car's number into row positions through that text pool, and LapRowsOf
 * and LastLapOf build on it. A KeptRow converts a cell only when it is asked for. Kept rows point
 * back into their TableRows, which must outlive them and stay where it is.
 */
#include "model/restore_table_rows.h"

#include <sqlite3.h>

#include <algorithm>
#include <memory>

namespace tarvik {

bool KeptRow::IsNull(int column) const { return rows_->At(row_, column).kind == TableRows::Kind::Null; }

int64_t KeptRow::ColumnInt64(int column) const {
  const TableRows::Cell& cell = rows_->At(row_, column);
  switch (cell.kind) {
    case TableRows::Kind::Integer:
      return cell.integer;
    case TableRows::Kind::Real:
      // The fraction is cut off, not rounded: 2.9 reads as 2.
      return static_cast<int64_t>(cell.real);
    case TableRows::Kind::Text:
      return rows_->texts_.at(cell.text).text().toLongLong();
    case TableRows::Kind::Null:
      break;
  }
  // A null reads as 0 here, so a caller that must tell the two apart asks IsNull first.
  return 0;
}

double KeptRow::ColumnDouble(int column) const {
  const TableRows::Cell& cell = rows_->At(row_, column);
  switch (cell.kind) {
    case TableRows::Kind::Integer:
      return static_cast<double>(cell.integer);
    case TableRows::Kind::Real:
      return cell.real;
    case TableRows::Kind::Text:
      return rows_->texts_.at(cell.text).text().toDouble();
    case TableRows::Kind::Null:
      break;
  }
  return 0;
}

QString KeptRow::ColumnText(int column) const {
  const TableRows::Cell& cell = rows_->At(row_, column);
  switch (cell.kind) {
    case TableRows::Kind::Integer:
      return QString::number(cell.integer);
    case TableRows::Kind::Real:
      return QString::number(cell.real, 'g', 15);
    case TableRows::Kind::Text:
      return rows_->texts_.at(cell.text);
    case TableRows::Kind::Null:
      break;
  }
  return {};
}

// A text cell returns its pooled entry; a number is first written out as text, and a null becomes
// an empty one.
TInternedText KeptRow::ColumnInterned(int column) const {
  const TableRows::Cell& cell = rows_->At(row_, column);
  return cell.kind == TableRows::Kind::Text ? rows_->texts_.at(cell.text) : TInternedText(ColumnText(column));
}

namespace {

// The text is fetched before its length, so that the byte count is that of the UTF-8 form. The
// view points into SQLite's memory and is good only until the next step.
std::string_view Utf8Column(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return {text, size_t(sqlite3_column_bytes(statement, column))};
}

// The message and code are the connection's latest, so this must run before another call on the
// handle replaces them.
[[noreturn]] void ThrowStatementError(sqlite3* db, const QString& sql) {
  throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(db)), sql, sqlite3_extended_errcode(db));
}

}  // namespace

// The search works on the borrowed bytes; only a new text is copied into a key, because the bytes
// are gone after the next step.
uint32_t TableRows::TextPlace(std::string_view utf8) {
  const auto known = textPlaces_.find(utf8);
  if (known != textPlaces_.end()) return known->second;
  const auto place = uint32_t(texts_.size());
  texts_.append(TInternedText(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))));
  textPlaces_.emplace(std::string(utf8), place);
  return place;
}

// The rows are stepped through SQLite's own interface: a long race's tables are millions of cells, and
// only the first sight of each distinct text makes a QString.
void TableRows::Read(Database& db, const QString& table, const QString& sql, const QString& sessionCode) {
  // Room for as many rows as the table ever had, so that the cells are never moved while they come.
  const qsizetype mostRows =
      db.QueryValue(QStringLiteral("SELECT max(IDX) FROM ") + Database::QuoteIdentifier(table)).toLongLong();
  // With a highest IDX of 1000 and 20 columns this reserves 20000 cells, even when the session
  // owns fewer rows.
  cells_.reserve(size_t(std::max<qsizetype>(0, mostRows)) * size_t(columns_));
  transponders_.reserve(mostRows);
  db.Settle();
  sqlite3* handle = db.Handle();
  const QByteArray text = sql.toUtf8();
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &prepared, nullptr) != SQLITE_OK)
    ThrowStatementError(handle, sql);
  // Finalizes the statement on every way out, a throw included.
  const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(prepared, &sqlite3_finalize);
  const QByteArray code = sessionCode.toUtf8();
  // SQLITE_STATIC means SQLite makes no copy, so the bytes in `code` must stay alive while the
  // statement is stepped.
  sqlite3_bind_text(prepared, 1, code.constData(), int(code.size()), SQLITE_STATIC);
  // The constructor's statement puts the car's number and transponder right after the selected
  // columns; changing that order there means changing it here.
  const int numberColumn = columns_;
  const int transponderColumn = columns_ + 1;
  int step = SQLITE_ROW;
  // `row` counts the rows kept, from 0, and is not the IDX; At finds a cell by it.
  for (qsizetype row = 0; (step = sqlite3_step(prepared)) == SQLITE_ROW; ++row) {
    for (int column = 0; column < columns_; ++column) {
      Cell& cell = cells_.emplace_back();
      switch (sqlite3_column_type(prepared, column)) {
        case SQLITE_INTEGER:
          cell.kind = Kind::Integer;
          cell.integer = sqlite3_column_int64(prepared, column);
          break;
        case SQLITE_FLOAT:
          cell.kind = Kind::Real;
          cell.real = sqlite3_column_double(prepared, column);
          break;
        case SQLITE_TEXT:
        case SQLITE_BLOB:
          cell.kind = Kind::Text;
          cell.text = TextPlace(Utf8Column(prepared, column));
          break;
        // A null adds its cell too, with the default kind, since At relies on exactly columns_
        // cells per row.
        default:
          break;
      }
    }
    // One entry per row, null or not, keeps this list in step with the row positions.
    transponders_.append(sqlite3_column_type(prepared, transponderColumn) == SQLITE_NULL
                             ? std::nullopt
                             : std::optional<int64_t>(sqlite3_column_int64(prepared, transponderColumn)));
    // A row without a number stays in the cells but belongs to no car.
    if (sqlite3_column_type(prepared, numberColumn) != SQLITE_NULL)
      rowsByNumber_[TextPlace(Utf8Column(prepared, numberColumn))].append(row);
  }
  // The loop ends at any result but a row; only SQLITE_DONE means the table was read to its end,
  // so an error throws rather than leaving a partial table.
  if (step != SQLITE_DONE) ThrowStatementError(handle, sql);
}

QList<qsizetype> TableRows::RowsOf(const TCompetitorInfo& car) const {
  const QByteArray number = QString(car.Number).toUtf8();
  const auto place = textPlaces_.find(std::string_view(number.constData(), size_t(number.size())));
  if (place == textPlaces_.end()) return {};
  QList<qsizetype> rows = rowsByNumber_.value(place->second);
  // A negative TransponderID applies no filter. Otherwise a row without a transponder is dropped
  // as well, as an empty optional never equals a number.
  if (car.TransponderID >= 0)
    rows.removeIf([&](qsizetype row) { return transponders_.at(row) != int64_t(car.TransponderID); });
  return rows;
}

KeptLapRows TableRows::LapRowsOf(const TCompetitorInfo& car, int lapColumn, int32_t first, int32_t last) const {
  std::vector<KeptLapRows::LapRow> order;
  for (const qsizetype row : RowsOf(car)) {
    const KeptRow kept(*this, row);
    if (kept.IsNull(lapColumn)) continue;
    const int64_t lap = kept.ColumnInt64(lapColumn);
    if (lap >= first && lap <= last) order.push_back({lap, row});
  }
  // KeptLapRows only moves forward, so it needs ascending laps. The stable sort keeps the written
  // order within a lap: rows 10, 11, 12 with laps 3, 2, 3 come out as 11, 10, 12.
  std::stable_sort(order.begin(), order.end(),
                   [](const KeptLapRows::LapRow& a, const KeptLapRows::LapRow& b) { return a.lap < b.lap; });
  return {*this, std::move(order)};
}

int64_t TableRows::LastLapOf(const TCompetitorInfo& car, int lapColumn) const {
  int64_t last = -1;
  for (const qsizetype row : RowsOf(car)) {
    const KeptRow kept(*this, row);
    // Null laps are passed over, as they would read as lap 0 and hide the -1.
    if (!kept.IsNull(lapColumn)) last = std::max(last, kept.ColumnInt64(lapColumn));
  }
  return last;
}

}  // namespace tarvik
