#include "common/widgets/text_box_images.h"

#include <QPainter>

namespace tarvik {
namespace {

constexpr qsizetype kMaxBoxes = 4096;

// Room around a box where glyphs that reach beyond it would show: a line's height each side.
int MarginOf(QSize box) { return box.height(); }

// The text drawn in `ink` on `fill`, with its box's top left a margin from the image's.
QImage Painted(CellTextCache& layouts, const QString& text, QSize box, const QColor& fill, const QColor& ink,
               QImage::Format format) {
  const int margin = MarginOf(box);
  QImage image(box + QSize(2 * margin, 2 * margin), format);
  image.fill(fill);
  QPainter painter(&image);
  painter.setFont(layouts.Font());
  painter.setPen(ink);
  painter.drawStaticText(QPoint(margin, margin), layouts.Text(text));
  return image;
}

QSize BoxSize(CellTextCache& layouts, const QString& text, int height) {
  return {layouts.TextWidth(text), height};
}

}  // namespace

const QImage& TextBoxImages::Box(CellTextCache& layouts, const QString& text, int height, const QColor& fill,
                                 const QColor& ink, QImage::Format format) {
  static const QImage none;
  if (layouts.Font() != font_ || boxes_.size() > kMaxBoxes || inside_.size() > kMaxBoxes) {
    font_ = layouts.Font();
    boxes_.clear();
    inside_.clear();
  }
  if (text.isEmpty() || height <= 0) return none;
  const Key key{text, height, fill.rgba(), ink.rgba(), format};
  auto found = boxes_.find(key);
  if (found == boxes_.end())
    found = boxes_.insert(key, StaysInside(layouts, text, height) ? Paint(layouts, key) : QImage());
  return *found;
}

QImage TextBoxImages::Paint(CellTextCache& layouts, const Key& key) const {
  const QSize size = BoxSize(layouts, key.text, key.height);
  const int margin = MarginOf(size);
  return Painted(layouts, key.text, size, QColor::fromRgba(key.fill), QColor::fromRgba(key.ink), key.format)
      .copy(QRect(QPoint(margin, margin), size));
}

// White glyphs on black: any pixel of the margin that is not black was touched by a glyph.
bool TextBoxImages::StaysInside(CellTextCache& layouts, const QString& text, int height) {
  const QPair<QString, int> key(text, height);
  auto found = inside_.find(key);
  if (found != inside_.end()) return *found;
  const QSize size = BoxSize(layouts, text, height);
  const QImage image = Painted(layouts, text, size, Qt::black, Qt::white, QImage::Format_RGB32);
  const QRect box(QPoint(MarginOf(size), MarginOf(size)), size);
  bool inside = true;
  for (int y = 0; y < image.height() && inside; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width() && inside; ++x)
      if (!box.contains(x, y) && qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) != qRgb(0, 0, 0))
        inside = false;
  }
  return *inside_.insert(key, inside);
}

}  // namespace tarvik
