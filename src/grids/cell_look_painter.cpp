#include "grids/cell_look_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace tarvik {

void PaintCellLook(QPainter& painter, const QRect& rect, const LiveSectionsCellLook& look, const QFont& gridFont) {
  painter.fillRect(rect, ColorToQColor(look.Background));
  if (!look.Text.isEmpty()) {
    QFont font = gridFont;
    if (look.FontGrow != 0 && font.pointSize() > 0) font.setPointSize(std::max(font.pointSize() + look.FontGrow, 1));
    font.setBold(look.Bold);
    font.setItalic(look.Italic);
    painter.setFont(font);
    painter.setPen(ColorToQColor(look.TextColor));
    const QRect inner = rect.adjusted(5, 0, -5, 0);
    const int align = look.Align == CellAlign::Left    ? Qt::AlignLeft
                      : look.Align == CellAlign::Right ? Qt::AlignRight
                                                       : Qt::AlignHCenter;
    painter.drawText(look.Align == CellAlign::Centre ? rect : inner, align | Qt::AlignVCenter, look.Text);
  }
  if (look.Border) {
    painter.setPen(ColorToQColor(kSilver));
    painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
  }
}

}  // namespace tarvik
