#pragma once
// The mouse and the context-menu key on an ordinary widget as the user drives them: clicks sent to the
// widget under the pointer, the context menu that the platform asks for after a right click or the
// menu key, and an item of an open menu chosen with the mouse.
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <algorithm>

#include "grid_mouse.h"

namespace tarvik::test {

// A press and a release of `button` at `at` (the widget's middle when `at` is null).
inline void ClickWidget(QWidget& widget, Qt::MouseButton button = Qt::LeftButton, QPoint at = {}) {
  if (at.isNull()) at = widget.rect().center();
  SendMouse(widget, QEvent::MouseButtonPress, at, button, Qt::NoModifier);
  SendMouse(widget, QEvent::MouseButtonRelease, at, button, Qt::NoModifier);
}

// A click on a check box's square (a check box stretched over its column takes clicks only on its
// square and its caption).
inline void ClickCheckBox(QCheckBox& box) { ClickWidget(box, Qt::LeftButton, QPoint(6, box.height() / 2)); }

// A right click at `at`: the press, then the context menu the platform asks the widget for.
inline void RightClick(QWidget& widget, QPoint at = {}) {
  if (at.isNull()) at = widget.rect().center();
  SendMouse(widget, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::NoModifier);
  SendMouse(widget, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoModifier);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, widget.mapToGlobal(at));
  QApplication::sendEvent(&widget, &menu);
}

// The menu key pressed while `widget` has the focus.
inline void PressMenuKey(QWidget& widget) {
  const QPoint at = widget.rect().center();
  QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget.mapToGlobal(at));
  QApplication::sendEvent(&widget, &menu);
}

// The open popup menu, if one is shown.
inline QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// Clicks the item named `name` of the open menu (owned by the menu, else one of its items owned by its
// window); false when no menu is open or the item is not shown.
inline bool ChooseMenuItem(const char* name) {
  QMenu* menu = OpenMenu();
  QAction* item = menu ? menu->findChild<QAction*>(name) : nullptr;
  if (menu && !item) {
    const QList<QAction*> items = menu->actions();
    const auto named = std::find_if(items.cbegin(), items.cend(), [name](const QAction* shown) {
      return shown->objectName() == QLatin1String(name);
    });
    if (named != items.cend()) item = *named;
  }
  if (!item || !item->isVisible()) {
    if (menu) menu->close();
    return false;
  }
  ClickWidget(*menu, Qt::LeftButton, menu->actionGeometry(item).center());
  return true;
}

}  // namespace tarvik::test
