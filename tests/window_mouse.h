#pragma once
// The mouse as the window system delivers it: each press and release handed to the application at a
// point of a widget's window, which finds the widget under the pointer, makes a double-click of a
// second quick press at the same place and sends the events on as it does for a user's hand.
#include <QCoreApplication>
#include <QPointF>
#include <QWidget>
#include <QWindow>

QT_BEGIN_NAMESPACE
// The application's own entry for window-system mouse input (Qt's test library uses it too).
Q_GUI_EXPORT void qt_handleMouseEvent(QWindow* window, const QPointF& local, const QPointF& global,
                                      Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
                                      Qt::KeyboardModifiers mods, int timestamp);
QT_END_NAMESPACE

namespace tarvik::test {

// The window-system time of the next event; clicks far apart never count as one double-click.
inline int& MouseClock() {
  static int clock = 1000;
  return clock;
}

// A press and release of the left button at a point of the widget (widget coordinates).
inline void WindowClick(QWidget& widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWindow* window = widget.window()->windowHandle();
  const QPointF local = widget.mapTo(widget.window(), at);
  const QPointF global = widget.mapToGlobal(at);
  qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                      modifiers, ++MouseClock());
  qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                      modifiers, ++MouseClock());
  QCoreApplication::processEvents();
}

// Two quick clicks at one point: the application turns the second into a double-click.
inline void WindowDoubleClick(QWidget& widget, QPoint at) {
  WindowClick(widget, at);
  WindowClick(widget, at);
  MouseClock() += 10000;
}

}  // namespace tarvik::test
