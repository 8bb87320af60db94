#pragma once
// Paints a decided cell look into a grid cell: the background, the text at its place (5 pixels in
// from the edge it is aligned to, or centred) and the border line along the cell's right edge.
#include <QFont>
#include <QRect>

#include "grids/live_sections_cell_look.h"

class QPainter;

namespace tarvik {

void PaintCellLook(QPainter& painter, const QRect& rect, const LiveSectionsCellLook& look,
                   const QFont& gridFont);

}  // namespace tarvik
