/*
 * Serves the analysis passes: a caller walks the rows ReadSessionRows copied out, carries the last
 * known time of day into GapOnTrack, and hands the result, through GapValue, to a RowUpdate that
 * rewrites the row.
 */
#include "exchange/reportimport/import_rows.h"

#include "common/rounding.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"

namespace tarvik {

QList<QVariantList> ReadSessionRows(const QString& sql, const QVariantList& params) {
  Query query(SessionDatabase);
  query.SetSql(sql);
  for (int i = 0; i < params.size(); ++i) query.Bind(i + 1, params.at(i));
  QList<QVariantList> rows;
  for (query.Open(); !query.Eof(); query.Next()) {
    QVariantList row;
    for (int c = 0; c < query.FieldCount(); ++c) row.append(query.Field(c));
    rows.append(row);
  }
  return rows;
}

qsizetype ProgressStep(qsizetype rows) {
  // 1000 rows give 10; no rows give 0, raised to 1 because callers divide by the step.
  return std::max<qsizetype>(1, Round(static_cast<double>(rows) / 100.0));
}

std::optional<int64_t> GapOnTrack(const QVariant& timeOfDay, const std::optional<int64_t>& previous) {
  // Times 5000, null, 8000 give none, none and 3000, as callers keep the last known time.
  if (timeOfDay.isNull() || !previous) return std::nullopt;
  return timeOfDay.toLongLong() - *previous;
}

QVariant GapValue(const std::optional<int64_t>& gap) { return gap ? QVariant(qint64(*gap)) : QVariant(); }

RowUpdate::RowUpdate(const QString& table, const QStringList& columns) : table_(table), columns_(columns) {
  QStringList sets;
  // Two columns take ?1 and ?2, which leaves ?3 for the row id.
  for (int i = 0; i < columns.size(); ++i)
    sets.append(Database::QuoteIdentifier(columns.at(i)) + QStringLiteral("=?") + QString::number(i + 1));
  statement_ = SessionDatabase.Prepare(QStringLiteral("UPDATE %1 SET %2 WHERE IDX=?%3")
                                           .arg(Database::QuoteIdentifier(table), sets.join(u','))
                                           .arg(columns.size() + 1));
}

void RowUpdate::Run(int64_t id, const QVariantList& values) {
  // With fewer values than columns, value(i) yields an invalid QVariant where at(i) would assert.
  for (int i = 0; i < columns_.size(); ++i)
    statement_.Bind(i + 1, FitToColumn(table_, columns_.at(i), values.value(i)));
  statement_.BindInt64(static_cast<int>(columns_.size()) + 1, id);
  statement_.Execute();
}

}  // namespace tarvik
