#pragma once
// The track outline that every map window draws: one point per metre of the lap (a whole number of
// metres from the control line is also the index of the point to draw a car at), the pit lane beside
// it, and the circle that stands in for a real map while "Circle Track" is checked. Only the primary
// map reads files into these lists; every window draws from them.
#include <QList>

namespace tarvik {

// One outline point.
struct TTrackArray {
  double LapDistance = 0;  // metres from the control line
  double X = 0;            // map co-ordinates; y grows upwards
  double Y = 0;
  double Extra = 0;  // the optional fifth number of a map line; carried along, read by nothing
  bool Marked = false;
};

using TTrackPoints = QList<TTrackArray>;

extern TTrackPoints TrackPoints;
extern TTrackPoints PitPoints;
extern TTrackPoints CircleTrackPoints;
extern TTrackPoints CirclePitPoints;

// Empties the four outlines (tests).
void ResetTrackOutlines();

// Pads an outline to one point more than a multiple of 3 (4, 7, 10 ...): the padding points take the
// last point's lap distance and the first point's position, so a padded outline ends where it
// started. An empty outline stays empty.
void PadOutline(TTrackPoints& points);

// Miles of a lap of `count` points at one point per metre, to four decimals.
double TrackLengthOfOutline(qsizetype count);

// The circle of circumference trackLength miles, starting at its leftmost point and running clockwise
// on screen, and its pit lane, a concentric circle of 80 % of its radius; one point per whole metre.
void MakeCircleOutlines(double trackLength, TTrackPoints& track, TTrackPoints& pit);

}  // namespace tarvik
