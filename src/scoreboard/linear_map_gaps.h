#pragma once
// The gaps on track of the linear map: every car's time to the reference car along the road, summed
// from the gaps between neighbours of the track position order.
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

#include "model/competitor_records.h"
#include "model/session_records.h"

namespace tarvik {

// One clickable car mark.
struct THitZone {
  QString Nr;      // car number of the mark last drawn
  int CompID = 0;  // not filled: the zone's index is the competitor slot
  QRect Zone;      // the mark's rectangle; empty while the car is not drawn
  double Gap2Us = 0;
};

// Gaps of every car of the track position order to the reference car (at index `reference` of the
// order): the cars behind it first, then those ahead, summing each car's GapOnTrack to the car ahead
// while its section start is recent enough. A car on no timeline, or on a pit line with a track
// equivalent, gets 0. Each gap goes to zones[slot].Gap2Us and, rounded, to the car's TrackGap2Us.
// Returns the sum around the lap; nothing (and nothing changed) when the reference is not in the order.
std::optional<double> CalcTrackGaps(int reference, const TArrayOfScoreboard& order, ArrayOfCompetitors& cars,
                                    const TTrackData& track, double tu, QList<THitZone>& zones);

// The slot of the first zone holding the point (edges included); a point in no zone is tried again
// moved towards the other half of the picture. -1 when nothing is hit.
int HitCar(const QList<THitZone>& zones, QPoint point, QSize client, bool horizontal);

}  // namespace tarvik
