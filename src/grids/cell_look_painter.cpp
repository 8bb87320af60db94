#include "grids/cell_look_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace tarvik {

void PaintCellLook(QPainter& painter, const QRect& rect, const LiveSectionsCellLook& look,
                   const QFont& gridFont) {
  painter.fillRect(rect, ColorToQColor(look.Background));
  if (!look.Text.isEmpty()) {
    QFont font = gridFont;
    if (look.FontGrow != 0 && font.pointSize() > 0)
      font.setPointSize(std::max(font.pointSize() + look.FontGrow, 1));
    font.setBold(look.Bold);
    font.setItalic(look.Italic);
    painter.setFont(font);
    painter.setPen(ColorToQColor(look.TextColor));
    // 5 pixels from the edge the text is aligned to; the column widths leave just that room.
    switch (look.Align) {
      case CellAlign::Left:
        painter.drawText(rect.adjusted(5, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, look.Text);
        break;
      case CellAlign::Right:
      case CellAlign::RightClamped:
        painter.drawText(rect.adjusted(0, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter, look.Text);
        break;
      case CellAlign::Centre:
        painter.drawText(rect, Qt::AlignCenter, look.Text);
        break;
    }
  }
  if (look.Border) {
    painter.setPen(ColorToQColor(kSilver));
    painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
  }
}

}  // namespace tarvik
