#include "common/widgets/menu_command.h"

namespace tarvik {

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

}  // namespace tarvik
