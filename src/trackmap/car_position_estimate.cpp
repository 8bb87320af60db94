/*
 * Estimates where each car is between timing lines, so that it moves smoothly on the map. A pass
 * walks the running order from the front, advances each car's stored estimate by speed times
 * elapsed time, and then confines it to the stretch its last timing data allows. The position
 * returned for one car, less a gap, becomes the limit for the next, with separate limits for track
 * and pit lane. The estimate and its time stamp live in the car's telemetry, so each pass builds
 * on the last. A replay snapshot bypasses this and interpolates the recorded lap.
 */
#include "trackmap/car_position_estimate.h"

#include <algorithm>

#include "common/rounding.h"
#include "feed/feed_units.h"
#include "model/model_globals.h"
#include "model/track_registry.h"

namespace tarvik {

namespace {

constexpr double kTopSpeed = 0.134112;  // metres per millisecond: 300 mph

bool IsActive(const TCompetitorInfo& car) { return car.Status == QLatin1String("Active"); }

// Accepts "In Pit" and "IN PIT" alike. The exact spelling still matters elsewhere: HoldAtPitExit
// acts on the first, and PlaceInPitLane resets the time line for the second.
bool IsInPitLane(const TCompetitorInfo& car) {
  return QStringView(car.Status).trimmed().compare(u"IN PIT", Qt::CaseInsensitive) == 0;
}

// The factors are raised to at least 1 because they are used as divisors.
int32_t ViewTimeFactor() { return std::max(ViewSessionInfo.TimeFactor, 1); }
int32_t LiveTimeFactor() { return std::max(LiveSessionInfo.TimeFactor, 1); }
double LapLength() { return TrackData.TrackLength * kMetresPerMile; }
double WholeLap() { return static_cast<double>(Trunc(LapLength())); }

bool IsSection(int32_t index) { return index >= 0 && index < TrackData.SectionList.size(); }

// A positive section time of the lap for the section, else 0.
int32_t SectionTimeOf(const TLapTimes& lap, int32_t section) {
  if (section < 0 || section >= lap.Sections.size()) return 0;
  return std::max(lap.Sections.at(section).SectionTime, 0);
}

double SectionMetres(int32_t section) { return TrackData.SectionList.at(section).Length * kMetresPerMile; }

// The car takes its pace from the data while it is racing: under green, or in the lap the flag turned
// from green to chequered, white or cold, or in qualifying on an oval.
bool IsRacing(const TCompetitorInfo& car) {
  const QString& status = ViewSessionInfo.TrackStatus;
  if (!IsActive(car) || status.isEmpty()) return false;
  if (status.startsWith(u'G')) return true;
  // An empty previous status or "U" counts as green here, so a car keeps its racing pace when the
  // session has no earlier green on record.
  const QString& previous = ViewSessionInfo.PreviousTrackStatus;
  const bool fromGreen =
      previous == QLatin1String("G") || previous.isEmpty() || previous == QLatin1String("U");
  if ((status.startsWith(u'C') || status.startsWith(u'K') || status.startsWith(u'W')) && fromGreen)
    return true;
  return TrackData.Oval && ViewSessionInfo.RunType == QLatin1String("Q");
}

// While a replay snapshot is shown the car is placed from its recorded lap.
double PlaceFromReplay(TCompetitorInfo& car, TDateTime now) {
  const int32_t section = car.Telemetry.SectionIndex;
  if (!IsSection(section) || car.CurrentLap < 0 || car.CurrentLap >= car.LapTimes.size()) return 0;
  const TLapTimes& lap = car.LapTimes.at(car.CurrentLap);
  if (section >= lap.Sections.size()) return 0;
  const int32_t time = lap.Sections.at(section).SectionTime;
  if (time <= 0) return 0;
  const double elapsed = ViewSessionInfo.ElapsedTime * 1000.0 * ViewTimeFactor();
  TTelemetryData& telemetry = car.Telemetry;
  // Linear interpolation through the section: with a start at 1000 m, a length of 500 m and a time
  // of 10000, a car 4000 into it is placed at 1200 m.
  EstDistance(telemetry) =
      TrackData.SectionList.at(section).StartDistance +
      SectionMetres(section) * (elapsed - static_cast<double>(car.SectionStartTime)) / time;
  EstTime(telemetry) = now;
  telemetry.ShownDistance = EstDistance(telemetry);
  return EstDistance(telemetry);
}

// Speed in metres per millisecond: the reference or caution pace of the section, then the car's own.
double CarSpeed(const TCompetitorInfo& car, double cautionSpeed) {
  const int32_t section = car.Telemetry.SectionIndex;
  const bool racing = IsRacing(car);
  double speed = cautionSpeed;
  if (IsSection(section)) {
    const int32_t reference = SectionTimeOf(ReferenceLap, section);
    const int32_t caution = SectionTimeOf(SectionAverages, section);
    if (racing && reference > 0) {
      speed = SectionMetres(section) / reference * ViewTimeFactor();
    } else if (caution > 0) {
      speed = SectionMetres(section) / (static_cast<double>(caution) / ViewTimeFactor());
    }
  }
  const double lapMetres = LapLength();
  const auto lapPace = [&](double time) { return lapMetres / (time / LiveTimeFactor()); };
  const int32_t own = IsSection(section) ? SectionTimeOf(car.LastGreenLap, section) : 0;
  if (racing && section >= 0 && own > 0) {
    // The car's own last green time replaces the section pace, but never takes it below the
    // caution speed.
    speed = std::max(SectionMetres(section) / (static_cast<double>(own) / ViewTimeFactor()), cautionSpeed);
  } else if (racing && section <= 0 && car.FastTime > 0) {
    // A last lap more than a tenth slower than the best is not taken as the car's pace. With a
    // best of 60000, a lap of 70000 exceeds 66000 and the best is used, while 64000 is used as it
    // is. Without a last lap the earlier speed stands.
    if (car.LapTime > 1.1 * static_cast<double>(car.FastTime)) {
      speed = lapPace(static_cast<double>(car.FastTime));
    } else if (car.LapTime > 0) {
      speed = lapPace(static_cast<double>(car.LapTime));
    }
  } else if (racing && section <= 0 && car.RollingLapTime > 0) {
    speed = lapPace(car.RollingLapTime);
  }
  // The cap keeps a very short recorded time from throwing the car far ahead.
  speed = std::min(speed, kTopSpeed);
  return IsActive(car) ? speed : std::min(speed, cautionSpeed);
}

bool IsTimeLine(int32_t index) { return index >= 0 && index < TrackData.TimeLines.size(); }

// A car just let out of its box waits at the pit exit.
void HoldAtPitExit(TCompetitorInfo& car) {
  if (car.Status != QLatin1String("In Pit") || !IsTimeLine(PitInLineIndex) || !IsTimeLine(PitOutLineIndex))
    return;
  const double in = TrackData.TimeLines.at(PitInLineIndex).Distance;
  const double out = TrackData.TimeLines.at(PitOutLineIndex).Distance;
  // A reference into the telemetry, so moving the car here changes the stored estimate that later
  // passes continue from.
  double& distance = EstDistance(car.Telemetry);
  const int32_t line = car.Telemetry.TimeLineIndex;
  if (Round(in) == Round(out)) {
    distance = out;
  } else if (in >= out) {
    // Here the pit lane runs across the control line, so the stretch from out to in is track. If
    // the last line crossed still belongs to the pit lane, an estimate there has run ahead of the
    // car: with in at 3800 and out at 300, a distance of 350 goes back to 300.
    if (distance > out && distance < in && (line < PitOutLineIndex || line > PitInLineIndex)) distance = out;
  } else if (line > PitOutLineIndex && line < PitInLineIndex && distance > out) {
    distance = out;
  }
}

struct SectionBounds {
  double start = 0;
  double end = 0;
};

// The stretch a car may be shown in: its section in whole metres (a section ending at the control
// line ends at the lap's end); the whole lap for a car without a section.
SectionBounds BoundsOf(int32_t section) {
  if (!IsSection(section)) return {0, WholeLap()};
  const TSectionData& data = TrackData.SectionList.at(section);
  SectionBounds bounds{static_cast<double>(Trunc(data.StartDistance)),
                       static_cast<double>(Trunc(data.EndDistance))};
  // The control line is distance 0, so an end of 0 would otherwise leave an empty or reversed
  // stretch.
  if (bounds.end == 0) bounds.end = WholeLap();
  return bounds;
}

// Such a car's own position is not reported: the placing methods return the limit they were given,
// so it does not set where the cars behind it may go.
bool HasUnmovingNumber(const TCompetitorInfo& car) { return car.Number.contains(u'E'); }

// Keeps the estimate inside the pit stretch and returns the shown distance in whole metres. An
// estimate that does not fit goes to the end of the stretch.
double PlaceInPitLane(TCompetitorInfo& car, double limit, SectionBounds bounds,
                      const TEstimateOptions& options) {
  TTelemetryData& telemetry = car.Telemetry;
  if (car.Status == QLatin1String("IN PIT") && telemetry.TimeLineIndex != PitInLineIndex) {
    telemetry.TimeLineIndex = PitInLineIndex;
    telemetry.LastLine = PitInLine;
  }
  if (options.PitEntryOrder && IsSection(PitLaneSectionIndex)) bounds = BoundsOf(PitLaneSectionIndex);
  double& distance = EstDistance(telemetry);
  const bool onPitLane = distance > 0 && Round(distance) < options.PitScreenPoints &&
                         telemetry.SectionIndex < TrackData.SectionList.size();
  if (!onPitLane) {
    distance = bounds.end;
  } else if (TrackData.SameControlLine) {
    // When the pit stretch crosses the control line its start is larger than its end, so only the
    // gap between them is outside. For 3800 to 300, both 3900 and 100 stay, while 2000 goes to
    // 300.
    if (bounds.start <= 0 || (distance > bounds.end && distance < bounds.start)) distance = bounds.end;
  } else if (distance < bounds.start || distance > bounds.end) {
    distance = bounds.end;
  }
  // The limit holds back what is shown, not the estimate, and a limit of 0 or less means none.
  telemetry.ShownDistance = limit > 0 ? std::min(distance, limit) : distance;
  return HasUnmovingNumber(car) ? limit : static_cast<double>(Trunc(telemetry.ShownDistance));
}

// The bounds of a car that has just left the pit lane: its section, or up to the first line beyond
// the pit exit.
SectionBounds BoundsAfterPitExit(int32_t section) {
  if (IsSection(section)) {
    const TSectionData& data = TrackData.SectionList.at(section);
    return {data.StartDistance, data.EndDistance};
  }
  const double exit = IsTimeLine(PitOutLineIndex) ? TrackData.TimeLines.at(PitOutLineIndex).Distance : 0;
  // Takes the first line in list order beyond the exit: with the exit at 300 and lines at 0, 300
  // and 900, the car may run up to 900. If no line lies beyond, the whole lap is open.
  for (const TTimeLine& line : TrackData.TimeLines) {
    if (line.Distance > exit) return {0, static_cast<double>(Trunc(line.Distance))};
  }
  return {0, WholeLap()};
}

// Clamps the estimate to the car's stretch and to the last track point, then applies the limit of
// the car ahead to the shown distance.
double PlaceOnTrack(TCompetitorInfo& car, double limit, SectionBounds bounds,
                    const TEstimateOptions& options) {
  TTelemetryData& telemetry = car.Telemetry;
  double& distance = EstDistance(telemetry);
  const double lastPoint = static_cast<double>(options.TrackPoints - 1);
  const int32_t section = telemetry.SectionIndex;
  if (static_cast<double>(Trunc(distance)) > lastPoint) distance = lastPoint;
  // A car whose last line is the pit exit may still carry bounds that do not fit the track it has
  // joined, so the end is replaced, and the start too when its section is known.
  if (IsTimeLine(PitOutLineIndex) && telemetry.TimeLineIndex == PitOutLineIndex) {
    const SectionBounds exit = BoundsAfterPitExit(section);
    bounds.end = exit.end;
    if (IsSection(section)) bounds.start = exit.start;
  }
  if (bounds.end <= 0) bounds.end = WholeLap();
  if (section >= 0 && distance < bounds.start) distance = bounds.start;
  if (distance > bounds.end) distance = bounds.end;
  if (distance < 0 && section >= 0) distance = 0;
  // Repeated because the bounds come from the track's length and may reach past the last point.
  if (distance > lastPoint) distance = lastPoint;
  telemetry.ShownDistance = distance;
  // FreeFlow lets cars be shown past one another, except under yellow, when the running order is
  // kept. The stored distance is not cut, so a held car can move up as soon as the limit does.
  const bool keepOrder = !options.FreeFlow || ViewSessionInfo.TrackStatus.startsWith(u'Y');
  if (limit > 0 && telemetry.ShownDistance > limit && keepOrder) telemetry.ShownDistance = limit;
  return HasUnmovingNumber(car) ? limit : telemetry.ShownDistance;
}

}  // namespace

// Advances the car's estimate to options.Now and returns the position that UpdateCarPositions
// derives the next limit from. It changes the telemetry, so a second call at the same time adds no
// movement.
double EstimateCarPosition(TCompetitorInfo& car, double limit, const TEstimateOptions& options) {
  if (ReplayState.Active) return PlaceFromReplay(car, options.Now);
  TTelemetryData& telemetry = car.Telemetry;
  // Miles per hour to metres per millisecond: 60 becomes about 0.0268.
  const double cautionSpeed = options.CautionSpeed * kMetresPerMile / 3600000.0;
  const double speed = CarSpeed(car, cautionSpeed);

  double& distance = EstDistance(telemetry);
  const double before = distance;
  // An estimate without a time stamp has no interval to cover, so the first call only stamps it.
  // After that, 0.05 metres per millisecond over 500 ms moves the car 25 m at a replay speed of 1.
  const double elapsed =
      EstTime(telemetry) > 0 ? (options.Now - EstTime(telemetry)) * kMillisecondsPerDay : 0;
  EstTime(telemetry) = options.Now;
  if (elapsed > 0) distance += speed * elapsed * options.ReplaySpeed;
  const int32_t line = telemetry.TimeLineIndex;
  // Between the first and last time lines a step may not take the car backwards. The check comes
  // before HoldAtPitExit, which is allowed to do so.
  if (before < LapLength() && before > distance && line > 0 && line < TrackData.TimeLines.size() - 1)
    distance = before;
  HoldAtPitExit(car);
  if (distance < 0) distance += static_cast<double>(options.TrackScreenPoints - 1);

  const SectionBounds bounds = BoundsOf(telemetry.SectionIndex);
  if (IsInPitLane(car) && options.PitScreenPoints > 0) {
    // A hidden car reports where it was before this step and its shown distance is left alone,
    // though its estimate has already advanced.
    if (options.HidePitCars) return before;
    return PlaceInPitLane(car, limit, bounds, options);
  }
  return PlaceOnTrack(car, limit, bounds, options);
}

// Order matters: each car's limit comes from the cars handled before it, so the list must run from
// the leader back. Entry 0 is skipped.
void UpdateCarPositions(const TArrayOfScoreboard& order, const TEstimateOptions& options) {
  const double lapEnd = static_cast<double>(options.TrackScreenPoints - 1);
  double trackLimit = lapEnd;
  double pitLimit = lapEnd;
  double pitSpacing = 0;
  const int32_t pitLane = FindSection(PitLane);
  if (pitLane >= 0 && !PitLaneOrder.isEmpty() && options.Scale > 0) {
    const double pitLength = SectionMetres(pitLane);
    // Cars are spaced by their width in metres, or closer if the lane is too short: 30 cars in 300
    // m allow 10 m each, and a width of 40 at a scale of 8 needs 5, so 5 is used.
    pitSpacing =
        std::min(pitLength / static_cast<double>(PitLaneOrder.size()), options.CarWidthXXX / options.Scale);
  }
  double carGap = options.MinSpacing;
  // A MinSpacing above 5 is used as the gap itself; otherwise the gap follows the car's drawn
  // width, cut to a third when cars may run side by side.
  if (options.MinSpacing <= 5) {
    carGap = options.Scale > 0 ? options.CarWidthXX / options.Scale : 0;
    if (options.SideBySide) carGap /= 3;
  }

  // Carries a limit back over the control line: with lapEnd at 4000, -5 becomes 3995. A value
  // still negative after one lap becomes 0.
  const auto wrap = [lapEnd](double value) {
    if (value < 0) value += lapEnd;
    return value < 0 ? 0.0 : value;
  };
  for (qsizetype i = 1; i < order.size(); ++i) {
    const int32_t slot = order.at(i).Slot;
    // The order may name slots that the viewed competitors do not have; those entries are passed
    // over without touching either limit.
    if (slot < 0 || slot >= ViewCompetitors->size()) continue;
    TCompetitorInfo& car = (*ViewCompetitors)[slot];
    if (IsInPitLane(car)) {
      pitLimit = wrap(EstimateCarPosition(car, pitLimit, options) - pitSpacing);
    } else if (slot < Competitors.size() && IsTimeLine(PitOutLineIndex) &&
               Competitors.at(slot).Telemetry.TimeLineIndex == PitOutLineIndex) {
      // A car whose last line in Competitors is the pit exit is still merging, so it is placed
      // without a limit and its result is dropped, leaving the limit for the cars on track
      // unchanged.
      EstimateCarPosition(car, -1, options);
    } else {
      const double shown = EstimateCarPosition(car, trackLimit, options);
      // Without Spacing the next car may be shown level with this one, but not ahead of it while
      // the order is kept.
      trackLimit = wrap(options.Spacing ? shown - carGap : shown);
    }
  }
}

}  // namespace tarvik
