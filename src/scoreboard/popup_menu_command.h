#pragma once
// A command item of a window's popup menu: named, with its shortcut working while the window (or
// one of its children) has the focus.
#include <QKeySequence>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace tarvik {

QAction* AddPopupMenuCommand(QWidget& form, QMenu& menu, const char* name, const QString& caption,
                             const QKeySequence& shortcut = {});

}  // namespace tarvik
