#pragma once
// The cell store behind a string grid: one text per column and row, kept for every cell whether or
// not it is on screen. Holds no widget, so grid fills are built and tested without a window; a
// StringGrid shows one of these and repaints the cells that change.
#include <QImage>
#include <QList>
#include <QString>

namespace tarvik {

class GridCells {
 public:
  // Told about every change so that a view can repaint what changed.
  class Observer {
   public:
    virtual ~Observer() = default;
    virtual void CellChanged(int col, int row) = 0;
    virtual void AllCellsChanged() = 0;
    // Around a change of the column (or row) count from `from` to `to`.
    virtual void ColumnsAboutToChange(int from, int to) = 0;
    virtual void ColumnsChanged() = 0;
    virtual void RowsAboutToChange(int from, int to) = 0;
    virtual void RowsChanged() = 0;
  };

  GridCells(int colCount = 5, int rowCount = 5);

  int ColCount() const { return col_count_; }
  int RowCount() const { return row_count_; }
  // Resizing keeps the texts of the cells that remain; new cells are empty. Negative counts give 0.
  void SetColCount(int count);
  void SetRowCount(int count);

  // Out-of-range cells read as empty text and ignore writes. A text replaces the cell's picture.
  const QString& Cell(int col, int row) const;
  void SetCell(int col, int row, const QString& text);

  // A cell can show a picture in place of a text: setting one empties the cell's text. A null image
  // removes it. Pictures move and go with their cells like texts.
  const QImage& Picture(int col, int row) const;
  void SetPicture(int col, int row, const QImage& picture);
  bool HasPictures() const { return !pictures_.isEmpty(); }
  bool ValidCell(int col, int row) const;

  // Every cell of the row empty.
  void ClearRow(int row);
  // The column's texts move to index `to`; the columns between shift by one.
  void MoveColumn(int from, int to);

  // The first column whose row-0 text equals `header` (case-sensitive unless told), or -1.
  int FindColumn(const QString& header, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

  void SetObserver(Observer* observer) { observer_ = observer; }

 private:
  void Reshape(int colCount, int rowCount);

  int col_count_ = 0;
  int row_count_ = 0;
  QList<QString> texts_;    // row-major
  QList<QImage> pictures_;  // row-major like texts_, empty until a cell gets a picture
  Observer* observer_ = nullptr;
};

}  // namespace tarvik
