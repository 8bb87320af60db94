/*
 * Builds the SQL for one set of table columns and binds row values to it, cutting texts to the
 * widths in the session schema. The insert, update and first-row statements number their
 * parameters alike, with ?1 for the first column, so the same binding code fits all three. The
 * constructor fills widths_ in that order, and the binding methods rely on it: a text for ?n is
 * cut to widths_[n-1].
 */
#include "model/columns_of.h"

#include <type_traits>

#include "model/session_schema.h"

namespace tarvik {

int ColumnWidth(const QString& table, const QString& column) {
  const TableDef* def = FindTableDef(table);
  if (def == nullptr) return 0;
  for (const ColumnDef& c : def->Columns)
    if (c.Kind == ColumnKind::kString && c.Name.compare(column, Qt::CaseInsensitive) == 0)
      return c.KeptWhole ? 0 : c.Size;
  return 0;
}

namespace {

QStringList Quoted(const QStringList& columns) {
  QStringList quoted;
  for (const QString& column : columns) quoted.append(Database::QuoteIdentifier(column));
  return quoted;
}

QString Mark(qsizetype index) { return u'?' + QString::number(index + 1); }

QString InsertSql(const QString& table, const QStringList& columns) {
  QStringList marks;
  for (qsizetype i = 0; i < columns.size(); ++i) marks.append(Mark(i));
  return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
      .arg(Database::QuoteIdentifier(table), Quoted(columns).join(u','), marks.join(u','));
}

// Row key columns are left out of SET but keep their numbers: columns A, B, C with key A give
// B=?2, C=?3 and rowid=?4. At least one column must be outside the key, or the SET list is empty.
QString UpdateSql(const QString& table, const QStringList& columns, const QStringList& rowKey) {
  const QStringList quoted = Quoted(columns);
  QStringList sets;
  for (qsizetype i = 0; i < quoted.size(); ++i)
    if (!rowKey.contains(columns[i], Qt::CaseInsensitive)) sets.append(quoted[i] + u'=' + Mark(i));
  return QStringLiteral("UPDATE %1 SET %2 WHERE rowid=%3")
      .arg(Database::QuoteIdentifier(table), sets.join(u','), Mark(columns.size()));
}

QString FirstRowSql(const QString& table, const QStringList& columns, const QStringList& read) {
  const QStringList quoted = Quoted(columns);
  QStringList matches;
  // IS also matches null to null, where = would never be true and the row would be missed.
  for (qsizetype i = 0; i < quoted.size(); ++i) matches.append(quoted[i] + QStringLiteral(" IS ") + Mark(i));
  return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid LIMIT 1")
      .arg((QStringList{QStringLiteral("rowid")} + Quoted(read)).join(u','), Database::QuoteIdentifier(table),
           matches.join(QStringLiteral(" AND ")));
}

}  // namespace

ColumnsOf::ColumnsOf(const QString& table, const QStringList& columns, const QStringList& rowKey,
                     const QStringList& read)
    : insert_(InsertSql(table, columns)),
      update_(UpdateSql(table, columns, rowKey)),
      firstRow_(FirstRowSql(table, columns, read)) {
  for (const QString& column : columns) widths_.push_back(ColumnWidth(table, column));
}

void ColumnsOf::Text(Statement& statement, int index, const QString& value) const {
  const int width = widths_[index - 1];
  statement.BindText(index, width > 0 && value.size() > width ? QStringView(value).left(width) : value);
}

void ColumnsOf::Text(Statement& statement, int index, const RowText& value) const {
  const int width = widths_[index - 1];
  value.Read([&](auto text) {
    // The cut comes before the choice of bind call, so the width counts characters for both text
    // forms.
    const auto kept = width > 0 && text.size() > width ? text.left(width) : text;
    if constexpr (std::is_same_v<decltype(text), QLatin1String>)
      statement.BindAscii(index, QByteArrayView(kept.data(), kept.size()));
    else
      statement.BindText(index, kept);
  });
}

void ColumnsOf::Values(Statement& statement, const QVariantList& values) const {
  // The loop runs over the columns, so surplus values are ignored and a short list still sets each
  // parameter.
  for (int i = 0; i < int(widths_.size()); ++i) {
    const QVariant value = values.value(i);
    if (value.typeId() == QMetaType::QString)
      Text(statement, i + 1, value.toString());
    else if (value.typeId() == QMetaType::QByteArray && widths_[i] > 0)
      statement.Bind(i + 1, value.toByteArray().left(widths_[i]));
    else
      statement.Bind(i + 1, value);
  }
}

// The values must have been taken in column order and be no more than the columns, since Text
// looks up a width by parameter number. Afterwards the binder's Next is the row id's parameter of
// an update.
void CapturedRow::BindTo(ColumnBinder& binder) const {
  for (const std::variant<RowText, int64_t, double>& value : values_) {
    if (const RowText* text = std::get_if<RowText>(&value))
      binder.Text(*text);
    else if (const int64_t* number = std::get_if<int64_t>(&value))
      binder.Int(*number);
    else
      binder.Real(std::get<double>(value));
  }
}

}  // namespace tarvik
