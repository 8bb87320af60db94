/*
 * Keeps cell texts, fresh-bar marks and row cars in step, with single-cell writes going through
 * Write so that a new text also settles its bar.
 */
#include "grids/live_sections_rows.h"

namespace tarvik {

namespace {
const QString kNoCar;
}

void LiveSectionsRows::Write(int col, int row, const QString& text, bool freshBar) {
  if (col < 0 || row < 1) return;
  GrowTo(row);
  cells_.SetCell(col, row, text);
  if (freshBar) {
    fresh_.insert(Key(col, row));
  } else if (!fresh_.isEmpty()) {
    fresh_.remove(Key(col, row));
  }
}

void LiveSectionsRows::BlankFrom(int fromCol, int row) {
  for (int col = fromCol; col < cells_.ColCount(); ++col) Blank(col, row);
}

void LiveSectionsRows::ClearRow(int row, const QString& carNumber) {
  if (row < 1) return;
  // Blanking goes through Write, so the row's fresh bars vanish with its texts.
  BlankFrom(0, row);
  SetRowCar(row, carNumber);
}

void LiveSectionsRows::ClearData() {
  for (int row = 1; row < cells_.RowCount(); ++row) cells_.ClearRow(row);
  cars_.clear();
  fresh_.clear();
}

void LiveSectionsRows::GrowTo(int row) {
  // Row 12 in a grid of 10 rows makes it 13, since row 0 counts too.
  if (row >= cells_.RowCount()) cells_.SetRowCount(row + 1);
}

const QString& LiveSectionsRows::RowCar(int row) const {
  // An unknown row gets a lasting empty string, because the method returns a reference.
  return row >= 0 && row < cars_.size() ? cars_[row] : kNoCar;
}

void LiveSectionsRows::SetRowCar(int row, const QString& carNumber) {
  if (row < 0) return;
  if (row >= cars_.size()) cars_.resize(row + 1);
  cars_[row] = carNumber;
}

}  // namespace tarvik
