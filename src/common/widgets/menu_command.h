#pragma once
// The commands of a window's popup menu: each named, on the menu and on the window, with a shortcut
// that works while the window or one of its children has the focus; and the control a popup menu was
// last opened on, as its commands need to know it (a picture of the grid, the grid a column command
// acts on).
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace tarvik {

QAction* AddMenuCommand(QWidget* window, QMenu* menu, const char* name, const QString& caption,
                        const QKeySequence& shortcut = {});

// Opens the menu at a point of the control (the control's own coordinates) and remembers the control.
void PopupOn(QMenu& menu, QWidget& control, const QPoint& at);

// The control the menu was last opened on through PopupOn; none before that.
QWidget* PopupComponent(const QMenu& menu);

}  // namespace tarvik
