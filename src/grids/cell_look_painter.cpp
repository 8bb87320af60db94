#include "grids/cell_look_painter.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace tarvik {

CellTextCache& CellLookPainter::TextsFor(const LiveSectionsCellLook& look, const QFont& gridFont) {
  if (gridFont != grid_font_) {
    grid_font_ = gridFont;
    texts_.clear();
  }
  const auto [found, added] = texts_.try_emplace({look.FontGrow, look.Bold, look.Italic});
  if (added) {
    QFont font = gridFont;
    if (look.FontGrow != 0 && font.pointSize() > 0)
      font.setPointSize(std::max(font.pointSize() + look.FontGrow, 1));
    font.setBold(look.Bold);
    font.setItalic(look.Italic);
    found->second.SetFont(font);
  }
  return found->second;
}

void CellLookPainter::Paint(QPainter& painter, const QRect& rect, const LiveSectionsCellLook& look,
                            const QFont& gridFont) {
  painter.fillRect(rect, ColorToQColor(look.Background));
  if (!look.Text.isEmpty()) {
    CellTextCache& texts = TextsFor(look, gridFont);
    // Most cells are in the grid's own font, which the painter has already.
    if (painter.font() != texts.Font()) painter.setFont(texts.Font());
    // Neighbouring cells mostly share a text colour; a new pen is made only for a new colour.
    const QColor textColour = ColorToQColor(look.TextColor);
    const QPen& pen = painter.pen();
    if (pen.color() != textColour || pen.style() != Qt::SolidLine) painter.setPen(textColour);
    const QStaticText& laidOut = texts.Text(look.Text);
    const int width = int(std::ceil(laidOut.size().width()));
    CellTextCache::Draw(painter, rect, CellTextLeft(rect, width, look.Align), laidOut);
  }
  if (look.Border) painter.fillRect(rect.right(), rect.top(), 1, rect.height(), ColorToQColor(kSilver));
}

}  // namespace tarvik
