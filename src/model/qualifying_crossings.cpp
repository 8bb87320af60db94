/*
 * Measures a car at its latest line crossing and projects its lap time and, outside a race, its
 * position. Evaluate works in a fixed order: the deltas to the car's fastest lap and to a
 * reference car give the sums, the rolling lap comes next because the projection can fall back on
 * it, and the position is derived last from the projected time. Results are written into the car's
 * own record. The public entry points evaluate one car or the whole table and then refresh the
 * line-position ranking, while RebuildRollingLap finds the best rolling lap again from stored
 * crossings.
 */
#include "model/qualifying_crossings.h"

#include "common/rounding.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/standings.h"

namespace tarvik {

namespace {

// Converts milliseconds to the session's time units; a factor of 0 or less counts as 1. With a
// factor of 10, 600000 ms become 6000000 units.
int64_t Units(int64_t milliseconds) {
  return milliseconds * (LiveSessionInfo.TimeFactor > 0 ? LiveSessionInfo.TimeFactor : 1);
}

// Positions count from 1, as entry 0 of an order holds no car. A position or slot out of range
// gives null, which callers take as "no such car".
const TCompetitorInfo* SlotCar(const TArrayOfScoreboard& order, qsizetype position) {
  if (position < 1 || position >= order.size()) return nullptr;
  const int32_t slot = order[position].Slot;
  return slot >= 0 && slot < Competitors.size() ? &Competitors[slot] : nullptr;
}

// The car at the top of the fastest-lap order in a race, of the running order otherwise; null
// while the order holds no car.
const TCompetitorInfo* ReferenceCar() {
  const TArrayOfScoreboard& order = LiveSessionInfo.RunType == u"R" ? FastLapOrder : LiveRunningOrder;
  return order.size() >= 2 ? SlotCar(order, 1) : nullptr;
}

const TLapTimes* LapOf(const TCompetitorInfo& car, int64_t lap) {
  return lap >= 0 && lap < car.LapTimes.size() ? &car.LapTimes[lap] : nullptr;
}

// 0 stands for a section without a time. Only the upper bound is checked, so the index must not be
// negative.
int32_t SectionTimeOf(const TLapTimes& lap, qsizetype section) {
  return section < lap.Sections.size() ? lap.Sections[section].SectionTime : 0;
}

// Accepts a null lap so that it can be chained with LapOf. The pointer leads into the lap's own
// list and must not be kept across a resize of it.
const TCrossingInfo* CrossingOf(const TLapTimes* lap, int32_t line) {
  return lap != nullptr && line >= 0 && line < lap->Crossings.size() ? &lap->Crossings[line] : nullptr;
}

struct Sums {
  int64_t best = 0, reference = 0, referenceLap = 0;
};

// Adds up the timed sections of the lap in progress whose names are "S" and one more character.
// Each comparison takes in a section only where the other lap has a time for it too. Sections of
// 20000 and 21000 against a best of 19800 and 21100 give a LineDeltaToBest of 200 - 100 = 100 and
// a best sum of 40900. The car's fields are added to, so the caller must have zeroed them.
Sums DeltasFromSections(TCompetitorInfo& car, const TCompetitorInfo* refCar, int32_t lapInProgress) {
  Sums sums;
  const TLapTimes* lap = LapOf(car, lapInProgress);
  if (lap == nullptr) return sums;
  for (qsizetype s = 0; s < TrackData.SectionList.size(); ++s) {
    const QString& name = TrackData.SectionList[s].Name;
    const int32_t t = SectionTimeOf(*lap, s);
    if (name.size() != 2 || !name.startsWith(u'S') || t <= 0) continue;
    car.TimeIntoLap += t;
    if (ReferenceLap.LapTime >= 1 && SectionTimeOf(ReferenceLap, s) > 0)
      sums.referenceLap += SectionTimeOf(ReferenceLap, s);
    const int32_t b = SectionTimeOf(car.FastLapData, s);
    if (car.FastLapData.Lap >= 1 && b > 0) {
      car.LineDeltaToBest += t - b;
      sums.best += b;
    }
    const int32_t r = refCar != nullptr ? SectionTimeOf(refCar->FastLapData, s) : 0;
    if (r >= 1) {
      car.LineDeltaToRef += t - r;
      sums.reference += r;
    }
  }
  return sums;
}

Sums DeltasFromCrossings(TCompetitorInfo& car, const TCompetitorInfo* refCar, int32_t line) {
  Sums sums;
  car.TimeIntoLap = car.SectionStartTime - car.LapStartTime;
  const TCrossingInfo* referenceCrossing = CrossingOf(&ReferenceLap, line);
  sums.referenceLap = referenceCrossing != nullptr ? referenceCrossing->ElapsedTime : 0;
  const TLapTimes& fast = car.FastLapData;
  const TCrossingInfo* fastCrossing = CrossingOf(&fast, line);
  // A lap began at its ElapsedTime less its LapTime, so this is the time into the fastest lap at
  // the same line: a crossing at 470000 in a lap of 60000 that ended at 500000 lies 30000 into it.
  // Without such a crossing the car's own time is used, which makes the difference 0.
  if (fast.LapTime >= 1 && fast.ElapsedTime >= 1 && fastCrossing != nullptr && fastCrossing->ElapsedTime > 0)
    sums.best = fastCrossing->ElapsedTime + fast.LapTime - fast.ElapsedTime;
  else
    sums.best = car.TimeIntoLap;
  const TCrossingInfo* refCrossing = refCar != nullptr ? CrossingOf(&refCar->FastLapData, line) : nullptr;
  if (refCrossing != nullptr && refCrossing->ElapsedTime > 0) {
    sums.reference = refCrossing->ElapsedTime + refCar->FastLapData.LapTime - refCar->FastLapData.ElapsedTime;
    car.LineDeltaToRef = int32_t(car.TimeIntoLap - sums.reference);
  }
  return sums;
}

// The sections and crossings of a rolling lap that ended at crossing `line` of lap `lap` at `endedAt`:
// the sections of that lap timed by then, the others from the lap before; its crossings up to the line,
// the later ones from the lap before.
void TakeRollingLapLists(TLapTimes& best, const TCompetitorInfo& car, int32_t lap, int32_t line,
                         int64_t endedAt) {
  const TLapTimes* current = LapOf(car, lap);
  const TLapTimes* previous = LapOf(car, lap - 1);
  if (best.Sections.size() < TrackData.SectionList.size()) best.Sections.resize(TrackData.SectionList.size());
  for (qsizetype i = 0; i < TrackData.SectionList.size(); ++i) {
    // When called from RebuildRollingLap the lap may be complete, so a section timed after endedAt
    // belongs to the next window and is taken from the lap before instead.
    if (current != nullptr && SectionTimeOf(*current, i) > 0 && current->Sections[i].ElapsedTime <= endedAt)
      best.Sections[i] = current->Sections[i];
    else if (previous != nullptr && i < previous->Sections.size())
      best.Sections[i] = previous->Sections[i];
  }
  if (best.Crossings.size() < TrackData.TimeLines.size()) best.Crossings.resize(TrackData.TimeLines.size());
  if (current == nullptr) return;
  for (qsizetype i = 0; i < current->Crossings.size() && i < best.Crossings.size(); ++i) {
    if (i > line) {
      if (previous != nullptr && i < previous->Crossings.size()) best.Crossings[i] = previous->Crossings[i];
    } else {
      best.Crossings[i] = current->Crossings[i];
    }
  }
}

// Sets RollingLapTime to the time since the car crossed the same line one lap earlier, then copies
// the car's state into RollingLap if that time is its best so far.
void UpdateRollingLap(TCompetitorInfo& car, int32_t line) {
  const int64_t t = car.Telemetry.LastLineTOD;
  // When the car before this one at the line was the car itself, its gap on track spans one whole
  // lap and can stand in for the rolling lap time.
  const bool aloneOnTrack = car.PriorCar == car.Number;
  const TCrossingInfo* lastLapCrossing = CrossingOf(LapOf(car, car.Laps), line);
  if (t >= 1 && lastLapCrossing != nullptr) {
    // The control line one lap earlier is stored with the lap that it started.
    const TCrossingInfo* started = CrossingOf(LapOf(car, car.Laps + 1), line);
    if (line == TrackData.ControlLineIndex && started != nullptr && started->ElapsedTime > 0 &&
        t - started->ElapsedTime > 0) {
      car.RollingLapTime = int32_t(t - started->ElapsedTime);
    } else if (lastLapCrossing->ElapsedTime > 0) {
      car.RollingLapTime = int32_t(t - lastLapCrossing->ElapsedTime);
      if (car.RollingLapTime <= 0 && car.GapOnTrack > 0 && aloneOnTrack) car.RollingLapTime = car.GapOnTrack;
    } else if (const TCrossingInfo* current = CrossingOf(LapOf(car, car.CurrentLap), line);
               current != nullptr && current->PriorCar == car.Number) {
      car.RollingLapTime = car.GapOnTrack;
    }
  } else {
    car.RollingLapTime = aloneOnTrack ? car.GapOnTrack : 0;
  }

  TLapTimes& best = car.RollingLap;
  const QString& lastLine = car.Telemetry.LastLine;
  // The record needs two completed laps and a strictly faster time, so an equal one keeps the
  // older record; a LapTime of 0 means there is none yet. Lines whose name ends in T never set it,
  // though RollingLapTime has been updated for them.
  if (car.Laps <= 1 || car.RollingLapTime <= 0 || (best.LapTime != 0 && car.RollingLapTime >= best.LapTime) ||
      lastLine.isEmpty() || lastLine.endsWith(u'T'))
    return;
  best.Rank = car.Rank;
  best.Lap = car.CurrentLap;
  best.LapTime = car.RollingLapTime;
  best.ElapsedTime = t;
  best.Driver = car.Driver;
  best.TireType = car.TireType;
  best.OT_Event = car.OT_Event;
  best.PushToPass = RoundToInt(car.Telemetry.P2PRemaining);
  best.P2PUsedFlag = car.OT_Status;
  best.TrackStatus = car.TrackStatus;
  best.LapStatus = car.Status;
  best.GapOnTrack = car.GapOnTrack;
  best.MinimumGap = car.MinimumGap;
  best.MinGapOnStraights = car.MinGapOnStraights;
  best.PriorCar = car.PriorCar;
  best.MinimumGapCar = car.MinimumGapCar;
  TakeRollingLapLists(best, car, car.CurrentLap, line, t);
}

// Tries its sources in order and returns the first that is usable, or -1 for no projection. A
// fastest lap of 60000 with a delta of -150 projects 59850. The later sources serve cars without a
// usable fastest lap of their own.
int64_t ProjectLapTime(const TCompetitorInfo& car, const Sums& sums) {
  const int64_t oneHour = Units(3600000);
  if (const TLapTimes* fastLap = LapOf(car, car.FastLap); fastLap != nullptr && fastLap->LapTime > 0)
    return fastLap->LapTime + car.LineDeltaToSections;
  const int64_t fromFastData = car.FastLapData.LapTime + car.LineDeltaToSections;
  if (fromFastData > 0 && fromFastData < oneHour) return fromFastData;
  if (const TCompetitorInfo* leader = SlotCar(LiveRunningOrder, 1);
      leader != nullptr && sums.reference > 0 && car.ElapsedTime > 0 && car.TimeIntoLap > 0)
    return leader->FastTime + car.TimeIntoLap - sums.reference;
  if (car.RollingLapTime > 0) return car.RollingLapTime;
  if (ReferenceLap.LapTime > 0 && car.TimeIntoLap > 0)
    return ReferenceLap.LapTime + car.TimeIntoLap - sums.referenceLap;
  return -1;
}

// Walks down the order to the first other car that the projected total equals or beats, or that
// has not finished its qualifying laps; cars with a smaller QDay are passed over.
int32_t ProjectedQualifyingPosition(const TCompetitorInfo& car) {
  const TArrayOfScoreboard& order = RollingLapAverageOrder;
  qsizetype p = 1;
  while (p < order.size() - 1) {
    const TCompetitorInfo* other = SlotCar(order, p);
    if (other == nullptr) break;
    if (other->QDay >= car.QDay && p != car.QRank &&
        (other->QLaps < LiveSessionInfo.QLaps || other->QTime >= car.ProjectedQTotal))
      break;
    ++p;
  }
  // The walk also counted the car's own entry if it lay above the stopping point. A car with QRank
  // 2 that stops at place 4 has only places 1 and 3 ahead of it and is projected third.
  return car.QRank > 0 && car.QRank < p ? int32_t(p - 1) : int32_t(p);
}

void ProjectPosition(TCompetitorInfo& car, int32_t lapInProgress) {
  const int64_t tenMinutes = Units(600000);
  if (TrackData.Oval && car.RollingLapTime > 0 && car.RollingLapTime < tenMinutes)
    car.ProjectedLapTime = car.RollingLapTime;
  if (TrackData.Oval && LiveSessionInfo.RunType == u"Q") {
    const int64_t lapTime = car.RollingLapTime > 0 ? car.RollingLapTime : car.ProjectedLapTime;
    // Time already run plus the laps left at the current pace: with 1 of 4 laps done in 40000 and
    // a lap time of 39500, the total is 3 * 39500 + 40000 = 158500. A projection of ten minutes or
    // more gives 0, and so position -1.
    car.ProjectedQTotal = car.ProjectedLapTime < tenMinutes
                              ? int32_t((LiveSessionInfo.QLaps - car.QLaps) * lapTime + car.QTime)
                              : 0;
    car.ProjectedPosition = car.ProjectedQTotal > 0 ? ProjectedQualifyingPosition(car) : -1;
    const QString status =
        LiveSessionInfo.TrackStatus.isEmpty() ? QStringLiteral("G") : LiveSessionInfo.TrackStatus.left(1);
    car.LinePosition = LinePlaceOf(car.Number, car.Telemetry.LastLine, lapInProgress, status);
    return;
  }
  // A projection no better than the car's fastest lap cannot gain places. A FastTime of 0 means no
  // lap yet, so such a car goes on to the comparison.
  if (car.ProjectedLapTime >= car.FastTime && car.FastTime != 0) {
    car.ProjectedPosition = car.Rank;
    return;
  }
  // Climbs from the place above the car while the projection is strictly faster. From rank 5,
  // beating the cars at 4 and 3 but not the one at 2 stops at 2 and gives position 3.
  int32_t p = car.Rank - 1;
  while (p > 0) {
    const TCompetitorInfo* ahead = SlotCar(LiveRunningOrder, p);
    if (ahead == nullptr || car.ProjectedLapTime >= ahead->FastTime) break;
    --p;
  }
  car.ProjectedPosition = p + 1;
}

void Evaluate(TCompetitorInfo& car) {
  // A car that is not Active loses its deltas and projections, so values from its last run do not
  // linger; its rolling lap is left alone.
  if (car.Status != u"Active") {
    car.ProjectedPosition = 0;
    car.ProjectedLapTime = 0;
    car.LineDeltaToBest = 0;
    car.LineDeltaToRef = 0;
    car.LineDeltaToSections = 0;
    car.ProjectedBestTime = int32_t(car.FastTime);
    return;
  }
  const int32_t lapInProgress = car.Laps + 1;
  const int32_t line = car.Telemetry.TimeLineIndex;
  // Must be cleared before the deltas are taken, as DeltasFromSections adds to these fields.
  car.LineDeltaToSections = 0;
  car.TimeIntoLap = 0;
  car.LineDeltaToBest = 0;
  car.LineDeltaToRef = 0;
  car.DriverIndex = -1;
  const TCompetitorInfo* refCar = ReferenceCar();
  const Sums sums = UseSectionTime ? DeltasFromSections(car, refCar, lapInProgress)
                                   : DeltasFromCrossings(car, refCar, line);
  if (sums.best > 0) car.LineDeltaToSections = int32_t(car.TimeIntoLap - sums.best);
  car.ProjectedLapTime = 0;
  if (car.LineDeltaToSections == 0 && car.LineDeltaToBest != 0) car.LineDeltaToSections = car.LineDeltaToBest;

  UpdateRollingLap(car, line);

  car.ProjectedLapTime = int32_t(ProjectLapTime(car, sums));
  // The smaller of the two times when both exist, else whichever one is there.
  if (car.ProjectedLapTime > 0 && car.FastTime > 0)
    car.ProjectedBestTime = int32_t(std::min<int64_t>(car.ProjectedLapTime, car.FastTime));
  else
    car.ProjectedBestTime = int32_t(car.ProjectedLapTime > 0 ? car.ProjectedLapTime : car.FastTime);
  if (LiveSessionInfo.RunType == u"R") return;
  car.ProjectedPosition = 0;
  ProjectPosition(car, lapInProgress);
}

}  // namespace

// The place is the row number of the car's first row, counted from 1; -1 when it has no row or the
// database is closed. IS also matches null with null, which = would not, and IDX settles equal
// times.
int32_t LinePlaceOf(const QString& number, const QString& timeLine, int32_t lap, const QString& trackStatus) {
  if (!SessionDatabase.IsOpen()) return -1;
  Statement query = SessionDatabase.Prepare(QStringLiteral(
      "SELECT Number FROM LineCrossingLog WHERE SessionCode IS ?1 AND TimeLine IS ?2 AND Lap = ?3 "
      "AND TrackStatus IS ?4 ORDER BY QTimeToLine ASC, IDX ASC"));
  query.BindText(1, LiveSessionInfo.SessionCode);
  query.BindText(2, timeLine);
  query.BindInt64(3, lap);
  query.BindText(4, trackStatus);
  for (int32_t place = 1; query.Step(); ++place)
    if (query.ColumnText(0) == number) return place;
  return -1;
}

// The crossing-log query is the last step of Evaluate, so when it fails the projections are
// already stored and only LinePosition keeps its old value.
void EvaluateQualifyingCrossing(TCompetitorInfo& car, int32_t /*unused*/) {
  try {
    Evaluate(car);
  } catch (...) {
    // The ranking runs in every case; the query's failure still reaches the crossing handler.
    UpdateLinePositionRank();
    throw;
  }
  UpdateLinePositionRank();
}

// Cars without a section start time are skipped, and the ranking runs once after the loop instead
// of once per car.
void EvaluateLatestCrossings() {
  for (TCompetitorInfo& car : Competitors)
    if (car.SectionStartTime > 0) Evaluate(car);
  UpdateLinePositionRank();
}

// Compares each line's crossing with the same line one lap earlier, over all stored laps, and
// keeps the shortest span; of equal spans the earliest found wins. It replaces RollingLap only
// when strictly faster than the record there.
void RebuildRollingLap(TCompetitorInfo& car) {
  // The live evaluation starts once the car has two laps: its crossings from the third lap on.
  constexpr int32_t kFirstLap = 3;
  int64_t bestTime = 0;
  int32_t bestLap = 0;
  int32_t bestLine = 0;
  for (int32_t lap = kFirstLap; lap < car.LapTimes.size(); ++lap) {
    const TRecordList<TCrossingInfo>& now = car.LapTimes.at(lap).Crossings;
    const TRecordList<TCrossingInfo>& before = car.LapTimes.at(lap - 1).Crossings;
    for (int32_t line = 0; line < now.size() && line < before.size() && line < TrackData.TimeLines.size();
         ++line) {
      // The same lines are left out as in UpdateRollingLap, so both ways of finding the best lap
      // agree on what counts.
      if (TrackData.TimeLines.at(line).Name.endsWith(u'T')) continue;
      const int64_t ended = now.at(line).ElapsedTime;
      const int64_t started = before.at(line).ElapsedTime;
      // A start of 0 is a slot that was never filled, and an end not after the start gives no
      // usable span.
      if (started <= 0 || ended <= started) continue;
      if (bestTime == 0 || ended - started < bestTime) {
        bestTime = ended - started;
        bestLap = lap;
        bestLine = line;
      }
    }
  }
  TLapTimes& best = car.RollingLap;
  if (bestTime == 0 || (best.LapTime != 0 && best.LapTime <= bestTime)) return;
  const TLapTimes& lap = car.LapTimes.at(bestLap);
  const TCrossingInfo& crossing = lap.Crossings.at(bestLine);
  // During lap bestLap the car still held the rank from the lap completed before it.
  best.Rank = car.LapTimes.at(bestLap - 1).Rank;
  best.Lap = bestLap;
  best.LapTime = bestTime;
  best.ElapsedTime = crossing.ElapsedTime;
  best.Driver = lap.Driver;
  best.TireType = lap.TireType;
  best.PushToPass = crossing.OT_Remain;
  best.TrackStatus = crossing.TrackStatus;
  // Evaluate reaches the rolling lap only for Active cars, so a record made live carries this
  // status too.
  best.LapStatus = QStringLiteral("Active");
  best.GapOnTrack = int32_t(crossing.GapOnTrack);
  best.PriorCar = crossing.PriorCar;
  best.MinimumGap = lap.MinimumGap;
  best.MinGapOnStraights = lap.MinGapOnStraights;
  best.MinimumGapCar = lap.MinimumGapCar;
  TakeRollingLapLists(best, car, bestLap, bestLine, crossing.ElapsedTime);
}

}  // namespace tarvik
