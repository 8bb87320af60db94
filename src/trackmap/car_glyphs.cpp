// The three car glyphs (circle, diamond, square): filled polygons with an edge, a flashing form that
// grows and turns its edge red (yellow on a red car) in the first half of each second, and an
// optional ring in the edge colour.
#include <QPainter>
#include <QPolygonF>
#include <cmath>

#include "common/point_rotation.h"
#include "common/rounding.h"
#include "trackmap/map_display.h"

namespace tarvik {

namespace {

const QColor kFlashRed(255, 0, 0);
const QColor kFlashYellow(255, 255, 0);

// rgb() reports full alpha whatever the colour's own alpha is, so a half-transparent red fill
// still counts as red and gets the yellow flash edge; comparing the QColor objects directly would
// miss it.
bool IsRed(const QColor& colour) { return colour.rgb() == kFlashRed.rgb(); }

QColor Opaque(QColor colour) {
  colour.setAlpha(255);
  return colour;
}

QColor FlashEdge(const QColor& fill) { return IsRed(fill) ? kFlashYellow : kFlashRed; }

void FillPolygon(QPainter& canvas, const QPolygonF& polygon, const QColor& edge, const QColor& fill) {
  canvas.setPen(QPen(edge, 1));
  canvas.setBrush(fill);
  canvas.drawPolygon(polygon);
}

// Small circles get fewer corners, since extra ones would not show: a radius of 8 gives an
// octagon, 9 to 16 gives 16 corners, 17 to 32 gives 32, and anything larger gives 64.
int CircleVertices(int radius) {
  if (radius < 0) return 64;
  if (radius < 9) return 8;
  if (radius <= 16) return 16;
  if (radius <= 32) return 32;
  return 64;
}

}  // namespace

// The fraction of Now is the time of day, rounded to whole milliseconds so that floating-point
// error cannot push an exact value into the previous one. At 250 ms past a second the remainder is
// 250 and the result is true; at 500 it turns false.
bool TMapDisplay::FirstHalfSecond() const {
  const double day = Now - std::floor(Now);
  return static_cast<int64_t>(std::llround(day * kMillisecondsPerDay)) % 1000 < 500;
}

// Called last by the glyph methods, so the ring lies over the one-wide edge that FillPolygon drew.
// Outline shows it constantly, BlinkOutline in the first half second.
void TMapDisplay::DrawEdgeRing(QPainter& canvas, const QPolygonF& polygon, const TCarGlyph& glyph) {
  if (!glyph.Outline && !(glyph.BlinkOutline && FirstHalfSecond())) return;
  // Without this the brush left by FillPolygon would paint the inside again, in effect doubling a
  // translucent fill.
  canvas.setBrush(Qt::NoBrush);
  canvas.setPen(
      QPen(glyph.Edge, std::max(Settings.EdgeWidth, 1), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  canvas.drawPolygon(polygon);
}

void TMapDisplay::DrawCarCircle(QPainter& canvas, QPoint centre, int r1, int r2, const TCarGlyph& glyph) {
  if (glyph.Flash && FirstHalfSecond()) {
    r1 += 2;
    r2 += 2;
  }
  const int radius = std::max(r1, r2);
  const int count = CircleVertices(radius);
  QPolygonF polygon;
  polygon.reserve(count);
  for (int i = 0; i < count; ++i)
    polygon.append(RotatePointXY(0, radius, i * 2 * M_PI / count, 0, 0) + centre);
  FillPolygon(canvas, polygon, glyph.Edge, glyph.Fill);
  if (glyph.Flash) FillPolygon(canvas, polygon, FlashEdge(glyph.Fill), Opaque(glyph.Fill));
  DrawEdgeRing(canvas, polygon, glyph);
}

void TMapDisplay::DrawCarDiamond(QPainter& canvas, QPoint centre, int w, int h, const TCarGlyph& glyph) {
  if (glyph.Flash) {
    w += 2;
    h += 2;
  }
  // Each tip is pushed out by about a fifth of the half-size: w = 10 gives Round(2.07) = 2, so the
  // left tip is at x - 12. The right and bottom tips go one further once the half-size is 2 or
  // more, which puts the right one at x + 13.
  const int dw = static_cast<int>(Round(w * 0.414 / 2)), dh = static_cast<int>(Round(h * 0.414 / 2));
  const int x = centre.x(), y = centre.y();
  const QPolygonF polygon({QPointF(x, y - h - dh), QPointF(x + w + dw + (w / 2 > 0 ? 1 : 0), y),
                           QPointF(x, y + h + dh + (h / 2 > 0 ? 1 : 0)), QPointF(x - w - dw, y),
                           QPointF(x, y - h - dh)});
  const QColor edge = glyph.Flash && FirstHalfSecond() ? FlashEdge(glyph.Fill) : Opaque(glyph.Edge);
  FillPolygon(canvas, polygon, edge, Opaque(glyph.Fill));
  DrawEdgeRing(canvas, polygon, glyph);
}

void TMapDisplay::DrawCarSquare(QPainter& canvas, QPoint centre, int w, int h, const TCarGlyph& glyph) {
  const bool flashing = glyph.Flash && FirstHalfSecond();
  if (flashing) {
    // w and h are half-sizes, so one more on each makes the square two wider and two taller: w = 5
    // spans 10, and 12 while flashing.
    ++w;
    ++h;
  }
  const int x = centre.x(), y = centre.y();
  const QPolygonF polygon(
      {QPointF(x - w, y - h), QPointF(x - w, y + h), QPointF(x + w, y + h), QPointF(x + w, y - h)});
  if (glyph.Flash) {
    FillPolygon(canvas, polygon, flashing ? FlashEdge(glyph.Fill) : Opaque(glyph.Edge), Opaque(glyph.Fill));
  } else {
    FillPolygon(canvas, polygon, glyph.Edge, glyph.Fill);
  }
  DrawEdgeRing(canvas, polygon, glyph);
}

}  // namespace tarvik
