#pragma once
// Orders of the cars by where they are: on the circuit in track order, in the pit lane in pit-lane
// order, and both in one track-position order that starts at a reference car (the leader on the road
// in a race). Also the gap-on-track text with its closeness marks.
#include "model/competitor_records.h"

namespace tarvik {

// Builds OnTrackOrder, PitLaneOrder and TrackPositionOrder from the view's cars, sets the lap in
// progress of cars that have completed no lap, writes each car's TrackPosition (0 = in no order) and
// refreshes the TeamCar copy. pitEntryOrder orders the pit lane by the start of each car's last pit
// stop instead of by the lines crossed.
void UpdatePitStatus(bool pitEntryOrder);

// Sets car.GapOnTrackText from car.GapOnTrack: the gap with "**" in front below 0.1 s, "+" below
// 0.25 s and "*" below 0.5 s. A car that is not Active or has no valid line gets an empty text; a gap
// of 0 or less leaves the text as it is.
void FormatGapOnTrack(TCompetitorInfo& car);

}  // namespace tarvik
