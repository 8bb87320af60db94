#pragma once
// Where a car stands against the team's first car (the ViewCompetitors entry at TeamCarSlot): gap in
// the standings, gap on track, and the time around the circuit ahead of and behind the team car.
// Each returns the text of a results cell; all are empty without a team car that has a lap.
#include <QString>

#include "model/competitor_records.h"

namespace tarvik {

// Race: the gap by laps and last crossings ("<n> L" when laps apart); other sessions: best-lap
// difference, "-.---" without a best lap. Positive means the car is behind the team car.
QString FormatGap2Us(const TCompetitorInfo& car);

// Live: the sum of the gaps on track between the two cars (also stored as TrackGap2Us in the view
// entries walked past). Otherwise: the difference of the two cars' crossings of the team car's last
// timing line. "-" for the team car itself and when either car is not "Active".
QString FormatTrackGap2Us(const TCompetitorInfo& car, bool live);

// Time on track from the car forward to the team car, and from the team car back to the car.
QString FormatAheadUs(const TCompetitorInfo& car);
QString FormatBehindUs(const TCompetitorInfo& car);

}  // namespace tarvik
