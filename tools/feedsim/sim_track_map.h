#pragma once
// The track map of the synthetic track, so that the program can draw the cars of a simulated race:
// a closed outline of the track's lap length with one point per whole metre from the control line
// ("map.csv": number, lap distance, x, y in metres), and its pit lane ("map_Pit.csv"), which leaves
// the track before the pit-in commit line, runs inside it past the control line and joins it again
// at the pit-out line. Outside the pit lane its points lie on the track.
#include <QString>

#include "sim_track.h"

namespace tarvik {

struct SimTrackMap {
  QByteArray track;  // the two files' contents
  QByteArray pit;
};

SimTrackMap BuildSimTrackMap(const SimTrack& track);

// Writes "map.csv" and "map_Pit.csv" into the folder; empty, or what went wrong.
QString WriteSimTrackMap(const SimTrack& track, const QString& folder);

}  // namespace tarvik
