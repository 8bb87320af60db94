/*
 * Derives the names of the track definition and default lap files from the current map and track,
 * and opens them as IniFile objects.
 */
#include "model/track_files.h"

#include <QDir>
#include <QFileInfo>

#include "common/file_names.h"
#include "model/model_globals.h"
#include "model/side_file_paths.h"

namespace tarvik {

QString WithoutPitSuffix(const QString& fileName) {
  QString name = fileName;
  const qsizetype at = name.indexOf(QLatin1String("_Pit"));
  if (at >= 0) name.remove(at, 4);
  return name;
}

QString TrackDefinitionFileName() {
  if (TrackMapFileName.isEmpty()) return {};
  const QFileInfo info(WithoutPitSuffix(TrackMapFileName));
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  // Only the last extension goes, so "Oval.v2.csv" gives "Oval.v2.ini"; a name whose only dot
  // comes first is kept whole, as its base would be empty.
  const QString base = dot > 0 ? name.left(dot) : name;
  return info.dir().filePath(base + QStringLiteral(".ini"));
}

IniFile OpenTrackDefinitionFile() {
  const QString fileName = TrackDefinitionFileName();
  return fileName.isEmpty() ? IniFile() : IniFile(fileName);
}

QString DefaultLapFileName() {
  return ValidFileName(TrackData.TrackName + QStringLiteral("_DefaultLap.lap"));
}

IniFile OpenDefaultLapFile() { return OpenSideFile(DefaultLapFileName()); }

}  // namespace tarvik
