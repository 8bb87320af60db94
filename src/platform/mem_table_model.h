#pragma once
// Shows a MemTable in a grid: one column per field, one row per record in the table's current order.
// The table is not a QObject, so its owner calls Refresh after refilling or reordering it.
#include <QAbstractTableModel>
#include <QHash>
#include <functional>

#include "platform/mem_table.h"

namespace tarvik {

class MemTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Cell text for a value of a row (row number) and field; replaces the default formatting.
  using Formatter = std::function<QString(const MemTable& table, int row, int field, const QVariant& value)>;

  explicit MemTableModel(const MemTable* table, QObject* parent = nullptr);

  void SetTable(const MemTable* table);
  const MemTable* Table() const { return table_; }
  void SetFormatter(Formatter formatter);
  void SetDisplayLabel(const QString& field, const QString& label);
  void Refresh();
  // Records were added at the end (or values changed) since the views last learned the count: the
  // views add the new rows and redraw the others, keeping their place and current row. The table may
  // not have lost records or changed their order since; Refresh tells the views about those.
  void Grown();

  // Default cell text: floats with the program's decimal separator, date-times as
  // "yyyy-MM-dd hh:mm:ss", booleans as "True"/"False", nulls empty.
  static QString DefaultText(MemFieldType type, const QVariant& value);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  const MemTable* table_;
  Formatter formatter_;
  QHash<QString, QString> labels_;  // lower-case field name -> header text
  int known_ = 0;                   // the record count the views learned last
};

}  // namespace tarvik
