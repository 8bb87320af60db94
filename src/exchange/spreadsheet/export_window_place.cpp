/*
 * Moves a window rectangle back onto the desktop without changing its size.
 */
#include "exchange/spreadsheet/export_window_place.h"

#include <algorithm>

namespace tarvik {

QRect KeepExportWindowOnDesktop(const QRect& window, const QRect& desktop) {
  QRect kept = window;
  // The right-hand limit wins for a window wider than the desktop: widths 1200 and 1000 with
  // desktop left 0 give left -200.
  kept.moveLeft(
      std::min(std::max(window.left(), desktop.left()), desktop.left() + desktop.width() - window.width()));
  kept.moveTop(
      std::min(std::max(window.top(), desktop.top()), desktop.top() + desktop.height() - window.height()));
  return kept;
}

}  // namespace tarvik
