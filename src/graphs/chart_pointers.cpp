/*
 * Draws one chart point marker around a centre, either as a scaled picture or as a shape chosen by
 * a style number. PaintPointer does the drawing, and the helpers above it only compute corner
 * points. Size is a half extent: most shapes are fitted to a box of twice that size. The painter's
 * pen and brush are the same after the call as before.
 */
#include "graphs/chart_pointers.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>

#include "graphs/chart_model.h"

namespace tarvik {

namespace {

// The corners lie on a circle of radius size, the first at angle turn in radians. As y grows
// downwards on the screen, they follow clockwise. Four corners from -pi/2 start at the top and
// give a diamond.
QPolygonF Regular(QPointF centre, double size, int corners, double turn) {
  QPolygonF polygon;
  for (int i = 0; i < corners; ++i) {
    const double angle = turn + 2 * std::numbers::pi * i / corners;
    polygon << centre + QPointF(size * std::cos(angle), size * std::sin(angle));
  }
  return polygon;
}

// The three offsets are in units of s from the centre. With c (10, 10), s 4 and tip (0, -1), the
// tip lands at (10, 6).
QPolygonF Triangle(QPointF c, double s, QPointF tip, QPointF left, QPointF right) {
  return QPolygonF{c + tip * s, c + left * s, c + right * s};
}

QPolygonF Star(QPointF centre, double size) {
  QPolygonF star;
  for (int i = 0; i < 10; ++i) {
    // Even points are the five tips, odd ones the notches between them: size 5 gives radii 5 and
    // 2. The points are 36 degrees apart, starting straight up.
    const double radius = i % 2 == 0 ? size : size / 2.5;
    const double angle = -std::numbers::pi / 2 + std::numbers::pi * i / 5;
    star << centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
  }
  return star;
}

}  // namespace

void PaintPointer(QPainter& painter, QPointF centre, int style, double size, const QColor& colour,
                  const QImage& picture) {
  if (!picture.isNull()) {
    // A picture replaces the shape, whatever the style and colour. Its height is 4 * size, twice
    // that of the box below, but at least 4: size 4 gives 16, size 0.5 gives 4. The width keeps
    // the proportions.
    const QImage scaled =
        picture.scaledToHeight(std::max(4, static_cast<int>(4 * size)), Qt::SmoothTransformation);
    painter.drawImage(centre - QPointF(scaled.width() / 2.0, scaled.height() / 2.0), scaled);
    return;
  }
  painter.save();
  painter.setPen(QPen(colour.darker(150), 1));
  painter.setBrush(colour);
  const QRectF box(centre - QPointF(size, size), QSizeF(2 * size, 2 * size));
  switch (static_cast<TPointerStyle>(style)) {
    case TPointerStyle::Nothing:
      // Leaves the switch rather than the function, so that restore() still matches save().
      break;
    case TPointerStyle::Circle:
      painter.drawEllipse(box);
      break;
    case TPointerStyle::Triangle:
      painter.drawPolygon(Triangle(centre, size, {0, -1}, {-1, 1}, {1, 1}));
      break;
    case TPointerStyle::DownTriangle:
      painter.drawPolygon(Triangle(centre, size, {0, 1}, {-1, -1}, {1, -1}));
      break;
    case TPointerStyle::LeftTriangle:
      painter.drawPolygon(Triangle(centre, size, {-1, 0}, {1, -1}, {1, 1}));
      break;
    case TPointerStyle::RightTriangle:
      painter.drawPolygon(Triangle(centre, size, {1, 0}, {-1, -1}, {-1, 1}));
      break;
    case TPointerStyle::Cross:
      // Lines have no filled area, so the thin dark outline pen is replaced by a wider one in the
      // marker's own colour.
      painter.setPen(QPen(colour, 2));
      painter.drawLine(QPointF(centre.x() - size, centre.y()), QPointF(centre.x() + size, centre.y()));
      painter.drawLine(QPointF(centre.x(), centre.y() - size), QPointF(centre.x(), centre.y() + size));
      break;
    case TPointerStyle::DiagCross:
      painter.setPen(QPen(colour, 2));
      painter.drawLine(box.topLeft(), box.bottomRight());
      painter.drawLine(box.topRight(), box.bottomLeft());
      break;
    case TPointerStyle::Star:
      painter.drawPolygon(Star(centre, size));
      break;
    case TPointerStyle::Diamond:
      painter.drawPolygon(Regular(centre, size, 4, -std::numbers::pi / 2));
      break;
    case TPointerStyle::SmallDot:
      // Fixed at 3 across; size has no effect here.
      painter.drawEllipse(centre, 1.5, 1.5);
      break;
    case TPointerStyle::Hexagon:
      painter.drawPolygon(Regular(centre, size, 6, 0));
      break;
    case TPointerStyle::Donut: {
      QPainterPath ring;
      ring.addEllipse(box);
      // A QPainterPath fills by the odd-even rule unless told otherwise, so the inner ellipse
      // becomes a hole.
      ring.addEllipse(centre, size / 2, size / 2);
      painter.drawPath(ring);
      break;
    }
    case TPointerStyle::Arrow:
      painter.drawPolygon(QPolygonF{centre + QPointF(0, -size), centre + QPointF(size, 0),
                                    centre + QPointF(size / 3, 0), centre + QPointF(size / 3, size),
                                    centre + QPointF(-size / 3, size), centre + QPointF(-size / 3, 0),
                                    centre + QPointF(-size, 0)});
      break;
    case TPointerStyle::Rectangle:
    case TPointerStyle::Visual:
    // Style comes in as a plain number, so a value without a case of its own still gets a visible
    // marker, the square.
    default:
      painter.drawRect(box);
      break;
  }
  painter.restore();
}

}  // namespace tarvik
