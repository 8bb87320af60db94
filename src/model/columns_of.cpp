#include "model/columns_of.h"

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

ColumnsOf::ColumnsOf(const QString& table, const QStringList& columns) {
  QStringList quoted;
  QStringList marks;
  QStringList sets;
  QStringList matches;
  for (int i = 0; i < columns.size(); ++i) {
    const QString column = Database::QuoteIdentifier(columns[i]);
    const QString mark = u'?' + QString::number(i + 1);
    quoted.append(column);
    marks.append(mark);
    sets.append(column + u'=' + mark);
    matches.append(column + QStringLiteral(" IS ") + mark);
    widths_.push_back(ColumnWidth(table, columns[i]));
  }
  const QString quotedTable = Database::QuoteIdentifier(table);
  insert_ =
      QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quotedTable, quoted.join(u','), marks.join(u','));
  update_ = QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?%3")
                .arg(quotedTable, sets.join(u','), QString::number(columns.size() + 1));
  firstRow_ = QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY rowid LIMIT 1")
                  .arg(quotedTable, matches.join(QStringLiteral(" AND ")));
}

void ColumnsOf::Text(Statement& statement, int index, const QString& value) const {
  const int width = widths_[index - 1];
  statement.BindText(index, width > 0 && value.size() > width ? QStringView(value).left(width) : value);
}

void ColumnsOf::Values(Statement& statement, const QVariantList& values) const {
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

}  // namespace tarvik
