/*
 * Fills the cell first, then draws its text over it, left-aligned and vertically centred, in a pen
 * colour derived from the background.
 */
#include "strategy/grid_cell_colour.h"

namespace tarvik {

void PaintCellOnColour(const StringGrid& grid, int col, int row, const QRect& rect, TColor background,
                       QPainter& painter) {
  painter.fillRect(rect, ColorToQColor(background));
  painter.setPen(ColorToQColor(ReadableFontColor(background, kBlack)));
  painter.setFont(grid.font());
  painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, grid.Cell(col, row));
}

}  // namespace tarvik
