#pragma once
// How readable the text painted in part of a screenshot is: the contrast between the area's background
// (its most frequent colour) and its text. Text drawn without smoothing paints exactly its colour, so a
// test draws the texts it measures that way. MeasureTextContrast takes the next most frequent colour
// as the text (colours painted there by other things than text, a legend's series marks or axis lines,
// are passed in `notText`); DrawnContrast takes the colour of a few pixels or more that stands out most
// from the background, for a shaded background (a button, a header) has several shades.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <algorithm>
#include <optional>
#include <utility>

#include "common/colours.h"

namespace tarvik::test {

struct TextContrast {
  TColor background = 0;
  TColor text = 0;
  double ratio = 0;
};

inline TColor FromRgb(QRgb rgb) { return QColorToColor(QColor::fromRgb(rgb)); }

// The colours of an area of the picture, `inset` pixels in from its edges (a grid's lines left out),
// most frequent first.
inline QList<std::pair<QRgb, int>> AreaColours(const QImage& picture, const QRect& area, int inset = 1) {
  QHash<QRgb, int> counts;
  const QRect inside = area.adjusted(inset, inset, -inset, -inset).intersected(picture.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) ++counts[picture.pixel(x, y) & 0xFFFFFF];
  }
  QList<std::pair<QRgb, int>> colours;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) colours.append({it.key(), it.value()});
  std::sort(colours.begin(), colours.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  return colours;
}

// None when the area holds no text colour.
inline std::optional<TextContrast> MeasureTextContrast(const QImage& picture, const QRect& area,
                                                       const QList<QColor>& notText = {}) {
  QList<std::pair<QRgb, int>> colours = AreaColours(picture, area, 0);
  colours.removeIf([&notText](const auto& colour) {
    return std::any_of(notText.begin(), notText.end(),
                       [&colour](const QColor& mark) { return (mark.rgb() & 0xFFFFFF) == colour.first; });
  });
  if (colours.size() < 2) return std::nullopt;
  const TColor background = FromRgb(colours.at(0).first);
  const TColor text = FromRgb(colours.at(1).first);
  return TextContrast{background, text, ContrastRatio(background, text)};
}

// The contrast of the text in the area against its background; none when the area shows one colour
// only (no text drawn there).
inline std::optional<double> DrawnContrast(const QImage& picture, const QRect& area) {
  const auto colours = AreaColours(picture, area);
  if (colours.size() < 2) return std::nullopt;
  const TColor background = FromRgb(colours[0].first);
  double most = 1;
  for (const auto& [colour, count] : colours)
    if (count >= 4) most = std::max(most, ContrastRatio(background, FromRgb(colour)));
  return most;
}

// A font that draws its text without smoothing.
inline QFont Unsmoothed(QFont font) {
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

}  // namespace tarvik::test
