// The line crossing message "$L": one car crossing one timing line. It keeps the car's place on the
// lap (last line, section, gap on track, lap in progress, on-track or in-pit state), the lap's
// crossing list, the LineCrossingLog row, the per-line crossing list with its passes and, while the
// feed has not given it, the session's start time of day.
#include <QLatin1String>
#include <limits>
#include <span>

#include "common/rounding.h"
#include "feed/crossing_list.h"
#include "feed/feed_cars.h"
#include "feed/feed_limits.h"
#include "feed/feed_session_code.h"
#include "feed/kastrow.h"
#include "feed/line_crossing_message.h"
#include "model/crossing_places.h"
#include "feed/line_crossing_steps.h"
#include "feed/session_start_time.h"
#include "feed/shared_feed_text.h"
#include "feed/team_car.h"
#include "model/competitor_registry.h"
#include "model/lap_validation.h"
#include "model/model_globals.h"
#include "model/qualifying_crossings.h"
#include "model/sections_from_timelines.h"
#include "model/track_registry.h"
#include "platform/date_time.h"

namespace tarvik {
namespace {

constexpr double kMetresPerMile = 1609.344;
constexpr double kUnixEpochDays = 25569.0;  // 1970-01-01 as a date-time
constexpr double kMicrosecondsPerDay = 86400000000.0;

int32_t TimeFactor() { return std::max(1, LiveSessionInfo.TimeFactor); }

// The elapsed session time of an absolute crossing time (microseconds since 1970) from the session's
// start date-time, less the whole minutes between the crossing and the last heartbeat. Nothing when
// it does not fit a time field.
std::optional<int64_t> ElapsedOfAbsoluteTime(int64_t microseconds, TDateTime start) {
  const double when = static_cast<double>(microseconds) / kMicrosecondsPerDay + kUnixEpochDays;
  const int64_t minutes = Trunc((when - LiveSessionInfo.TOD) * 86400.0 / 60.0);
  const int64_t elapsed = Trunc((when - start) * 86400000.0 * TimeFactor()) - minutes * 60000 * TimeFactor();
  if (elapsed < std::numeric_limits<int32_t>::min() || elapsed > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return elapsed;
}

// In the "Vantor Qualifying" run the same car holds one slot per attempt: the crossing goes to the
// last of them that is on its attempt.
int32_t QualifyingAttemptSlot(int32_t slot, const QString& number, int32_t transponder) {
  if (LiveSessionInfo.RunName != QLatin1String("Vantor Qualifying")) return slot;
  QList<int32_t> matches(Competitors.size());
  const int32_t found =
      FindCompetitorSlots(number, std::span<int32_t>(matches.data(), matches.size()), -1, transponder);
  if (found <= 1) return slot;
  for (int32_t i = std::min<int32_t>(found, matches.size()) - 1; i >= 0; --i) {
    if (Competitors.at(matches[i]).QStatus == QLatin1String("Qualifying")) return matches[i];
  }
  return slot;
}

// The first lap of a car that has completed none is lap 1 while the session clock runs, as the
// section message counts it (laps completed + 1); before the clock runs it is lap 0.
void PutFirstLapCarOnLapOne(TCompetitorInfo& car) {
  if (car.Laps < 1 && car.CurrentLap < 1 && LiveSessionInfo.ElapsedTime > 0) car.CurrentLap = 1;
}

// A crossing older than the car's latest one belongs to the lap in which it happened, under the flag
// of the period in force then.
int32_t LapOfLateCrossing(const TCompetitorInfo& car, int32_t f, int64_t elapsed, QByteArray& trackStatus) {
  while (f >= 1 && f < car.LapTimes.size() && elapsed < car.LapTimes[f - 1].ElapsedTime) --f;
  if (!FlagPeriods.isEmpty()) {
    qsizetype i = 0;
    while (i + 1 < FlagPeriods.size() && FlagPeriods[i + 1].StartElapsed < elapsed) ++i;
    trackStatus = FlagPeriods[i].TrackStatus.toLatin1();
  }
  return f;
}

// Gives a line of unknown distance just before the finish when the car has come round to a line
// before its last one and neither has a distance yet (no track timeline has set them).
void CompleteLineDistance(const TCompetitorInfo& car, int32_t d) {
  const int32_t last = car.Telemetry.TimeLineIndex;
  if (!TrackData.TrackTimeLineText.isEmpty() || d >= last || last >= TrackData.TimeLines.size()) return;
  if (TrackData.TimeLines[d].Distance != 0 || TrackData.TimeLines[last].Distance != 0) return;
  TrackData.TimeLines[last].Distance = TrackData.TrackLength * kMetresPerMile - 10;
  BuildSections(false);
}

// The start time of day from the car's current section, whose record holds the time of day at one
// of its lines while the crossing gives the elapsed time there.
void DeriveStartTime(const TCompetitorInfo& car, const QString& line, int64_t elapsed) {
  const int32_t s = car.Telemetry.SectionIndex;
  if (SessionStartTimeKnown() || elapsed < 1 || s < 0 || s >= TrackData.SectionList.size()) return;
  const int32_t lap = car.CurrentLap;
  if (lap < 0 || lap >= car.LapTimes.size() || s >= car.LapTimes[lap].Sections.size()) return;
  const int64_t tod = car.LapTimes[lap].Sections[s].TOD;
  const TSectionData& section = TrackData.SectionList[s];
  if ((line == section.Start || line == section.End) && tod > 0 && tod > elapsed) {
    LearnSessionStartTime(tod - elapsed);
  }
}

bool IsTowLine(const QString& line) {
  return TowTimeLines.isEmpty() || TowTimeLines.contains(QLatin1Char(',') + line + QLatin1Char(','));
}

void KeepLineLatest(TTimeLine& line, int64_t elapsed, const TCompetitorInfo& car, TKastrow& decoder) {
  // The line's time of day of that crossing is LastElapsed + StartTime, derived where it is read.
  line.LastElapsed = elapsed;
  line.LastCrossingElapsed = elapsed;
  line.LastCrossingTime = Now();
  if (!line.Active) {
    line.Active = true;
    // One lap before the car's last lap end, on the lines' clock (StartTime + elapsed): the offset that
    // a red flag puts between the time of day and the elapsed time stays out, as it does in the lines'
    // times, or every line would look a red period late.
    decoder.ValidateTimelines(
        static_cast<int32_t>(LiveSessionInfo.StartTime + car.ElapsedTime - car.LapTime));
  }
  line.MissCount = 0;
}

// The time at which the car crossed line `d` in lap `f`; 0 when the lap holds no such crossing.
int64_t HeldCrossingTime(const TLapList& laps, int32_t f, int32_t d) {
  const TRecordList<TCrossingInfo>& crossings = laps.at(f).Crossings;
  return d < crossings.size() ? crossings.at(d).ElapsedTime : 0;
}

// The crossing is one the car holds: in the lap it falls in, or, at the control line that ends that
// lap, in the next one. One older than the car's latest crossing is also looked for in the laps before,
// back to the first whose crossing of the line is earlier: after a restart the lap it falls in is not
// always known (a lap whose end the file does not hold gives no time to place it by). The crossing's
// lap becomes the one that holds it.
bool FindHeldCrossing(LineCrossingStep& step) {
  const TLapList& laps = std::as_const(step.Car().LapTimes);
  for (const int32_t f : {step.F, step.F + 1}) {
    if (f >= laps.size()) break;
    if (HeldCrossingTime(laps, f, step.D) != step.Elapsed) continue;
    step.F = f;
    return true;
  }
  if (step.Elapsed >= step.Car().SectionStartTime) return false;
  for (int32_t f = std::min<int32_t>(step.F, int32_t(laps.size())) - 1; f >= 0; --f) {
    const int64_t time = HeldCrossingTime(laps, f, step.D);
    if (time == step.Elapsed) {
      step.F = f;
      return true;
    }
    if (time > 0 && time < step.Elapsed) break;
  }
  return false;
}

}  // namespace

int32_t TKastrow::ProcessLineCrossing(const QByteArray& message) {
  const std::optional<TLineCrossingMessage> read = ReadLineCrossingMessage(message);
  if (!read) throw FeedNumberError(message);
  LineCrossingStep step{*this, *read};
  step.Line = SharedFeedText(read->TimeLine);
  step.D = FindTimeLine(step.Line);
  if (step.D < 0) return -1;
  // A session without a start date-time starts with its first absolute crossing time.
  const TDateTime start = LiveSessionInfo.StartDateTime != 0 ? LiveSessionInfo.StartDateTime : Now();
  if (read->AbsoluteTime) {
    const std::optional<int64_t> elapsed = ElapsedOfAbsoluteTime(read->Time, start);
    if (!elapsed) throw FeedNumberError(message);
    step.Elapsed = *elapsed;
  } else {
    step.Elapsed = read->Time;
  }
  const QString number = SharedFeedText(read->Number);
  int32_t e = FindOrAddFeedCar(*this, number, -1, true, read->TransponderID);
  if (e < 0) return -1;
  if (read->AbsoluteTime) LiveSessionInfo.StartDateTime = start;
  e = QualifyingAttemptSlot(e, number, read->TransponderID);
  step.E = e;
  step.TrackStatus = read->TrackStatus;
  step.CrossingStatus = read->CrossingStatus;
  step.SessionCode = RowSessionCode(read->SessionCode);

  TCompetitorInfo& car = step.Car();
  PutFirstLapCarOnLapOne(car);
  step.F = car.CurrentLap;
  if (step.Elapsed < car.SectionStartTime && !read->TransponderMinusOne) {
    step.F = LapOfLateCrossing(car, step.F, step.Elapsed, step.TrackStatus);
  }
  if (step.F < 0 || step.F > kMaxLapNumber) return -1;

  TTimeLine& line = TrackData.TimeLines[step.D];
  step.LastCar = line.LastCar;
  line.LastCar = number;
  CompleteLineDistance(step.Car(), step.D);
  DeriveStartTime(step.Car(), step.Line, step.Elapsed);
  TTelemetryData& telemetry = step.Car().Telemetry;
  if (telemetry.UnsetValue45 == 0 || telemetry.UnsetValue53 == 0) telemetry.CrossingFlag = false;

  const int64_t lineLatest = TrackData.TimeLines[step.D].LastElapsed;
  if (step.Elapsed >= lineLatest) {
    step.Gap = step.Elapsed - lineLatest;
    step.PriorCar = step.LastCar;
  } else {
    DebugLog(QStringLiteral("Negative GapOnTrack: #%1 LAP:%2 TL:%3 Previous Time:%4 Current Time:%5")
                 .arg(number)
                 .arg(step.Car().Laps)
                 .arg(step.Line)
                 .arg(lineLatest)
                 .arg(step.Elapsed));
  }
  if (LiveSessionInfo.RunType == QLatin1String("R") || !TrackData.TimeLines[step.D].HasTrackTimeLine) {
    step.Car().GapOnTrack = static_cast<int32_t>(step.Gap);
    step.Car().PriorCar = step.PriorCar;
  }
  // A crossing the car holds already (the server sent it again, or the session was restored or loaded)
  // keeps the lap it was filed with, and its row; one no later than the newest of its line, or than the
  // newest row of the file a session was loaded into, may have been written before.
  step.Held = FindHeldCrossing(step);
  EnsureCrossingSlot(step.Car(), step.F, step.D);
  step.MayBeWritten = step.Held || step.Elapsed <= lineLatest || step.Elapsed <= CrossingRowsWrittenUntil;
  if (IsTowLine(step.Line) &&
      (step.Car().MinGapOnStraights == 0 || step.Car().MinGapOnStraights > step.Gap)) {
    step.Car().MinGapOnStraights = static_cast<int32_t>(step.Gap);
  }
  if (step.Elapsed >= lineLatest)
    KeepLineLatest(TrackData.TimeLines[step.D], step.Elapsed, step.Car(), *this);

  AdvanceCarInTime(step);
  if (UpdateDatabase && !WriteCrossingRow(step)) return e;
  UpdatePositionOrRepeat(step, message);
  EvaluateQualifyingCrossing(step.Car());
  FileLineCrossing(step.D, step.F, step.E, step.Crossing);
  RefreshTeamCarCopy(step.Car());
  return e;
}

}  // namespace tarvik
