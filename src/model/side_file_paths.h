#pragma once
// Where the side files live: the data folder (SideFileDataFolder) and, for car-number pictures,
// CarNumbersFolder. An unset folder means no file is read or written.
#include <QString>

#include "platform/ini_file.h"

namespace tarvik {

// The full path of a file in the data folder, or an empty text when no data folder is set.
QString SideFilePath(const QString& fileName);

// The ini file of that name in the data folder; an empty in-memory file when no data folder is set.
IniFile OpenSideFile(const QString& fileName);

}  // namespace tarvik
