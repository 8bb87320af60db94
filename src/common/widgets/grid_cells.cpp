/*
 * Holds the texts and pictures of a grid in row-major lists, where a cell lies at row * column
 * count + column, and tells an optional observer about changes. The picture list stays empty until
 * a first picture is set and then matches the text list in size. Setting a text drops the cell's
 * picture, and setting a picture clears its text.
 */
#include "common/widgets/grid_cells.h"

#include <algorithm>

namespace tarvik {

namespace {
// Cell and Picture return references, so their empty results must outlive the call.
const QString kEmptyText;
const QImage kNoPicture;

// The cells of a row-major table reshaped from one column count to another; kept cells keep their
// place, new ones are empty.
template <typename T>
QList<T> Reshaped(const QList<T>& cells, int fromCols, int toCols, int rows) {
  QList<T> reshaped(qsizetype(toCols) * rows);
  const int keepCols = std::min(fromCols, toCols);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < keepCols; ++col) {
      // Going from three columns to two, column 1 of row 1 moves from 1 * 3 + 1 = 4 to 1 * 2 + 1 =
      // 3.
      reshaped[qsizetype(row) * toCols + col] = cells[qsizetype(row) * fromCols + col];
    }
  }
  return reshaped;
}

template <typename T>
void MoveInRows(QList<T>& cells, int cols, int rows, int from, int to) {
  // Rotating shifts the columns in between by one: in A B C, moving 0 to 2 gives B C A, and 2 to 0
  // gives C A B.
  for (int row = 0; row < rows; ++row) {
    auto begin = cells.begin() + qsizetype(row) * cols;
    if (from < to) {
      std::rotate(begin + from, begin + from + 1, begin + to + 1);
    } else {
      std::rotate(begin + to, begin + from, begin + from + 1);
    }
  }
}

}  // namespace

GridCells::GridCells(int colCount, int rowCount) { Reshape(colCount, rowCount); }

void GridCells::SetColCount(int count) { Reshape(count, row_count_); }

void GridCells::SetRowCount(int count) { Reshape(col_count_, count); }

// Columns go first, as the row step sizes the lists with the new column count. The observer hears
// of each change before the lists are touched and again once the count is updated.
void GridCells::Reshape(int colCount, int rowCount) {
  colCount = std::max(colCount, 0);
  rowCount = std::max(rowCount, 0);
  if (colCount != col_count_) {
    if (observer_) observer_->ColumnsAboutToChange(col_count_, colCount);
    texts_ = Reshaped(texts_, col_count_, colCount, row_count_);
    if (HasPictures()) pictures_ = Reshaped(pictures_, col_count_, colCount, row_count_);
    col_count_ = colCount;
    if (observer_) observer_->ColumnsChanged();
  }
  if (rowCount != row_count_) {
    if (observer_) observer_->RowsAboutToChange(row_count_, rowCount);
    // Rows lie one after another, so resizing adds or drops them at the end.
    texts_.resize(qsizetype(col_count_) * rowCount);
    if (HasPictures()) pictures_.resize(qsizetype(col_count_) * rowCount);
    row_count_ = rowCount;
    if (observer_) observer_->RowsChanged();
  }
}

bool GridCells::ValidCell(int col, int row) const {
  return col >= 0 && row >= 0 && col < col_count_ && row < row_count_;
}

const QString& GridCells::Cell(int col, int row) const {
  if (!ValidCell(col, row)) return kEmptyText;
  return texts_[qsizetype(row) * col_count_ + col];
}

void GridCells::SetCell(int col, int row, const QString& text) {
  if (!ValidCell(col, row)) return;
  const qsizetype at = qsizetype(row) * col_count_ + col;
  const bool hadPicture = HasPictures() && !pictures_[at].isNull();
  if (hadPicture) pictures_[at] = QImage();
  QString& cell = texts_[at];
  // Dropping a picture counts as a change even when the text is the same.
  if (cell == text && !hadPicture) return;
  cell = text;
  if (observer_) observer_->CellChanged(col, row);
}

const QImage& GridCells::Picture(int col, int row) const {
  if (!HasPictures() || !ValidCell(col, row)) return kNoPicture;
  return pictures_[qsizetype(row) * col_count_ + col];
}

void GridCells::SetPicture(int col, int row, const QImage& picture) {
  if (!ValidCell(col, row)) return;
  if (!HasPictures()) {
    if (picture.isNull()) return;
    pictures_.resize(texts_.size());
  }
  const qsizetype at = qsizetype(row) * col_count_ + col;
  // Compares the images' identity, not their pixels.
  if (pictures_[at].cacheKey() == picture.cacheKey() && texts_[at].isEmpty()) return;
  pictures_[at] = picture;
  texts_[at].clear();
  if (observer_) observer_->CellChanged(col, row);
}

void GridCells::ClearRow(int row) {
  for (int col = 0; col < col_count_; ++col) SetCell(col, row, kEmptyText);
}

void GridCells::MoveColumn(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= col_count_ || to >= col_count_) return;
  MoveInRows(texts_, col_count_, row_count_, from, to);
  if (HasPictures()) MoveInRows(pictures_, col_count_, row_count_, from, to);
  // One notice covers the whole move.
  if (observer_) observer_->AllCellsChanged();
}

// Row 0 holds the headers; the leftmost match wins.
int GridCells::FindColumn(const QString& header, Qt::CaseSensitivity cs) const {
  for (int col = 0; col < col_count_; ++col) {
    if (Cell(col, 0).compare(header, cs) == 0) return col;
  }
  return -1;
}

}  // namespace tarvik
