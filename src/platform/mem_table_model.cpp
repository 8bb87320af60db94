#include "platform/mem_table_model.h"

#include <QDateTime>

#include "platform/date_time.h"
#include "platform/number_conversion.h"

namespace tarvik {

MemTableModel::MemTableModel(const MemTable* table, QObject* parent)
    : QAbstractTableModel(parent), table_(table), known_(rowCount()) {}

void MemTableModel::SetTable(const MemTable* table) {
  beginResetModel();
  table_ = table;
  endResetModel();
  known_ = rowCount();
}

void MemTableModel::SetFormatter(Formatter formatter) {
  beginResetModel();
  formatter_ = std::move(formatter);
  endResetModel();
}

void MemTableModel::SetDisplayLabel(const QString& field, const QString& label) {
  labels_.insert(field.toLower(), label);
  if (table_ != nullptr && table_->FieldCount() > 0)
    emit headerDataChanged(Qt::Horizontal, 0, table_->FieldCount() - 1);
}

void MemTableModel::Refresh() {
  beginResetModel();
  endResetModel();
  known_ = rowCount();
}

void MemTableModel::Grown() {
  const int count = rowCount();
  if (count < known_) return Refresh();
  if (count > known_) {
    beginInsertRows({}, known_, count - 1);
    known_ = count;
    endInsertRows();
  }
  if (count > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(count - 1, columnCount() - 1));
}

QString MemTableModel::DefaultText(MemFieldType type, const QVariant& value) {
  if (value.isNull()) return {};
  switch (type) {
    case MemFieldType::kFloat:
      return FloatToStrLocale(value.toDouble());
    case MemFieldType::kDateTime:
      return FromTDateTime(value.toDouble()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case MemFieldType::kBoolean:
      return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
      return value.toString();
  }
}

int MemTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || table_ == nullptr ? 0 : table_->RecordCount();
}

int MemTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || table_ == nullptr ? 0 : table_->FieldCount();
}

QVariant MemTableModel::data(const QModelIndex& index, int role) const {
  if (table_ == nullptr || !index.isValid() || index.row() >= table_->RecordCount() ||
      index.column() >= table_->FieldCount())
    return {};
  const int row = table_->RowOfRecord(index.row() + 1);
  const MemFieldType type = table_->FieldDef(index.column()).type;
  const QVariant& value = table_->Value(row, index.column());
  switch (role) {
    case Qt::DisplayRole:
      return formatter_ ? formatter_(*table_, row, index.column(), value) : DefaultText(type, value);
    case Qt::EditRole:
      return value;
    case Qt::TextAlignmentRole:
      return type == MemFieldType::kString || type == MemFieldType::kBoolean
                 ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                 : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || table_ == nullptr) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (section < 0 || section >= table_->FieldCount()) return {};
  const QString& name = table_->FieldDef(section).name;
  return labels_.value(name.toLower(), name);
}

}  // namespace tarvik
