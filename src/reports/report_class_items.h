#pragma once
// The class items of a report window's "Classes" sub-menu (the lap times and best laps windows): their
// check states are kept in "ClassMenus.ini" in the window's section, one key per class (ClassMenuKey);
// when none is left checked, every class is checked again.
#include <QMenu>
#include <QString>

namespace tarvik {

// Adds a check item for every class of the registry that has none, checked as the file says (checked
// by default).
void AddReportClassItems(QMenu& classes, const QString& section);
// Writes the class items' states; false when none is checked.
bool SaveReportClassStates(const QMenu& classes, const QString& section);
// Checks every class item.
void SelectAllReportClasses(QMenu& classes);
// Checks only the class item of `className`.
void SelectOnlyReportClass(QMenu& classes, const QString& className);

}  // namespace tarvik
