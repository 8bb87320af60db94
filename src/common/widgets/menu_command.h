#pragma once
// A command of a window's popup menu: named, on the menu and on the window, with a shortcut that works
// while the window or one of its children has the focus.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace tarvik {

QAction* AddMenuCommand(QWidget* window, QMenu* menu, const char* name, const QString& caption,
                        const QKeySequence& shortcut = {});

}  // namespace tarvik
