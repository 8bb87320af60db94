// The line crossing message, continued: the car's lap and state in time, the crossing's log row and
// the car's position on the track.
#include <QLatin1String>
#include <utility>

#include "common/rounding.h"
#include "feed/kastrow.h"
#include "feed/line_crossing_steps.h"
#include "feed/shared_feed_text.h"
#include "model/lap_validation.h"
#include "model/model_globals.h"
#include "model/pit_status.h"
#include "model/section_crossings.h"
#include "model/section_rules.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "model/track_registry.h"
#include "platform/date_time.h"

namespace tarvik {
namespace {

constexpr double kMillisecondsPerDay = 86400000.0;

int32_t TimeFactor() { return std::max(1, LiveSessionInfo.TimeFactor); }

bool StartsWithAny(const QByteArray& text, const char* letters) {
  return !text.isEmpty() && QByteArray(letters).contains(text[0]);
}

// Lines on which a car that is in the pit lane is still taken as in the pit lane.
bool IsPitLaneTrackLine(const QString& line) {
  static const QStringList lines{QStringLiteral("SS2"), QStringLiteral("T3"), QStringLiteral("T3T"),
                                 QStringLiteral("T4"), QStringLiteral("T4T")};
  return lines.contains(line);
}

// At the control line a car may complete a lap and move on to the next one.
void CrossControlLine(LineCrossingStep& step) {
  TCompetitorInfo& car = step.Car();
  const QString status = SharedFeedText(step.TrackStatus);
  const bool cold = step.TrackStatus == "C";
  car.LapStartTime = step.Elapsed;
  car.PriorCar = step.LastCar;
  if (!cold) car.TrackStatus = status;
  if (car.ElapsedTime < step.Elapsed && (car.Laps > 0 || step.Elapsed > TrackData.MinimumLapTime)) {
    if (car.TrackStatus != QLatin1String("K")) car.Laps += 1;
    const QString& session = LiveSessionInfo.TrackStatus;
    if (session != QLatin1String("U") && session != QLatin1String("R")) {
      car.ElapsedTime = step.Elapsed;
      car.TOD =
          step.Elapsed + LiveSessionInfo.StartTime + Round(LiveSessionInfo.RedTime * TimeFactor() * 1000);
    } else {
      car.ElapsedTime = -1;
      car.TOD = LiveSessionInfo.TODTime;
    }
    if (!cold) car.TrackStatus = status;
    if (!car.LapTimes.isEmpty()) car.LapTimes.last().TrackStatus = status;
  }
  if ((car.ElapsedTime != step.Elapsed && car.ElapsedTime != -1) ||
      LiveSessionInfo.TrackStatus == QLatin1String("U")) {
    return;
  }
  const bool ovalQualifyingStart = TrackData.Oval && LiveSessionInfo.RunType == QLatin1String("Q") &&
                                   LiveSessionInfo.TrackStatus == QLatin1String("YELLOW") &&
                                   car.CurrentLap < 1;
  if (ovalQualifyingStart) return;
  // A car with no completed lap moves on to lap 1, which its crossings so far may already be in.
  if (car.Laps < 1) {
    step.F = 1;
    car.CurrentLap = 1;
  } else {
    step.F += 1;
    car.CurrentLap += 1;
  }
}

void UpdateCarState(LineCrossingStep& step) {
  TCompetitorInfo& car = step.Car();
  if (car.Status == QLatin1String("In Pit") && IsPitLaneTrackLine(step.Line)) step.CrossingStatus = "P";
  if (std::optional<QString> status = StatusAtCrossing(step.TrackStatus, step.CrossingStatus, step.D))
    car.Status = *std::move(status);
}

void FillCrossingRecord(LineCrossingStep& step) {
  const TCompetitorInfo& car = step.Car();
  const double day = kMillisecondsPerDay * TimeFactor();
  TCrossingInfo& c = step.Crossing;
  c.Number = car.Number;
  c.ElapsedTime = step.Elapsed;
  c.TOD = step.Elapsed > 0 ? step.Elapsed + LiveSessionInfo.StartTime + LiveSessionInfo.ElapsedOffset
                           : LiveSessionInfo.TODTime;
  c.TrackStatus = SharedFeedText(step.TrackStatus);
  c.CrossingStatus = SharedFeedText(step.CrossingStatus);
  c.LineField = SharedFeedText(step.Message.Source);
  c.Lap = step.F;
  c.PriorCar = step.PriorCar;
  c.GapOnTrack = step.Gap;
  c.OT_Event = 0;
  c.OT_Remain = car.PushToPass;
  c.TimeLine = step.Line;
  c.CrossingDateTime = LiveSessionInfo.StartDate + LiveSessionInfo.StartTime / day + step.Elapsed / day;
}

// The leader's lap at the crossing: for a crossing older than the car's last lap end, the first lap
// from f on that the leader had not yet completed at that time.
int32_t LeaderLapAt(const LineCrossingStep& step) {
  if (step.Elapsed >= step.Car().ElapsedTime) return std::max(LiveSessionInfo.LeaderLap, step.F);
  int32_t lap = step.F;
  while (lap < LapPositions.size() && LapPositions[lap].size() > 2 && LapPositions[lap][1].ElapsedTime > 0 &&
         LapPositions[lap][1].ElapsedTime <= step.Elapsed) {
    ++lap;
  }
  return lap;
}

void SetCurrentSection(TCompetitorInfo& car, const LineCrossingStep& step) {
  const QList<TSectionData>& sections = TrackData.SectionList;
  const bool pitLine = TrackData.TimeLines[step.D].HasTrackTimeLine;
  for (qsizetype s = 0; s < sections.size(); ++s) {
    const TSectionData& section = sections[s];
    if (IsStopTimeSection(section)) continue;
    if (section.Start == step.Line && section.Active && section.Length != 0 &&
        (pitLine || !section.End.contains(QLatin1Char('P')))) {
      car.Telemetry.SectionIndex = static_cast<int32_t>(s);
      return;
    }
  }
  const int32_t current = car.Telemetry.SectionIndex;
  if (current < 0) return;
  if (current < sections.size()) {
    for (qsizetype s = current + 1; s < sections.size(); ++s) {
      if (sections[s].Start == sections[current].Start && sections[s].Active) {
        car.Telemetry.SectionIndex = static_cast<int32_t>(s);
        return;
      }
    }
  }
  car.Telemetry.SectionIndex = 0;
}

void MoveCarOnTrack(LineCrossingStep& step) {
  TCompetitorInfo& car = step.Car();
  const TTimeLine& line = TrackData.TimeLines[step.D];
  car.Telemetry.LastLineTOD = static_cast<int32_t>(step.Elapsed);
  car.Telemetry.LastLineTime = Now();
  car.Telemetry.LastLine = step.Line;
  car.Telemetry.TimeLineIndex = step.D;
  if (step.Line == PitInCommit) {
    car.LineValue = static_cast<int32_t>(step.Elapsed);
    car.LineCrossingStatus = QString::fromLatin1(step.TrackStatus) + LiveSessionInfo.TrackState;
  }
  if (step.Line == PitInLine && StartsWithAny(step.TrackStatus, "GKRY") &&
      TrackData.PitControlLine == TrackData.ControlLine) {
    car.PitStops += 1;
  }
  car.Telemetry.TrackTimeLineIndex =
      line.TrackTimeLine == line.Name ? step.D : FindTimeLine(line.TrackTimeLine);
  car.Telemetry.LastLineStatus = QString::fromLatin1(step.TrackStatus);
  EnsureCrossingSlot(car, step.F, step.D);
  car.LapTimes[step.F].Crossings[step.D] = step.Crossing;
  FormatGapOnTrack(step.Car());
  step.Car().Telemetry.LastLineDistance = line.Distance;
  SetCurrentSection(step.Car(), step);
  UpdatePitStatus(false);
  // The pit status gives a car with no completed lap a lap of its own reckoning; its sections are
  // closed in the lap that holds this crossing.
  if (step.Car().Laps < 1) step.Car().CurrentLap = step.F;
  step.Car().LapTimes[step.F].Crossings[step.D].GapToNext = step.Car().TrackPosition;
  RegenerateSectionTimes(step.Car(), false);
}

}  // namespace

TCompetitorInfo& LineCrossingStep::Car() const { return Competitors[E]; }

void EnsureCrossingSlot(TCompetitorInfo& car, int32_t f, int32_t d) {
  if (car.LapTimes.size() < f + 1) car.LapTimes.resize(f + 1);
  QList<TCrossingInfo>& crossings = car.LapTimes[f].Crossings.Edit();
  if (crossings.size() <= d) crossings.resize(std::max<qsizetype>(TrackData.TimeLines.size(), d + 1));
}

void AdvanceCarInTime(LineCrossingStep& step) {
  TCompetitorInfo& car = step.Car();
  car.SectionStartTime = std::max(car.SectionStartTime, step.Elapsed);
  const bool controlLine = step.D == TrackData.ControlLineIndex || step.D == TrackData.PitControlLineIndex;
  if (car.LapStartTime < step.Elapsed && controlLine) CrossControlLine(step);
  UpdateCarState(step);
  FillCrossingRecord(step);
  step.Car().TimeIntoLap = step.Car().SectionStartTime - step.Car().LapStartTime;
}

bool WriteCrossingRow(const LineCrossingStep& step) {
  if (!SessionRowsWanted(LineCrossingLogTable)) return false;
  const TCompetitorInfo& car = step.Car();
  const TCrossingInfo& c = step.Crossing;
  LineCrossingLogRow row;
  row.SessionCode = step.SessionCode;
  row.Number = car.Number;
  row.TransponderID = step.Message.TransponderID;
  row.Driver = car.Driver;
  row.TimeLine = step.Line;
  row.Source = c.LineField;
  row.ElapsedTime = step.Elapsed;
  row.TOD = c.TOD;
  row.TrackStatus = c.TrackStatus;
  row.CrossingStatus = c.CrossingStatus;
  row.Lap = step.F;
  row.LeaderLap = LeaderLapAt(step);
  row.OT_Event = car.OT_Event;
  row.OT_Remain = car.PushToPass;
  row.GapOnTrack = car.GapOnTrack;
  row.PriorCar = car.PriorCar;
  row.TimeToLine = car.TimeIntoLap;
  row.QTimeToLine = car.TimeIntoLap + car.QTime;
  row.TimeStamp = Now();
  // A crossing the model held keeps the row it has, one that may have been written takes the row it
  // had; a new one, nearly every crossing, is appended without looking. A crossing whose log row fails
  // is still kept in the model.
  SessionDatabase.Defer(
      [row = std::move(row), held = step.Held, mayBeWritten = step.MayBeWritten] {
        if (held)
          AddMissingLineCrossingLogRow(SessionDatabase, row);
        else if (mayBeWritten)
          UpsertLineCrossingLogRow(SessionDatabase, row);
        else
          AppendLineCrossingLogRow(SessionDatabase, row);
      },
      [] {});
  return true;
}

void UpdatePositionOrRepeat(LineCrossingStep& step, const QByteArray& message) {
  const TCompetitorInfo& car = step.Car();
  const bool isNew = LiveSessionInfo.StartTime < 0 || step.Elapsed > car.Telemetry.LastLineTOD || step.F < 3;
  if (isNew) {
    if (TrackData.TimeLines[step.D].Distance > -1) MoveCarOnTrack(step);
    return;
  }
  DebugLog(QStringLiteral("repeat $L:") + QString::fromLatin1(message));
  int32_t f = car.CurrentLap;
  while (f >= 1 && f < car.LapTimes.size() &&
         (car.LapTimes[f].ElapsedTime == 0 || car.LapTimes[f].ElapsedTime > step.Elapsed)) {
    --f;
  }
  step.F = f + 1;
}

}  // namespace tarvik
