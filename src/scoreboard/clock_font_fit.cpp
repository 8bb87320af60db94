#include "scoreboard/clock_font_fit.h"

#include <QFontMetrics>
#include <algorithm>

namespace tarvik {
namespace {

constexpr int kSmallestSize = 8;
constexpr int kLargestSize = 4096;

int Measure(QFont font, int size, const QString& text, bool width) {
  font.setPixelSize(size);
  const QFontMetrics metrics(font);
  return width ? metrics.horizontalAdvance(text) : metrics.height();
}

}  // namespace

int FirstSizeReaching(const QFont& font, const QString& text, int extra, int limit, bool width) {
  int low = kSmallestSize;
  int high = kLargestSize;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (Measure(font, middle, text, width) + extra >= limit)
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

int FittingFontSize(const QFont& font, const QString& sample, QSize client) {
  const int height = FirstSizeReaching(font, QStringLiteral("X"), 0, client.height(), false) - 1;
  const int width = FirstSizeReaching(font, sample, 0, client.width(), true) - 1;
  return std::min(height, width);
}

int RefitFontSize(const QFont& font, const QString& text, QSize client) {
  return std::min(FirstSizeReaching(font, QStringLiteral("X"), 0, client.height(), false),
                  FirstSizeReaching(font, text, 5, client.width(), true));
}

}  // namespace tarvik
