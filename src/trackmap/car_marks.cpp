/*
 * Decides how a car is marked from its standing, its projection and its last timed line, without
 * changing the car. Session and track first settle whether the qualifying colours apply; the mark
 * itself is then computed from the car and the clock, so a caller has to ask again as time passes
 * for the blinking to show. The slow-car test is separate and reads the viewed session, the
 * reference lap and the section averages from the model's globals.
 */
#include "trackmap/car_marks.h"

#include <cmath>

#include "feed/feed_units.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

// The first half of each second.
bool FirstHalfSecond(TDateTime now) {
  // Counts quarter seconds since midnight; quarters 0 and 1 of a second are its first half. At 0.6
  // s the quarter is 2, and 2 / 2 = 1 gives false.
  const double day = now - std::floor(now);
  return (static_cast<int64_t>(day * 86400.0 * 4.0) % 4) / 2 == 0;
}

}  // namespace

bool ShowsFastSixColours(const TSessionInfo& session, const TTrackData& track) {
  return session.RunType == QLatin1String("Q") && !track.Oval && session.Series == QLatin1String("VANTOR");
}

TFastSixMark FastSixMark(const TCompetitorInfo& car, const TFastSixColours& colours, const TTrackData& track,
                         TDateTime now) {
  TFastSixMark mark;
  mark.Fill = car.Rank == 1 ? colours.Leader : car.Rank <= 6 ? colours.Top6 : colours.NonTop6;
  const bool onPhase = FirstHalfSecond(now);
  // In metres, like LastLineDistance: a 2.5 mile track gives about 2012.
  const double halfLap = track.TrackLength * kMetresPerMile / 2;
  if (car.ProjectedLapTime > 0 && car.LinePositionRank < car.Rank &&
      car.Telemetry.LastLineDistance > halfLap) {
    // Returning here keeps the place colour for the second half second, which makes the fill
    // blink. A car in this branch never gets the edge mark.
    if (!onPhase) return mark;
    // P1 is tested first, so a car ranked 8 and projected first takes ProjP1, not Bump. One ranked
    // 3 and projected second matches neither test and keeps Top6.
    if (car.ProjectedPosition == 1 && car.Rank > 1) {
      mark.Fill = colours.ProjP1;
    } else if (car.ProjectedPosition >= 1 && car.ProjectedPosition <= 6 && car.Rank > 6) {
      mark.Fill = colours.Bump;
    }
  } else if (car.ProjectedLapTime > 0 && car.ProjectedLapTime < car.FastTime && onPhase) {
    mark.Edge = colours.Bump;
  }
  return mark;
}

bool IsSlowInSection(const TCompetitorInfo& car, double slowThreshold) {
  const int32_t section = car.Telemetry.SectionIndex;
  if (car.Status != QLatin1String("Active") || section < 0 || ViewSessionInfo.StartTime <= 0) return false;
  const double factor = std::max(ViewSessionInfo.TimeFactor, 1);
  // Elapsed seconds are scaled to the units of the line and section times, 1000 * factor to the
  // second, so they can be subtracted directly.
  const double now = ViewSessionInfo.ElapsedTime * 1000.0 * factor;
  const double last = car.Telemetry.LastLineTOD;
  const auto timeOf = [section](const TLapTimes& lap) {
    return section < lap.Sections.size() ? static_cast<double>(lap.Sections.at(section).SectionTime) : 0.0;
  };
  const double reference = timeOf(ReferenceLap), caution = timeOf(SectionAverages);
  if (last <= 0) return false;
  const QString& status = ViewSessionInfo.TrackStatus;
  const bool underWay = !status.startsWith(u'C') && !status.startsWith(u'U');
  const double second = 1000.0 * factor;
  // A time of 0 means none is known and switches its test off. With a 20 s reference and a
  // threshold of 1.5, a car is slow after 31 s under green; under another running flag the same
  // reference is doubled, giving 61 s, unless the section average catches it sooner.
  return (status.startsWith(u'G') && reference > 0 && now - last - reference * slowThreshold > second) ||
         (underWay && caution > 0 && now - last - caution * slowThreshold > second) ||
         (underWay && reference > 0 && now - last - 2 * reference * slowThreshold > second);
}

}  // namespace tarvik
