#pragma once
// Laid-out cell texts for grids that repaint many cells twice a second: a text is shaped once in the
// cache's font and drawn from its layout on every later paint (shaping is most of the cost of
// painting a text cell). The cache forgets everything when it grows past a few thousand texts or
// its font changes.
#include <QFont>
#include <QHash>
#include <QStaticText>

class QPainter;

namespace tarvik {

class CellTextCache {
 public:
  const QFont& Font() const { return font_; }
  void SetFont(const QFont& font);

  // The laid-out text; its size() is the text's width and height.
  const QStaticText& Text(const QString& text);
  int TextWidth(const QString& text);

  // Draws the text with its left edge at x, centred in the rectangle's height, clipped to the
  // rectangle when it does not fit. The painter's font is the cache's.
  void Draw(QPainter& painter, const QRect& rect, int x, const QString& text);
  static void Draw(QPainter& painter, const QRect& rect, int x, const QStaticText& laidOut);

 private:
  QFont font_;
  QHash<QString, QStaticText> texts_;
};

}  // namespace tarvik
