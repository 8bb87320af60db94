/*
 * Finds font sizes by measuring text at trial pixel sizes and halving the range between them.
 * FirstSizeReaching finds the first size that hits a limit, and the fitting functions step one
 * back from it; the wrapped search looks for the largest fitting size directly.
 */
#include "scoreboard/clock_font_fit.h"

#include <QFontMetrics>
#include <algorithm>

namespace tarvik {
namespace {

constexpr int kSmallestSize = 8;
constexpr int kLargestSize = 4096;

// The font is a copy, so trial sizes never reach the caller's font.
int Measure(QFont font, int size, const QString& text, bool width) {
  font.setPixelSize(size);
  const QFontMetrics metrics(font);
  return width ? metrics.horizontalAdvance(text) : metrics.height();
}

}  // namespace

// If no size reaches the limit, as with an empty text measured by width, the result is the largest
// size, and the height then decides in the callers' minimum.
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
  // The largest sizes that stay within the label: the first sizes beyond it, less one.
  return std::min(FirstSizeReaching(font, QStringLiteral("X"), 0, client.height() + 1, false),
                  FirstSizeReaching(font, text, 5, client.width() + 1, true)) -
         1;
}

int WrappedFittingFontSize(QFont font, const QString& text, QSize client) {
  const auto fits = [&font, &text, client](int size) {
    font.setPixelSize(size);
    // The rectangle is practically endless downwards, so only the width forces line breaks.
    const QRect needed =
        QFontMetrics(font).boundingRect(QRect(0, 0, client.width(), 1 << 20), Qt::TextWordWrap, text);
    return needed.width() <= client.width() && needed.height() <= client.height();
  };
  int low = 1;
  int high = kLargestSize;
  while (low < high) {
    // Rounds up: with 5 and 6 left, rounding down would test 5 forever.
    const int middle = low + (high - low + 1) / 2;
    if (fits(middle))
      low = middle;
    else
      high = middle - 1;
  }
  // Size 1 is returned even when it does not fit.
  return low;
}

}  // namespace tarvik
