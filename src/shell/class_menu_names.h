#pragma once
// Names of the per-class check items of the grids' "Classes" sub-menus and of their keys in
// "ClassMenus.ini".
#include <QString>

namespace tarvik {

// The item's component name: "mnu" + the class name with every "-" made "_" and every blank removed,
// made safe as a file name ("GT-Pro Am" gives "mnuGT_ProAm"). Two classes can share it.
QString ClassItemName(const QString& className);

// The key that keeps a class's check state: the class name itself, with "%", the characters that an
// ini file gives a meaning ("=", "[", "]", ";"), control characters and blanks at either end written
// as "%" and two hex digits, so that no two class names share a key ("GT-Pro Am" and "GT Pro-Am" keep
// apart) and the key reads back as written.
QString ClassMenuKey(const QString& className);

}  // namespace tarvik
