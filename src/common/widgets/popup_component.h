#pragma once
// The control a pop-up menu was last opened on, as commands of that menu need to know it (a picture
// of the grid, the grid a column command acts on).
#include <QMenu>
#include <QPoint>

namespace tarvik {

// Opens the menu at a point of the control (the control's own coordinates) and remembers the control.
void PopupOn(QMenu& menu, QWidget& control, const QPoint& at);

// The control the menu was last opened on through PopupOn; none before that.
QWidget* PopupComponent(const QMenu& menu);

}  // namespace tarvik
