#pragma once
// The window manager's arithmetic, apart from its window: the miniature of the virtual desktop (its
// scale, where a monitor or a window lands on it, and back), its caption, and the places the Cascade,
// Stack and Center commands give to windows.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace tarvik {

// Miniature pixels per desktop pixel: the image fits the whole desktop; 0 for an empty desktop.
double MiniatureScale(const QSize& image, const QRect& desktop);
// A desktop rectangle on the miniature: each edge's offset from the desktop's corner times the scale,
// rounded half to even.
QRect MiniatureRect(const QRect& onDesktop, const QRect& desktop, double scale);
// Where a window goes when its thumbnail's top-left corner is at the point of the miniature.
QPoint DesktopPoint(const QPoint& onMiniature, const QRect& desktop, double scale);

// "Window Manager (Beta) Desktop:3840x1080 (0,0)".
QString WindowManagerCaption(const QRect& desktop);

// The n-th window (from 0) of Cascade: 50 pixels right and down per window from the desktop's corner.
QPoint CascadePosition(int n, const QRect& desktop);
// The n-th of count windows of Stack: the desktop's height shared out, each a band lower.
int StackTop(int n, int count, const QRect& desktop);
// Center: the window in the middle of the desktop.
QPoint CenteredPosition(const QSize& window, const QRect& desktop);

}  // namespace tarvik
