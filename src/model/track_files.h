#pragma once
// The two per-track files the section building reads: the track definition file beside the track map
// and the default lap file in the data folder.
#include <QString>

#include "platform/ini_file.h"

namespace tarvik {

// The name with its first "_Pit" taken out (as written, case matters): a map's pit lane file
// "Oval_Pit.csv" belongs to the map "Oval.csv".
QString WithoutPitSuffix(const QString& fileName);
// The track definition beside the current map: TrackMapFileName without "_Pit" and with its extension
// replaced by ".ini" ("Oval.csv" and "Oval_Pit.csv" -> "Oval.ini"); empty when no map file is set. The
// one name every reader and writer of the file uses.
QString TrackDefinitionFileName();
// The track definition file, read now; an empty in-memory file when no map file is set.
IniFile OpenTrackDefinitionFile();

// The default lap file's name in the data folder: the track name followed by "_DefaultLap.lap". The
// track name comes from the feed, so the name is made a valid file name: the file stays in the folder.
QString DefaultLapFileName();
// The default lap file, read now; empty when the data folder is not set or the file is missing.
IniFile OpenDefaultLapFile();

}  // namespace tarvik
