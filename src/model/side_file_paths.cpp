/*
 * Joins side file names to SideFileDataFolder, read afresh at each call.
 */
#include "model/side_file_paths.h"

#include <QDir>

#include "model/model_globals.h"

namespace tarvik {

QString SideFilePath(const QString& fileName) {
  // An empty QDir path means the current directory, so it must not get that far.
  if (SideFileDataFolder.isEmpty()) return {};
  return QDir(SideFileDataFolder).filePath(fileName);
}

IniFile OpenSideFile(const QString& fileName) {
  const QString path = SideFilePath(fileName);
  return path.isEmpty() ? IniFile() : IniFile(path);
}

}  // namespace tarvik
