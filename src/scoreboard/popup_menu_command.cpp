/*
 * Creates an action owned by the form and hands it to both the form and the menu.
 */
#include "scoreboard/popup_menu_command.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace tarvik {

QAction* AddPopupMenuCommand(QWidget& form, QMenu& menu, const char* name, const QString& caption,
                             const QKeySequence& shortcut) {
  auto* item = new QAction(caption, &form);
  item->setObjectName(name);
  item->setShortcut(shortcut);
  item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // The shortcut's context is judged by the widgets holding the action, so the form needs it too.
  form.addAction(item);
  menu.addAction(item);
  return item;
}

}  // namespace tarvik
