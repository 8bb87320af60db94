#pragma once
// Names of the files that make a track map, and reading a map with its pit lane into the outline.
//
// A map "Oval.csv" has its pit lane in "Oval_Pit.csv" and its track definition in "Oval.ini", both
// beside it. Picking the pit lane file, or the definition, loads the map it belongs to; a map folder
// given alone means its "map.csv"; a zip archive is unpacked into the map folder first (see
// map_archive.h).
#include <QString>

namespace tarvik {

// "Oval.csv" -> "Oval_Pit.csv".
QString PitLaneFileName(const QString& mapFile);

// The map file a chosen name stands for: the map folder itself -> its "map.csv"; a pit lane file ->
// its map; a definition ("*.ini") -> its map when that exists. Archives are not resolved here.
QString ResolveMapFileName(const QString& fileName, const QString& mapFolder);

enum class MapOutlineStatus { Loaded, Missing, Failed };

struct MapOutlineLoad {
  MapOutlineStatus status = MapOutlineStatus::Failed;
  QString fileName;  // the map file read (the current map from now on)
};

// Reads the map and its pit lane (the map itself again when it has none) into TrackPoints and
// PitPoints, padded, and makes it the current map (TrackMapFileName). An archive is unpacked into the
// map folder first. Problems are reported through the Dialogs seam: a map that cannot be opened, an
// archive without a map, lines that cannot be read (the rest is still read). Missing: no file of
// that name; nothing changed.
MapOutlineLoad LoadMapOutline(const QString& fileName);

// Unpacks a map archive into the map folder: the map it holds, or an empty name after telling the user
// why there is none.
QString UnpackMapArchive(const QString& archive);

// True for a file name that names a map archive (".zip" in any case).
bool IsMapArchive(const QString& fileName);

// After a map is loaded the feed's next track definition and timeline messages are applied even when
// they repeat the last ones: the track's sections and timing lines are emptied until they come.
void ResetTrackForFeed();

}  // namespace tarvik
