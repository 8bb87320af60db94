/*
 * Builds popup menu commands shared with their window, and keeps the control a menu was opened on
 * in a dynamic property of the menu.
 */
#include "common/widgets/menu_command.h"

#include <QMenu>
#include <QPointer>
#include <QVariant>

namespace tarvik {
namespace {

constexpr char kPopupComponent[] = "tarvikPopupComponent";

}  // namespace

QAction* AddMenuCommand(QWidget* window, QMenu* menu, const char* name, const QString& caption,
                        const QKeySequence& shortcut) {
  auto* item = new QAction(caption, window);
  item->setObjectName(name);
  item->setShortcut(shortcut);
  item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  window->addAction(item);
  menu->addAction(item);
  return item;
}

void PopupOn(QMenu& menu, QWidget& control, const QPoint& at) {
  // The QPointer turns null when the control is destroyed, so PopupComponent returns null then,
  // not a dangling pointer.
  menu.setProperty(kPopupComponent, QVariant::fromValue(QPointer<QWidget>(&control)));
  menu.popup(control.mapToGlobal(at));
}

QWidget* PopupComponent(const QMenu& menu) {
  return menu.property(kPopupComponent).value<QPointer<QWidget>>();
}

}  // namespace tarvik
