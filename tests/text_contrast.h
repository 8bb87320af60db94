#pragma once
// How readable the text painted in part of a screenshot is: the contrast between the area's background
// (its most frequent colour) and its text (the next most frequent one). Text drawn without smoothing
// paints exactly its colour, so a test draws the texts it measures that way; colours painted there by
// other things than text (a legend's series marks, axis lines) are passed in `notText`.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <algorithm>
#include <optional>

#include "common/colours.h"

namespace tarvik::test {

struct TextContrast {
  TColor background = 0;
  TColor text = 0;
  double ratio = 0;
};

// None when the area holds no text colour.
inline std::optional<TextContrast> MeasureTextContrast(const QImage& picture, const QRect& area,
                                                       const QList<QColor>& notText = {}) {
  QHash<QRgb, int> counts;
  const QRect inside = area.intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[picture.pixel(x, y) & 0xFFFFFF];
  }
  for (const QColor& mark : notText) counts.remove(mark.rgb() & 0xFFFFFF);
  QList<std::pair<int, QRgb>> colours;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) colours.append({it.value(), it.key()});
  if (colours.size() < 2) return std::nullopt;
  std::sort(colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  const auto colour = [](QRgb rgb) { return QColorToColor(QColor::fromRgb(rgb)); };
  const TColor background = colour(colours.at(0).second);
  const TColor text = colour(colours.at(1).second);
  return TextContrast{background, text, ContrastRatio(background, text)};
}

// A font that draws its text without smoothing.
inline QFont Unsmoothed(QFont font) {
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

}  // namespace tarvik::test
