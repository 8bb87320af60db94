#pragma once
// The data grid of the stint, drive times and driver performance reports over their in-memory table:
// cells as those reports paint them (alternate rows shaded, team cars in their colours, one-letter
// flag texts coloured, times as numbers or clock texts), the column under a right click for "Hide
// Column", and ordering by a title click (a second click on the same title reverses the order).
#include <QTableView>
#include <functional>

#include "common/colours.h"
#include "platform/mem_table.h"
#include "platform/mem_table_model.h"

namespace tarvik {

// The text of a cell: strings as they are (a blank for none), integers plain, floats empty when 0 or
// null, else fixed with TimeDigits decimals (clock text with ShowMinutes, and always for elapsed times
// and times of day), date-times as "hh:mm:ss.zzz" (empty when not above 0).
QString ReportCellText(const MemField& field, const QVariant& value);

class ReportTableView : public QTableView {
  Q_OBJECT

 public:
  explicit ReportTableView(QWidget* parent);
  ~ReportTableView() override;

  void SetTable(MemTable* table);
  MemTable* Table() const { return table_; }
  // After the table's rows or order changed.
  void Refresh();
  // The title shown over a field's column.
  void SetTitle(const QString& field, const QString& title);
  // Orders by the column's field: ascending, or reversed when it was already the first key; the
  // previous first key becomes the second.
  void SelectIndex(int column);
  // The field of the table row shown at a grid row; -1 when none.
  int RowAt(int gridRow) const;

  QString SortOrder;
  QString PreviousSortOrder;
  // The column of the last right click (the one "Hide Column" hides), -1 when none.
  int ActiveColumn = -1;
  // The text of a cell; ReportCellText unless the window says otherwise.
  std::function<QString(const MemField&, const QVariant&)> CellText = ReportCellText;
  // Rows coloured by the car's own colours.
  std::function<bool()> CarColorRows = [] { return false; };
  // A background chosen by the window for a cell (the drive window's red), or nothing.
  std::function<std::optional<TColor>(const MemTable&, int row, const QString& field)> CellBackground;

 private:
  MemTable* table_ = nullptr;
  MemTableModel* model_ = nullptr;
};

}  // namespace tarvik
