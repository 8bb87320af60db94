#pragma once
// The two per-track files the section building reads: the track definition file beside the track map
// and the default lap file in the data folder.
#include <QString>

#include "platform/ini_file.h"

namespace tarvik {

// TrackMapFileName with its extension replaced by ".ini"; empty when no map file is set.
QString TrackDefinitionFileName();
// The track definition file, read now; an empty in-memory file when no map file is set.
IniFile OpenTrackDefinitionFile();

// The default lap file's name in the data folder: the track name followed by "_DefaultLap.lap". The
// track name comes from the feed, so the name is made a valid file name: the file stays in the folder.
QString DefaultLapFileName();
// The default lap file, read now; empty when the data folder is not set or the file is missing.
IniFile OpenDefaultLapFile();

}  // namespace tarvik
