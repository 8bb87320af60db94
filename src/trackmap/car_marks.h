#pragma once
// The colour marks that a car gets on the track map and on the linear gap map alike: the qualifying
// colours of "Fast 6 Colors" and the test of "Highlight Slow Cars In Section".
#include <optional>

#include "common/colours.h"
#include "model/competitor_records.h"
#include "model/session_records.h"
#include "platform/date_time.h"

namespace tarvik {

// The colours of the qualifying marks: the leader, the top six, the others, a car on course to take
// P1, and a car on course into the top six (also the edge of a car on a lap faster than its best).
struct TFastSixColours {
  TColor Leader = 0;
  TColor Top6 = 0;
  TColor NonTop6 = 0;
  TColor ProjP1 = 0;
  TColor Bump = 0;
};

// What "Fast 6 Colors" does to a car: the fill and the edge it takes, each unset when left as it was.
struct TFastSixMark {
  std::optional<TColor> Fill;
  std::optional<TColor> Edge;
};

// The session shows the qualifying marks: a VANTOR qualifying on a road course.
bool ShowsFastSixColours(const TSessionInfo& session, const TTrackData& track);

// The car's mark: its place's colour; past half the lap on course to improve its position, the colour
// of that new position in the first half of each second; otherwise, on a lap faster than its best,
// the edge in the bump colour in that half second.
TFastSixMark FastSixMark(const TCompetitorInfo& car, const TFastSixColours& colours, const TTrackData& track,
                         TDateTime now);

// A car on track slow for its section: longer since its last line than the reference lap's time of
// the section (under green), or the section's average, allows at the factor, by more than a second.
bool IsSlowInSection(const TCompetitorInfo& car, double slowThreshold);

}  // namespace tarvik
