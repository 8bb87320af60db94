/*
 * Holds the four shared outlines and the arithmetic that shapes them. TrackLengthOfOutline goes
 * from a number of points to miles, and MakeCircleOutlines goes from miles to points. Only
 * ResetTrackOutlines touches the shared lists by itself; the others work on what the caller passes
 * in.
 */
#include "trackmap/track_outline.h"

#include <cmath>

#include "common/rounding.h"
#include "feed/feed_units.h"

namespace tarvik {

TTrackPoints TrackPoints;
TTrackPoints PitPoints;
TTrackPoints CircleTrackPoints;
TTrackPoints CirclePitPoints;

void ResetTrackOutlines() {
  TrackPoints.clear();
  PitPoints.clear();
  CircleTrackPoints.clear();
  CirclePitPoints.clear();
}

void PadOutline(TTrackPoints& points) {
  if (points.isEmpty()) return;
  const qsizetype m = points.size() - 1;
  // Nine points give m = 8, rounded up to 9, so one point is added to make ten; ten points give m
  // = 9 and stay as they are.
  const qsizetype padded = m % 3 == 0 ? m : m - m % 3 + 3;
  const TTrackArray& first = points.first();
  TTrackArray pad;
  pad.LapDistance = points.last().LapDistance;
  pad.X = first.X;
  pad.Y = first.Y;
  while (points.size() < padded + 1) points.append(pad);
}

double TrackLengthOfOutline(qsizetype count) {
  // A whole number of ten-thousandths of a mile, rounded: count x 100,000,000 / 16,093,440.
  const int64_t tenThousandths = Round(static_cast<double>(count) * 100000000.0 / 16093440.0);
  // 4000 points give 24855 and so 2.4855 miles.
  return static_cast<double>(tenThousandths) / 10000.0;
}

void MakeCircleOutlines(double trackLength, TTrackPoints& track, TTrackPoints& pit) {
  constexpr double kTwoPi = 6.283185307179586;
  const double lap = trackLength * kMetresPerMile;
  // A length of 0 or less gives two empty lists, and the division by lap below is never reached.
  const int64_t count = std::max<int64_t>(Round(lap), 0);
  const double trackRadius = trackLength * kMetresPerMile / kTwoPi;
  const double pitRadius = trackLength * 0.8 * kMetresPerMile / kTwoPi;
  track.resize(count);
  pit.resize(count);
  for (int64_t i = 0; i < count; ++i) {
    const double a = 2.0 * static_cast<double>(i) * 3.141592653589793 / lap;
    track[i] = {static_cast<double>(i), -trackRadius * std::cos(a), trackRadius * std::sin(a), 0, false};
    pit[i] = {static_cast<double>(i), -pitRadius * std::cos(a), pitRadius * std::sin(a), 0, false};
  }
}

}  // namespace tarvik
