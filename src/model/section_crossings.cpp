#include "model/section_crossings.h"

#include <algorithm>
#include <vector>

#include "common/rounding.h"
#include "model/best_sections.h"
#include "model/kept_text.h"
#include "model/lap_deltas.h"
#include "model/model_globals.h"
#include "model/section_lap_scans.h"
#include "model/section_rules.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "model/stints.h"
#include "model/track_registry.h"

namespace tarvik {

namespace {

int64_t TimeFactorOf() { return LiveSessionInfo.TimeFactor > 0 ? LiveSessionInfo.TimeFactor : 1; }

int64_t OneDay() { return int64_t(86400000) * TimeFactorOf(); }

bool StartsWithAny(const QString& text, const char* letters) {
  if (text.isEmpty()) return false;
  for (const char* c = letters; *c != '\0'; ++c)
    if (text.front() == QLatin1Char(*c)) return true;
  return false;
}

// What a crossing needs of each track section: whether crossings time it at all, and the lines that
// open and close it as a crossing record holds them, so that a crossing compares numbers instead of
// texts with every section. Worked out again when a section's name or lines changed.
struct CrossedSection {
  QString name;  // what the entry was worked out from
  QString start;
  QString end;
  TInternedText pooledStart;
  TInternedText pooledEnd;
  bool timed = false;  // neither the lap nor the pit stop time pseudo-section
};

bool SameSection(const CrossedSection& kept, const TSectionData& section) {
  return SameText(kept.name, section.Name) && SameText(kept.start, section.Start) &&
         SameText(kept.end, section.End);
}

const std::vector<CrossedSection>& CrossedSections() {
  thread_local std::vector<CrossedSection> kept;
  return KeptPerRecord(kept, TrackData.SectionList, SameSection, [](const TSectionData& section) {
    return CrossedSection{section.Name, section.Start,
                          section.End,  section.Start,
                          section.End,  section.Name != u"LAP" && !IsStopTimeSection(section)};
  });
}

template <typename List>
void GrowTo(List& list, qsizetype size) {
  if (list.size() < size) list.resize(size);
}

// The ideal lap: the sum of the timed sections (type with "S", without "P"); 0 when one has no time.
int64_t OptimalLapTime(const TLapTimes& optimal, bool zeroOnMissing) {
  int64_t sum = 0;
  for (int i = 0; i < TrackData.SectionList.size(); ++i) {
    const QString& type = TrackData.SectionList[i].SectionType;
    if (!type.contains(u'S') || type.contains(u'P')) continue;
    const int32_t time = i < optimal.Sections.size() ? optimal.Sections[i].SectionTime : 0;
    if (zeroOnMissing && time < 1) return 0;
    sum += time;
  }
  return sum;
}

void CheckOptimalSection(TCompetitorInfo& car, int32_t d, int32_t k, const TSectionTimes& r) {
  if (k < 1 || k >= car.LapTimes.size()) return;
  if (IgnoreInLapSectionTimes && car.LapTimes.at(k - 1).LapStatus != u"T") return;
  if (r.SectionTime < 1 || !StartsWithAny(r.TrackStatus, "GKWY")) return;
  GrowTo(car.OptimalLap.Sections, d + 1);
  TSectionTimes& best = car.OptimalLap.Sections[d];
  if (best.SectionTime != 0 && r.SectionTime >= best.SectionTime) return;
  NewBestSplit = true;
  best.Name = car.Number;
  best.ElapsedTime = r.ElapsedTime;
  best.TOD = r.TOD;
  best.SectionTime = r.SectionTime;
  best.SectionIndex = r.SectionIndex;
  best.Status = r.Status;
  best.TrackStatus = r.TrackStatus;
  car.OptimalLap.LapTime = OptimalLapTime(car.OptimalLap, true);
}

void WriteSectionRow(const TCompetitorInfo& car, SectionLogRow row) {
  if (!SessionRowsWanted(SectionLogTable)) return;
  row.SessionCode = LiveSessionInfo.SessionCode;
  row.Number = car.Number;
  row.Driver = car.Driver;
  row.TransponderID = car.TransponderID;
  row.LapStatus = car.LapStatus;
  row.TireType = car.TireType;
  row.OT_Status = car.OT_Status;
  // A lost log row must not stop the crossing; the decoder's status names the car. The number is held
  // as the row holds its texts: the writing thread copies this follow-up with the row.
  const auto nameTheCar = [number = RowText(car.Number)] { DecoderResultText = number.ToString(); };
  // The row is copied for the write, which may have to run again after the storage refused it.
  SessionDatabase.Defer(
      [row = std::move(row), nameTheCar] { UpsertSectionLogRowKeptBack(SessionDatabase, row, nameTheCar); },
      nameTheCar);
}

// The section time between two times of day, across midnight when the end is the smaller.
int32_t TimeBetween(int64_t start, int64_t end) {
  int64_t time = end - start;
  if (time < 0) time += OneDay();
  return int32_t(time);
}

void OpenSection(TCompetitorInfo& car, int32_t d, int32_t lap, const TCrossingInfo& crossing) {
  const TSectionData& section = TrackData.SectionList[d];
  TSectionTimes& r = car.LapTimes[lap].Sections[d];
  if (r.StartElapsed > 0) return;
  r.SectionIndex = lap;
  r.Name = section.Name;
  r.StartElapsed = int32_t(crossing.TOD);
  r.PushToPass = crossing.OT_Remain;
  r.P2PUsed = 0;
  r.Rank = crossing.GapToNext;
  if (r.TOD == 0) r.TOD = crossing.TOD;
  if (r.EndElapsed == 0) r.TimeBase = LiveSessionInfo.StartTime;

  if (section.Name == PitLane && LiveSessionInfo.ElapsedTime > 0 &&
      StartsWithAny(crossing.TrackStatus, "GRY")) {
    qsizetype p = 0;
    while (p < car.PitStopTimes.size() && car.PitStopTimes[p].SectionIndex != lap) ++p;
    if (p == car.PitStopTimes.size()) {
      car.PitStopTimes.append(TSectionTimes());
      car.PitStops = car.PitStopTimes.size();
    }
    TSectionTimes& stop = car.PitStopTimes[p];
    stop.SectionIndex = lap;
    stop.Name = r.Name;
    stop.StartElapsed = int32_t(crossing.TOD);
    stop.StartDateTime = crossing.CrossingDateTime;
    stop.TrackStatus = crossing.TrackStatus;
    stop.GapOnTrack = int32_t(crossing.GapOnTrack);
    stop.PriorCar = crossing.PriorCar;
  }

  // The end was recorded first: the section completes now, unless its ends lie on different bases.
  if (r.EndElapsed <= crossing.TOD || r.TimeBase != LiveSessionInfo.StartTime) return;
  r.SectionTime = TimeBetween(r.StartElapsed, r.EndElapsed);
  SectionLogRow row;
  row.Section = section.Name;
  if (LiveSessionInfo.StartDateTime > 0)
    row.ElapsedTime = Trunc((crossing.CrossingDateTime - LiveSessionInfo.StartDateTime) *
                            kMillisecondsPerDay * double(TimeFactorOf()));
  row.TOD = r.EndElapsed;
  row.SectionTime = r.SectionTime;
  row.Lap = lap;
  row.Status = r.Status;
  row.TrackStatus = LiveSessionInfo.TrackStatus;
  row.GapOnTrack = car.GapOnTrack;
  row.PriorCar = car.PriorCar;
  WriteSectionRow(car, row);
  CheckOptimalSection(car, d, lap, r);
  UpdateSessionBestSections(car, d);
}

void RecordPitExit(TCompetitorInfo& car, int32_t k, const TSectionTimes& r, bool started,
                   const TCrossingInfo& crossing) {
  QList<TSectionTimes>& stops = car.PitStopTimes;
  if (stops.isEmpty() || (stops.last().SectionTime >= 1 && stops.last().ElapsedTime < crossing.ElapsedTime)) {
    stops.append(TSectionTimes());
  }
  car.PitStops = stops.size();
  qsizetype p = stops.size() - 1;
  while (p >= 0 && stops[p].SectionIndex > k) --p;
  if (p < 0) return;
  TSectionTimes& stop = stops[p];
  stop.Name = r.Name;
  stop.ElapsedTime = int32_t(crossing.ElapsedTime);
  stop.TOD = crossing.TOD;
  stop.EndElapsed = int32_t(crossing.TOD);
  stop.EndDateTime = crossing.CrossingDateTime;
  stop.GapOnTrack = int32_t(crossing.GapOnTrack);
  stop.PriorCar = crossing.PriorCar;
  if (started && r.StartElapsed < stop.EndElapsed) {
    stop.SectionTime = stop.EndElapsed - r.StartElapsed;
  } else if (stop.EndDateTime > stop.StartDateTime) {
    // The entry was not seen on this time base: time the stop from the crossings' date-times.
    const int64_t time =
        Trunc((stop.EndDateTime - stop.StartDateTime) * kMillisecondsPerDay * double(TimeFactorOf()));
    stop.SectionTime =
        double(time) > LiveSessionInfo.ElapsedTime * 1000.0 * double(TimeFactorOf()) ? 0 : int32_t(time);
  }
  if (stop.SectionIndex == 0) stop.SectionIndex = k;
  stop.Status = crossing.CrossingStatus;
  if (stop.TrackStatus.isEmpty()) stop.TrackStatus = crossing.TrackStatus;
  TLapTimes& lap = car.LapTimes[k];
  if (car.LapTimes.size() > car.Laps && r.TrackStatus != u"R" && r.SectionTime > MinimumPitTime &&
      lap.FuelUsed > 0)
    lap.FuelUsed = 0;
  if (k > car.LastPitLap) car.LastPitLap = k;
}

// Takes up to `wanted` laps from `fromLap` down to lap 1 whose record d passes `usable`; the average
// (truncated) or -1 when no lap was taken.
template <typename Usable>
int64_t AverageOfLaps(const TCompetitorInfo& car, int32_t d, int32_t fromLap, int32_t wanted, Usable usable) {
  int64_t sum = 0;
  int32_t taken = 0;
  for (int32_t j = std::min<int64_t>(fromLap, car.LapTimes.size() - 1); j >= 1 && taken < wanted; --j) {
    const QList<TSectionTimes>& sections = car.LapTimes.at(j).Sections;
    if (d >= sections.size()) continue;
    const TSectionTimes& r = sections[d];
    if (r.SectionTime < 1 || (r.Status != u"T" && r.Status != u"Active") || !usable(r)) continue;
    sum += r.SectionTime;
    ++taken;
  }
  return taken > 0 ? sum / taken : -1;
}

void GrowNamed(TLapTimes& lap, int32_t d, const QString& name) {
  if (lap.Sections.size() > d) return;
  lap.Sections.resize(d + 1);
  lap.Sections[d].Name = name;
}

// The session's green average (ReferenceLap) and caution average (SectionAverages) of section d.
void UpdateCrossingAverages(TCompetitorInfo& car, int32_t d) {
  const TSectionData& section = TrackData.SectionList[d];
  const int32_t w = section.End == TrackData.ControlLine ? car.Laps : car.Laps + 1;
  const bool greenLap = w >= 0 && w < car.LapTimes.size() && d < car.LapTimes.at(w).Sections.size() &&
                        car.LapTimes.at(w).Sections.at(d).TrackStatus == u"G";
  if (greenLap) {
    const int32_t current =
        d < car.LastGreenLap.Sections.size() ? car.LastGreenLap.Sections[d].SectionTime : 0;
    const int64_t average = AverageOfLaps(car, d, w, LapsToAverage, [current](const TSectionTimes& r) {
      return r.TrackStatus == u"G" && (current == 0 || current * 1.5 > r.SectionTime);
    });
    if (average < 0) return;
    GrowTo(car.LastGreenLap.Sections, d + 1);
    car.LastGreenLap.Sections[d].SectionTime = int32_t(average);
    car.LastGreenLap.Sections[d].SectionIndex = car.Laps + 1;
    car.LastGreenLap.Lap = car.Laps + 1;
    GrowNamed(ReferenceLap, d, section.Name);
    ReferenceLap.Sections[d].SectionTime = int32_t(average);
    return;
  }
  if (d < SectionAverages.Sections.size() && SectionAverages.Sections[d].SectionTime != 0 && car.Rank != 1)
    return;
  const int64_t average = AverageOfLaps(car, d, w, SectionAverageLaps,
                                        [](const TSectionTimes& r) { return r.TrackStatus == u"Y"; });
  if (average < 0) return;
  GrowNamed(SectionAverages, d, section.Name);
  SectionAverages.Sections[d].SectionTime = int32_t(average);
}

void CloseSection(TCompetitorInfo& car, int32_t d, int32_t lap, const TCrossingInfo& crossing) {
  const TSectionData& section = TrackData.SectionList[d];
  // The lap whose section d was started, read without detaching: the laps share their section lists
  // with the sorted and best-lap copies.
  const TLapTimesArray& laps = car.LapTimes;
  const int32_t k = LastStartedLap(car, d, lap);
  if (k < laps.size() && d < laps.at(k).Sections.size()) {
    const TSectionTimes& closed = laps.at(k).Sections.at(d);
    if (closed.EndElapsed != 0 && (closed.ElapsedTime != 0 || crossing.ElapsedTime <= 0)) return;
  }
  GrowTo(car.LapTimes, k + 1);
  GrowTo(car.LapTimes[k].Sections, d + 1);
  TSectionTimes& r = car.LapTimes[k].Sections[d];
  if (r.EndElapsed != 0) {
    if (r.ElapsedTime == 0 && crossing.ElapsedTime > 0) r.ElapsedTime = int32_t(crossing.ElapsedTime);
    return;
  }
  r.Name = section.Name;
  r.SectionIndex = k;
  r.EndElapsed = int32_t(crossing.TOD);
  if (crossing.ElapsedTime > 0) r.ElapsedTime = int32_t(crossing.ElapsedTime);
  if (r.TOD == 0) r.TOD = crossing.TOD;
  r.GapOnTrack = int32_t(crossing.GapOnTrack);
  r.TrackStatus = crossing.TrackStatus;
  r.Status = crossing.CrossingStatus;
  if (r.PushToPass > 0 && crossing.OT_Remain < r.PushToPass) r.P2PUsed = r.PushToPass - crossing.OT_Remain;
  r.PushToPass = crossing.OT_Remain;
  r.Rank = crossing.GapToNext;
  if (r.StartElapsed == 0) r.TimeBase = LiveSessionInfo.StartTime;

  // A section is timed only from a start seen on the same time base; one without (on the first laps
  // a car may cross the end before any start) gets no time rather than its end's time of day.
  const bool started = r.StartElapsed > 0 && r.TimeBase == LiveSessionInfo.StartTime;
  r.SectionTime = started ? TimeBetween(r.StartElapsed, r.EndElapsed) : 0;
  if (started || k < 2) {
    if (section.Name == PitLane && LiveSessionInfo.ElapsedTime > 0 &&
        StartsWithAny(LiveSessionInfo.TrackStatus, "GRY"))
      RecordPitExit(car, k, r, started, crossing);
    UpdateSectionAverage(car, d);
    const TSectionTimes& closed = car.LapTimes[k].Sections[d];
    if (closed.SectionTime > 0) {
      SectionLogRow row;
      row.Section = section.Name;
      row.ElapsedTime = TimeBetween(LiveSessionInfo.StartTime, crossing.TOD);
      row.TOD = crossing.TOD;
      row.SectionTime = closed.SectionTime;
      row.Lap = k;
      row.Status = closed.Status;
      row.TrackStatus = crossing.TrackStatus;
      row.GapOnTrack = crossing.GapOnTrack;
      row.PriorCar = crossing.PriorCar;
      WriteSectionRow(car, row);
    }
    CheckOptimalSection(car, d, k, car.LapTimes[k].Sections[d]);
    UpdateSessionBestSections(car, d);
  }
  UpdateCrossingAverages(car, d);
}

void KeepStints(TCompetitorInfo& car, const TCrossingInfo& crossing) {
  const bool carRunning = car.TrackStatus != u"K" && car.TrackStatus != u"C";
  if (crossing.TimeLine == TrackData.ControlLine) UpdateStint(car, QString(), -1, -1, -1, -1, -1);
  if (crossing.TimeLine == PitInLine && carRunning)
    CompleteStint(car, int32_t(crossing.ElapsedTime), crossing.Lap, -1, -1, -1);
  if (crossing.TimeLine != PitOutLine || !carRunning || crossing.TrackStatus == u"K") return;
  if (car.Stints.isEmpty() || car.Stints.last().EndTime > 0 || car.Status != u"Active") {
    StartStint(car, int32_t(crossing.ElapsedTime), crossing.Lap, -1, -1);
  } else if (car.Stints.last().StartLap == crossing.Lap) {
    TStint& stint = car.Stints.last();
    stint.StartTime = int32_t(crossing.ElapsedTime);
    stint.StartLap = crossing.Lap;
    stint.StartTOD = double(crossing.TOD) / double(OneDay());
    UpdateStint(car, QString(), -1, -1, -1, -1, -1);
  }
}

void RebuildSectionTimes(TCompetitorInfo& car) {
  const QList<TSectionData>& sections = TrackData.SectionList;
  const qsizetype count = sections.size();
  car.OptimalLap.Sections.resize(count);
  for (int32_t i = 0; i < count; ++i) {
    const TSectionData& section = sections[i];
    car.OptimalLap.Sections[i].SectionTime = 0;
    if (IsStopTimeSection(section)) continue;
    const int32_t a = FindTimeLine(section.Start);
    const int32_t b = FindTimeLine(section.End);
    if (a < 0 || b < 0) continue;
    for (int32_t j = 0; j < car.LapTimes.size(); ++j) {
      TLapTimes& lap = car.LapTimes[j];
      const TCrossingInfo* startCrossing = a < lap.Crossings.size() ? &lap.Crossings[a] : nullptr;
      // Crossing the control line begins the next lap, so a section ending there ends in lap j + 1.
      const int32_t endLap = b == TrackData.ControlLineIndex ? j + 1 : j;
      const TCrossingInfo* end = endLap < car.LapTimes.size() && b < car.LapTimes[endLap].Crossings.size()
                                     ? &car.LapTimes[endLap].Crossings[b]
                                     : nullptr;
      const int64_t endTime = end != nullptr ? end->ElapsedTime : -1;
      // On lap 1 a section without a start crossing is timed from the session's start.
      const int64_t startTime = startCrossing != nullptr ? startCrossing->ElapsedTime : (j == 1 ? 0 : -1);
      if (endTime <= 0 || (j != 1 && startTime <= 0)) continue;
      lap.Sections.resize(count);
      TSectionTimes& r = lap.Sections[i];
      r.SectionIndex = j;
      r.Name = section.Name;
      r.SectionTime = int32_t(std::max<int64_t>(endTime - startTime, 0));
      if (r.ElapsedTime == 0) r.ElapsedTime = int32_t(endTime);
      r.StartElapsed = int32_t(startTime);
      r.EndElapsed = int32_t(endTime);
      r.StartDateTime = startCrossing != nullptr ? startCrossing->CrossingDateTime : 0;
      r.PriorCar = end->PriorCar;
      r.GapOnTrack = int32_t(end->GapOnTrack);
      r.TOD = end->TOD;
      r.Status = end->CrossingStatus;
      r.TrackStatus = end->TrackStatus;
      r.EndDateTime = end->CrossingDateTime;
      if (IgnoreInLapSectionTimes && lap.LapStatus != u"T") continue;
      TSectionTimes& best = car.OptimalLap.Sections[i];
      if (best.SectionTime <= 0 || r.SectionTime < best.SectionTime) best = r;
    }
  }
  car.OptimalLap.LapTime = OptimalLapTime(car.OptimalLap, false);
  if (car.FastLap >= 0 && car.FastLap < car.LapTimes.size()) {
    // The copy carries the rank its lap was stored with: the best laps are ranked again.
    car.FastLapData = car.LapTimes[car.FastLap];
    RankFastLaps(Competitors);
  }
}

}  // namespace

void RecordSectionCrossing(TCompetitorInfo& car, const TCrossingInfo& crossing) {
  const qsizetype sectionCount = TrackData.SectionList.size();
  GrowTo(car.OptimalLap.Sections, sectionCount);
  GrowTo(SessionBestLap.Sections, sectionCount);
  const int32_t lap = std::max(LiveSessionInfo.ElapsedTime > 0 ? car.CurrentLap : car.Laps, 0);
  GrowTo(car.LapTimes, lap + 1);
  GrowTo(car.LapTimes[lap].Sections, sectionCount);
  GrowTo(car.LapTimes[lap].Crossings, TrackData.TimeLines.size());
  const std::vector<CrossedSection>& sections = CrossedSections();
  for (int32_t d = 0; d < sectionCount; ++d) {
    const CrossedSection& section = sections[size_t(d)];
    if (!section.timed) continue;
    if (crossing.TimeLine == section.pooledStart)
      OpenSection(car, d, lap, crossing);
    else if (crossing.TimeLine == section.pooledEnd)
      CloseSection(car, d, lap, crossing);
  }
  KeepStints(car, crossing);
}

void RegenerateSectionTimes(TCompetitorInfo& car, bool rebuild) {
  if (rebuild) {
    RebuildSectionTimes(car);
    return;
  }
  const int32_t lap = car.CurrentLap;
  const int32_t line = car.Telemetry.TimeLineIndex;
  if (lap < 0 || lap >= car.LapTimes.size() || line < 0 || line >= car.LapTimes[lap].Crossings.size()) return;
  const TCrossingInfo crossing = car.LapTimes[lap].Crossings[line];
  RecordSectionCrossing(car, crossing);
}

}  // namespace tarvik
