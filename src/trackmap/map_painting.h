#pragma once
// Painting helpers of the map pictures: colours with alpha and text placed by its top-left corner, as
// the map's positions are given.
#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QSize>
#include <QString>

#include "common/colours.h"
#include "trackmap/map_settings.h"

namespace tarvik {

// The colour of a TColor setting (system colours resolved) with the given alpha.
inline QColor Color32(TColor color, int alpha = 255) {
  QColor result = ColorToQColor(color);
  result.setAlpha(alpha);
  return result;
}

// Sets the painter's font and text colour.
inline void UseFont(QPainter& canvas, const TMapFont& font, TColor color) {
  canvas.setFont(font.ToQFont());
  canvas.setPen(Color32(color));
}

// Measured on the painter's device (a printer's pixels are not the screen's).
inline QSize TextExtent(const QPainter& canvas, const QString& text) {
  const QFontMetrics metrics = canvas.fontMetrics();
  return {metrics.horizontalAdvance(text), metrics.height()};
}

// Writes the text with its top-left corner at (x, y).
inline void TextOut(QPainter& canvas, int x, int y, const QString& text) {
  canvas.drawText(x, y + canvas.fontMetrics().ascent(), text);
}

}  // namespace tarvik
