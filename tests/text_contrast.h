#pragma once
// How readable drawn text is, measured on a screenshot: in an area holding one text, the most frequent
// colour is taken as the background and the next one as the text (drawn without smoothing, text
// paints exactly its colour), and their contrast ratio is what the reader gets.
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <algorithm>
#include <optional>
#include <utility>

#include "common/colours.h"

namespace tarvik::test {

// The colours of an area of the picture (its outermost pixels, the grid lines, left out), most
// frequent first.
inline QList<std::pair<QRgb, int>> AreaColours(const QImage& picture, const QRect& area) {
  QHash<QRgb, int> counts;
  const QRect inside = area.adjusted(1, 1, -1, -1).intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[picture.pixel(x, y) & 0xFFFFFF];
  }
  QList<std::pair<QRgb, int>> colours;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) colours.append({it.key(), it.value()});
  std::sort(colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return colours;
}

inline TColor FromRgb(QRgb rgb) { return QColorToColor(QColor::fromRgb(rgb)); }

// The contrast of the text in the area against its background; none when the area shows one colour
// only (no text drawn there). The background is the most frequent colour; the text is the colour of
// at least a few pixels that stands out most from it (a shaded background has several shades, and the
// text is drawn in one colour).
inline std::optional<double> DrawnContrast(const QImage& picture, const QRect& area) {
  const auto colours = AreaColours(picture, area);
  if (colours.size() < 2) return std::nullopt;
  const TColor background = FromRgb(colours[0].first);
  double most = 1;
  for (const auto& [colour, count] : colours)
    if (count >= 4) most = std::max(most, ContrastRatio(background, FromRgb(colour)));
  return most;
}

}  // namespace tarvik::test
