/*
 * Lays out the map legend and paints it into an image. DrawLegend clears the image and asks
 * LegendItems for rows that fit its height, then draws each row around its centre point.
 * LegendItems reads the live session, running order and competitors, so the rows follow the state
 * at the time of the call. Both sizes come from Unit, and layout and drawing must use the same
 * font metrics or the glyphs and labels no longer match their places.
 */
#include "trackmap/map_legend.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>

#include "common/point_rotation.h"
#include "common/rounding.h"
#include "model/model_globals.h"
#include "trackmap/map_painting.h"

namespace tarvik {

namespace {

// Red sits in the lowest byte and blue in the highest of the three, the reverse of the usual RGB
// notation.
constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kLime = 0x00FF00;
constexpr TColor kGreen = 0x008000;
const QString kWidestBar = QStringLiteral("YELLOW FLAG");

// The car number of an entry of the live running order; none for a short order or a bad slot.
std::optional<QString> OrderNumber(qsizetype entry, qsizetype longerThan) {
  // Entry 0 is never used; the leader is entry 1. A list of 2 therefore holds one car, which is
  // both first and last, and the second car needs a list of at least 3.
  if (LiveRunningOrder.size() <= longerThan || entry < 1 || entry >= LiveRunningOrder.size())
    return std::nullopt;
  const int32_t slot = LiveRunningOrder.at(entry).Slot;
  if (slot < 0 || slot >= Competitors.size()) return std::nullopt;
  return Competitors.at(slot).Number;
}

// Half the size of a glyph and the measure of all spacing: a font 16 pixels high gives 12, so
// glyphs are 24 wide and their rows 36 apart.
int Unit(const QFontMetrics& metrics) { return RoundToInt(metrics.height() * 0.75); }

// White on a dark fill, black on a light one.
QColor ContrastColour(TColor fill) {
  const QColor c = ColorToQColor(fill);
  // The weights add up to 256, so the result stays within 0 to 255. Pure red comes to 60 and gets
  // white, yellow comes to 234 and gets black.
  return (61 * c.red() + 174 * c.green() + 21 * c.blue()) / 256 < 150 ? Qt::white : Qt::black;
}

QPolygon DiamondPoints(QPoint at, int u) {
  int left = at.x() - u, top = at.y() - u, right = at.x() + u, bottom = at.y() + u;
  // Stretching each half-diagonal from u to about 1.414 u gives the diamond roughly the area of
  // the square glyph. For u = 10 the offset is 4, so the left corner lies 14 from the centre and
  // the right one, after the extra pixel, 15.
  const int ox = RoundToInt((right - left) * 0.414 / 2), oy = RoundToInt((bottom - top) * 0.414 / 2);
  left -= ox;
  right += ox;
  top -= oy;
  bottom += oy;
  if ((right - left) / 2 > 0) ++right;
  if ((bottom - top) / 2 > 0) ++bottom;
  const int midX = (left + right) / 2, midY = (top + bottom) / 2;
  return QPolygon({{midX, top}, {right, midY}, {midX, bottom}, {left, midY}, {midX, top}});
}

QPolygon CirclePoints(QPoint at, int r) {
  // Larger circles get more corners to stay round: a radius of 12 uses 16. Each corner is turned
  // about (0, 0) and then moved, so the shape is the same wherever it is placed.
  const int n = r < 9 ? 8 : r <= 16 ? 16 : r <= 32 ? 32 : 64;
  QPolygon points;
  for (int i = 0; i < n; ++i) points.append(RotatePointXY(0, r, i * 2 * M_PI / n, 0, 0) + at);
  return points;
}

QPolygon GlyphPoints(const TLegendItem& item, int u) {
  switch (item.Shape) {
    case TLegendShape::Diamond:
      return DiamondPoints(item.At, u);
    case TLegendShape::Circle:
      return CirclePoints(item.At, u);
    case TLegendShape::Square:
    case TLegendShape::Bar:
      break;
  }
  return QPolygon(QRect(item.At.x() - u, item.At.y() - u, 2 * u, 2 * u));
}

TColor TrackBarColour(const TLegendLook& look) {
  if (!look.TrackColorIsFlag) return look.TrackColor;
  return ColorBrightness(look.Background) < 50 ? kLime : kGreen;
}

}  // namespace

QList<TLegendItem> LegendItems(const TLegendLook& look, const QFontMetrics& metrics, int clientHeight) {
  const bool race = LiveSessionInfo.RunType == QLatin1String("R");
  const int u = Unit(metrics);
  int x = 2 * u, y = 2 * u, right = 0;
  QString shown;
  QList<TLegendItem> items;
  const auto glyphRow = [&](TLegendShape shape, TColor fill, const QString& label,
                            const std::optional<QString>& number) {
    // A row without a number of its own repeats the one before it, so "In Pit Lane" shows the same
    // number as "On Track".
    if (number) shown = *number;
    items.append({shape, fill, label, shown, QPoint(x, y)});
    right = std::max(right, x + 2 * u + metrics.horizontalAdvance(label));
    y += 3 * u;
    // Checked after the row is added, so the next one starts in a place that fits. With u = 12 and
    // a height of 100, rows lie at 24 and 60; the next would be at 96 and reach 108, so it opens a
    // new column.
    if (y + u > clientHeight) {
      x = right + (items.size() == 1 ? 2 : 3) * u;
      y = 2 * u;
    }
  };
  if (race || look.HighlightLeaderInPQ)
    glyphRow(TLegendShape::Diamond, look.LeaderColor, race ? "Race Leader" : "Leader", OrderNumber(1, 1));
  glyphRow(TLegendShape::Circle, look.DefaultCarColor, "On Track", OrderNumber(2, 2));
  if (!look.HidePitCars) glyphRow(TLegendShape::Circle, look.PitColor, "In Pit Lane", std::nullopt);
  glyphRow(TLegendShape::Square, look.SlowColor, race ? "Lapped Cars" : "Out Lap",
           OrderNumber(LiveRunningOrder.size() - 1, 1));

  const std::pair<QString, TColor> bars[] = {{"TRACK", TrackBarColour(look)},
                                             {kWidestBar, kYellow},
                                             {"RED FLAG", kRed},
                                             {"PIT LANE", look.PitColor}};
  bool first = true;
  for (const auto& [label, fill] : bars) {
    // The glyph rows have already moved y on to the next place, so the first bar takes it as it
    // is.
    if (!first) y += RoundToInt(1.5 * u);
    first = false;
    if (y + u > clientHeight) {
      y = u;
      x = right + 3 * u;
      right = x + 2 * u + metrics.horizontalAdvance(kWidestBar);
    }
    items.append({TLegendShape::Bar, fill, label, {}, QPoint(x, y)});
  }
  return items;
}

void DrawLegend(QImage& picture, const TLegendLook& look) {
  picture.fill(Color32(look.Background));
  QPainter canvas(&picture);
  canvas.setRenderHint(QPainter::Antialiasing);
  const QFont font = look.Font.ToQFont();
  canvas.setFont(font);
  const QFontMetrics metrics(font);
  const int u = Unit(metrics);
  // Half the bar's height, with whole-number division at both steps: a track width of 10 gives 5,
  // then 2, and a bar 4 pixels high.
  const int h = ((look.TrackWidth + 1) / 2) / 2;
  // The bar starts u left of its point and the label u right of it, so the widest label ends at
  // the bar's right edge.
  const int barLength = 2 * u + metrics.horizontalAdvance(kWidestBar);
  for (const TLegendItem& item : LegendItems(look, metrics, picture.height())) {
    if (item.Shape == TLegendShape::Bar) {
      canvas.setPen(Color32(look.Background));
      canvas.setBrush(Color32(item.Fill));
      canvas.drawRect(item.At.x() - u, item.At.y() - h, barLength, 2 * h);
      canvas.setPen(Color32(ReadableFontColor(look.Background, look.LabelColor)));
      TextOut(canvas, item.At.x() + u, item.At.y() - metrics.height() / 2, item.Label);
      continue;
    }
    const QColor contrast = ContrastColour(item.Fill);
    canvas.setPen(contrast);
    canvas.setBrush(Color32(item.Fill));
    canvas.drawPolygon(GlyphPoints(item, u));
    canvas.setPen(Color32(ReadableFontColor(look.Background, look.Font.Color)));
    TextOut(canvas, item.At.x() + 2 * u, RoundToInt(item.At.y() - u / 2.0), item.Label);
    if (item.Number.isEmpty()) continue;
    // Writing the label changed the pen, so the contrast colour is set again for the number.
    canvas.setPen(contrast);
    TextOut(canvas, item.At.x() - metrics.horizontalAdvance(item.Number) / 2,
            item.At.y() - metrics.height() / 2, item.Number);
  }
}

}  // namespace tarvik
