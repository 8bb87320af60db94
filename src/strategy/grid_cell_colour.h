#pragma once
// A strategy table's cell painted on a colour of its own (a shaded band, a car's colour), its text in a
// colour readable on it.
#include <QPainter>
#include <QRect>

#include "common/widgets/string_grid.h"
#include "common/colours.h"

namespace tarvik {

void PaintCellOnColour(const StringGrid& grid, int col, int row, const QRect& rect, TColor background,
                       QPainter& painter);

}  // namespace tarvik
