/*
 * Text does the layout work that TextWidth and Draw share. The table is keyed by the string alone,
 * so a font change has to empty it.
 */
#include "common/widgets/cell_text_cache.h"

#include <QPainter>
#include <cmath>

namespace tarvik {

namespace {
constexpr qsizetype kMaxTexts = 4096;
}

void CellTextCache::SetFont(const QFont& font) {
  if (font == font_) return;
  font_ = font;
  texts_.clear();
}

const QStaticText& CellTextCache::Text(const QString& text) {
  // The clearing or an insert can end the life of earlier results, so use a returned reference
  // before the next call.
  if (texts_.size() > kMaxTexts) texts_.clear();
  auto found = texts_.find(text);
  if (found == texts_.end()) {
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.setPerformanceHint(QStaticText::AggressiveCaching);
    laidOut.prepare(QTransform(), font_);
    found = texts_.insert(text, laidOut);
  }
  return *found;
}

int CellTextCache::TextWidth(const QString& text) { return int(std::ceil(Text(text).size().width())); }

void CellTextCache::Draw(QPainter& painter, const QRect& rect, int x, const QString& text) {
  if (!text.isEmpty()) Draw(painter, rect, x, Text(text));
}

void CellTextCache::Draw(QPainter& painter, const QRect& rect, int x, const QStaticText& laidOut) {
  const QSizeF size = laidOut.size();
  const QPointF at(x, rect.top() + (rect.height() - size.height()) / 2);
  // QRect::right() is left + width - 1, hence the + 1: with left 0 and width 100, a text at x 10
  // fits up to 90 wide.
  const bool fits = x >= rect.left() && x + size.width() <= rect.right() + 1;
  if (!fits) {
    painter.save();
    painter.setClipRect(rect, Qt::IntersectClip);
  }
  painter.drawStaticText(at, laidOut);
  if (!fits) painter.restore();
}

}  // namespace tarvik
