#pragma once
// The lap lengths and line distances the track model takes from outside (the feed, a session
// snapshot, a track file). A value outside them is refused with its reason, so the track model is
// never rebuilt on a length or distance that no track has.
#include <QString>

#include "model/session_records.h"

namespace tarvik {

// Lap lengths in miles: from 0.01 (16 m) to 100, longer than any circuit (a stored length above 100
// is read as thousandths of a mile). 0 stands for a length not known.
inline constexpr double kShortestTrackLength = 0.01;
inline constexpr double kLongestTrackLength = 100.0;
// Line and section distances in metres from the control line, either way: beyond the sum of the
// longest sections the feed can describe (512 sections of 2^31 inches, 2.8e10 m).
inline constexpr double kFarthestTrackDistance = 1e12;

// Empty when `miles` is a lap length the track model takes; else why it is refused.
QString TrackLengthProblem(double miles);
// Empty when `metres` is a distance the track model takes; else why it is refused.
QString TrackDistanceProblem(double metres);
// Empty when the track's length, every section's length and distances and every line's distance are
// taken; else the first refused value with the section or line it belongs to.
QString TrackProblem(const TTrackData& track);

}  // namespace tarvik
