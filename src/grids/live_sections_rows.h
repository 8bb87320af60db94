#pragma once
// The live sections grid's contents as the fill leaves them: each cell's text with its marks, the car
// of each row and the cells that carry the fresh-value bar. The grid paints from here, so a repaint
// (expose, resize, scroll) shows the values of the last fill rather than blank rows.
#include <QSet>
#include <QString>
#include <QStringList>

#include "common/widgets/grid_cells.h"

namespace tarvik {

class LiveSectionsRows {
 public:
  // `cells` holds the texts (row 0 the headers); it is usually the grid's own store.
  explicit LiveSectionsRows(GridCells& cells) : cells_(cells) {}

  GridCells& Cells() { return cells_; }
  const GridCells& Cells() const { return cells_; }

  // Writes a data cell; the row count grows to hold the row. An empty text blanks the cell.
  void Write(int col, int row, const QString& text, bool freshBar = false);
  void Blank(int col, int row) { Write(col, row, QString()); }
  // Empties the row from `fromCol` to the last column.
  void BlankFrom(int fromCol, int row);
  // Empties every cell of the row and notes its car (empty for none).
  void ClearRow(int row, const QString& carNumber);
  // Empties every data row (after a change of the columns).
  void ClearData();
  // The row count grows to row + 1 when the row lies beyond it.
  void GrowTo(int row);

  const QString& RowCar(int row) const;
  void SetRowCar(int row, const QString& carNumber);
  bool FreshBar(int col, int row) const { return fresh_.contains(Key(col, row)); }

 private:
  static quint64 Key(int col, int row) { return (quint64(quint32(row)) << 32) | quint32(col); }

  GridCells& cells_;
  QStringList cars_;
  QSet<quint64> fresh_;
};

}  // namespace tarvik
