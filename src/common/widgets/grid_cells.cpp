#include "common/widgets/grid_cells.h"

#include <algorithm>

namespace tarvik {

namespace {
const QString kEmptyText;
}

GridCells::GridCells(int colCount, int rowCount) { Reshape(colCount, rowCount); }

void GridCells::SetColCount(int count) { Reshape(count, row_count_); }

void GridCells::SetRowCount(int count) { Reshape(col_count_, count); }

void GridCells::Reshape(int colCount, int rowCount) {
  colCount = std::max(colCount, 0);
  rowCount = std::max(rowCount, 0);
  if (colCount != col_count_) {
    if (observer_) observer_->ColumnsAboutToChange(col_count_, colCount);
    QList<QString> texts(qsizetype(colCount) * row_count_);
    const int keepCols = std::min(colCount, col_count_);
    for (int row = 0; row < row_count_; ++row) {
      for (int col = 0; col < keepCols; ++col) {
        texts[qsizetype(row) * colCount + col] = texts_[qsizetype(row) * col_count_ + col];
      }
    }
    texts_ = std::move(texts);
    col_count_ = colCount;
    if (observer_) observer_->ColumnsChanged();
  }
  if (rowCount != row_count_) {
    if (observer_) observer_->RowsAboutToChange(row_count_, rowCount);
    texts_.resize(qsizetype(col_count_) * rowCount);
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
  QString& cell = texts_[qsizetype(row) * col_count_ + col];
  if (cell == text) return;
  cell = text;
  if (observer_) observer_->CellChanged(col, row);
}

void GridCells::ClearRow(int row) {
  for (int col = 0; col < col_count_; ++col) SetCell(col, row, kEmptyText);
}

void GridCells::MoveColumn(int from, int to) {
  if (from == to || from < 0 || to < 0 || from >= col_count_ || to >= col_count_) return;
  for (int row = 0; row < row_count_; ++row) {
    auto begin = texts_.begin() + qsizetype(row) * col_count_;
    if (from < to) {
      std::rotate(begin + from, begin + from + 1, begin + to + 1);
    } else {
      std::rotate(begin + to, begin + from, begin + from + 1);
    }
  }
  if (observer_) observer_->AllCellsChanged();
}

int GridCells::FindColumn(const QString& header, Qt::CaseSensitivity cs) const {
  for (int col = 0; col < col_count_; ++col) {
    if (Cell(col, 0).compare(header, cs) == 0) return col;
  }
  return -1;
}

}  // namespace tarvik
