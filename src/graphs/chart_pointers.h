#pragma once
// The point markers of chart series, drawn in each of the sixteen pointer styles.
#include <QColor>
#include <QImage>
#include <QPointF>

class QPainter;

namespace tarvik {

// Draws a pointer of `size` pixels from its centre to its edge; a style outside the known ones is
// drawn as a rectangle, "Nothing" draws nothing. A picture, when given, replaces the shape.
void PaintPointer(QPainter& painter, QPointF centre, int style, double size, const QColor& colour,
                  const QImage& picture = {});

}  // namespace tarvik
