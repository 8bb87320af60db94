#pragma once
// The simulator's track as the program's map: its map files written to the data folder's "Maps" and
// named in the settings file the main window starts on.
#include <QDir>
#include <QString>

#include "feed_simulator.h"
#include "platform/ini_file.h"
#include "sim_track_map.h"

namespace tarvik::test {

// Empty when written, else what went wrong.
inline QString WriteSimMapSettings(const QString& dataFolder, const FeedSimOptions& options) {
  const QString maps = dataFolder + "/Maps";
  if (!QDir().mkpath(maps)) return "no folder " + maps;
  const QString problem = WriteSimTrackMap(BuildSimTrack(options.track, options.splits), maps);
  if (!problem.isEmpty()) return problem;
  IniFile ini(dataFolder + "/tarvik.ini");
  ini.WriteString("TrackMap", "Path", maps + "/");
  ini.WriteString("TrackMap", "filename", "map.csv");
  return ini.UpdateFile() ? QString() : ini.ErrorString();
}

}  // namespace tarvik::test
