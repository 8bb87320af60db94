/*
 * Maps rectangles and points between the virtual desktop and its miniature, and works out window
 * positions from the desktop's rectangle. MiniatureScale comes first: its result is the scale that
 * MiniatureRect multiplies by and DesktopPoint divides by. Coordinates are taken relative to the
 * desktop's corner, which need not be at (0,0).
 */
#include "common/desktop_miniature.h"

#include <algorithm>

#include "common/rounding.h"

namespace tarvik {

double MiniatureScale(const QSize& image, const QRect& desktop) {
  if (desktop.width() <= 0 || desktop.height() <= 0) return 0;
  // The smaller ratio wins so that both sides fit: a 384x216 image of a 3840x1080 desktop gives
  // min(0.1, 0.2) = 0.1.
  return std::min(double(image.width()) / desktop.width(), double(image.height()) / desktop.height());
}

QRect MiniatureRect(const QRect& onDesktop, const QRect& desktop, double scale) {
  const int left = RoundToInt((onDesktop.left() - desktop.left()) * scale);
  const int top = RoundToInt((onDesktop.top() - desktop.top()) * scale);
  // Edges are rounded, not the width, so windows that touch on the desktop also touch here. At
  // scale 0.1, left 104 and width 102 give edges 10 and 21, a width of 11.
  const int right = RoundToInt((onDesktop.left() - desktop.left() + onDesktop.width()) * scale);
  const int bottom = RoundToInt((onDesktop.top() - desktop.top() + onDesktop.height()) * scale);
  return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

QPoint DesktopPoint(const QPoint& onMiniature, const QRect& desktop, double scale) {
  // An empty desktop has scale 0, which must not reach the divisions below.
  if (scale <= 0) return desktop.topLeft();
  return QPoint(RoundToInt(onMiniature.x() / scale) + desktop.left(),
                RoundToInt(onMiniature.y() / scale) + desktop.top());
}

QString WindowManagerCaption(const QRect& desktop) {
  return QStringLiteral("Window Manager (Beta) Desktop:%1x%2 (%3,%4)")
      .arg(desktop.width())
      .arg(desktop.height())
      .arg(desktop.left())
      .arg(desktop.top());
}

QPoint CascadePosition(int n, const QRect& desktop) { return desktop.topLeft() + QPoint(n * 50, n * 50); }

int StackTop(int n, int count, const QRect& desktop) {
  // Whole-pixel bands: 1080 / 7 is 154, so window 6 starts 924 below the desktop's top.
  return count < 1 ? desktop.top() : desktop.top() + n * (desktop.height() / count);
}

QPoint CenteredPosition(const QSize& window, const QRect& desktop) {
  return QPoint(desktop.left() + (desktop.width() - window.width()) / 2,
                desktop.top() + (desktop.height() - window.height()) / 2);
}

}  // namespace tarvik
