#include "model/restore_table_rows.h"

#include <algorithm>

namespace tarvik {

bool KeptRow::IsNull(int column) const { return rows_->At(row_, column).kind == TableRows::Kind::Null; }

int64_t KeptRow::ColumnInt64(int column) const {
  const TableRows::Cell& cell = rows_->At(row_, column);
  switch (cell.kind) {
    case TableRows::Kind::Integer:
      return cell.integer;
    case TableRows::Kind::Real:
      return static_cast<int64_t>(cell.real);
    case TableRows::Kind::Text:
      return rows_->texts_.at(cell.text).text().toLongLong();
    case TableRows::Kind::Null:
      break;
  }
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

TInternedText KeptRow::ColumnInterned(int column) const {
  const TableRows::Cell& cell = rows_->At(row_, column);
  return cell.kind == TableRows::Kind::Text ? rows_->texts_.at(cell.text) : TInternedText(ColumnText(column));
}

void TableRows::Read(Database& db, const QString& table, const QString& sql, const QString& sessionCode) {
  // Room for as many rows as the table ever had, so that the cells are never moved while they come.
  const qsizetype mostRows =
      db.QueryValue(QStringLiteral("SELECT max(IDX) FROM ") + Database::QuoteIdentifier(table)).toLongLong();
  cells_.reserve(size_t(std::max<qsizetype>(0, mostRows)) * size_t(columns_));
  transponders_.reserve(mostRows);
  Statement statement = db.Prepare(sql);
  statement.BindText(1, sessionCode);
  const int numberColumn = columns_;
  const int transponderColumn = columns_ + 1;
  // Texts repeat (statuses, names, car numbers): each distinct one is pooled once per table.
  QHash<QString, uint32_t> textIndex;
  for (qsizetype row = 0; statement.Step(); ++row) {
    for (int column = 0; column < columns_; ++column) {
      Cell cell;
      const QVariant value = statement.Column(column);
      switch (value.typeId()) {
        case QMetaType::LongLong:
          cell.kind = Kind::Integer;
          cell.integer = value.toLongLong();
          break;
        case QMetaType::Double:
          cell.kind = Kind::Real;
          cell.real = value.toDouble();
          break;
        case QMetaType::QString:
        case QMetaType::QByteArray: {
          cell.kind = Kind::Text;
          const QString text = value.toString();
          const auto known = textIndex.constFind(text);
          if (known != textIndex.constEnd()) {
            cell.text = *known;
          } else {
            cell.text = uint32_t(texts_.size());
            texts_.append(TInternedText(text));
            textIndex.insert(text, cell.text);
          }
          break;
        }
        default:
          break;
      }
      cells_.push_back(cell);
    }
    transponders_.append(statement.IsNull(transponderColumn)
                             ? std::nullopt
                             : std::optional<int64_t>(statement.ColumnInt64(transponderColumn)));
    if (!statement.IsNull(numberColumn)) rowsByNumber_[statement.ColumnText(numberColumn)].append(row);
  }
}

QList<qsizetype> TableRows::RowsOf(const TCompetitorInfo& car) const {
  QList<qsizetype> rows = rowsByNumber_.value(car.Number);
  if (car.TransponderID >= 0)
    rows.removeIf([&](qsizetype row) { return transponders_.at(row) != int64_t(car.TransponderID); });
  return rows;
}

KeptLapRows TableRows::LapRowsOf(const TCompetitorInfo& car, int lapColumn) const {
  QList<qsizetype> rows = RowsOf(car);
  rows.removeIf([&](qsizetype row) {
    const KeptRow kept(*this, row);
    return kept.IsNull(lapColumn) || kept.ColumnInt64(lapColumn) < 0;
  });
  std::stable_sort(rows.begin(), rows.end(), [&](qsizetype a, qsizetype b) {
    return KeptRow(*this, a).ColumnInt64(lapColumn) < KeptRow(*this, b).ColumnInt64(lapColumn);
  });
  return {*this, std::move(rows), lapColumn};
}

}  // namespace tarvik
