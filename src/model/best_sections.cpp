#include "model/best_sections.h"

#include <algorithm>
#include <utility>

#include "model/model_globals.h"
#include "model/section_lap_scans.h"
#include "model/section_rules.h"

namespace tarvik {
namespace {

// Only green, yellow, white, checkered and caution-type flags give a best time; a red flag or an
// unknown letter never does.
bool FlagAllowsBest(const QString& trackStatus) {
  if (trackStatus.isEmpty()) return true;
  const QChar flag = trackStatus.front();
  return flag == u'C' || flag == u'G' || flag == u'K' || flag == u'W' || flag == u'Y';
}

const TSectionTimes* LapSection(const TCompetitorInfo& car, qsizetype lap, int32_t section) {
  if (lap < 0 || lap >= car.LapTimes.size()) return nullptr;
  const QList<TSectionTimes>& sections = car.LapTimes.at(lap).Sections;
  return section < sections.size() ? &sections.at(section) : nullptr;
}

// The time of section s of a lap when it counts for the car's best; 0 when it does not.
int32_t BestCandidate(const TLapTimes& lap, int32_t s) {
  if (IgnoreInLapSectionTimes && lap.LapStatus != QLatin1String("T")) return 0;
  if (s >= lap.Sections.size()) return 0;
  const TSectionTimes& candidate = lap.Sections.at(s);
  if (candidate.SectionTime <= 0) return 0;
  if (TowFilter && candidate.GapOnTrack <= TowThreshold) return 0;
  if (!FlagAllowsBest(candidate.TrackStatus)) return 0;
  return candidate.SectionTime;
}

// Lowers best to the best time of section s over laps from..to (the first lap wins a tie); `prior`
// is called with the best and its lap that a new best replaces.
template <typename Prior>
void ScanLaps(const TCompetitorInfo& car, int32_t s, qsizetype from, qsizetype to, int32_t& best,
              int32_t& bestLap, Prior prior) {
  for (qsizetype i = from; i <= to; ++i) {
    const int32_t time = BestCandidate(car.LapTimes.at(i), s);
    if (time <= 0 || time >= best) continue;
    prior(best, bestLap);
    best = time;
    bestLap = static_cast<int32_t>(i);
  }
}

// Takes back the kept scans that read a lap written since they were taken. A scan whose best lap
// lies before the first written lap still holds for the laps before it (the best of fewer laps that
// still contain the best lap, which also wins a tie among them), so it goes back to that lap. When
// the best lap was written, the best before it does the same, if its lap lies before the first
// written one; otherwise the scan is read again from the start. Feeds keep writing the last lap or
// two after the car has started the next, often the lap of a new best, so this keeps a long race
// from re-reading every lap.
void ForgetScansOfWrittenLaps(TCompetitorInfo& car) {
  const qsizetype firstWritten = car.LapTimes.TakeFirstWritten(TLapReader::BestSections);
  if (firstWritten == TLapList::kNoneWritten) return;
  for (TBestSectionScan& scan : car.BestSectionScans) {
    if (scan.ReadLap >= firstWritten) scan.ReadLap = -1;
    if (scan.Through < firstWritten) continue;
    if (scan.BestLap >= firstWritten && scan.PriorBestLap >= 0 && scan.PriorBestLap < firstWritten) {
      scan.Best = scan.PriorBest;
      scan.BestLap = scan.PriorBestLap;
      scan.PriorBestLap = -1;
    }
    scan.Through = scan.BestLap < firstWritten ? std::max<qsizetype>(firstWritten - 1, 0) : 0;
  }
}

bool ScanStillHolds(const TBestSectionScan& scan, qsizetype lastLap, int32_t oneHour) {
  return scan.Through >= 1 && scan.Through < lastLap && scan.OneHour == oneHour &&
         scan.IgnoreUntimedLaps == IgnoreInLapSectionTimes && scan.TowFilter == TowFilter &&
         scan.TowThreshold == TowThreshold;
}

// The car's best time of section s over laps 1..lastLap and its lap (oneHour and 0 when no lap
// counts). The scan of laps 1..lastLap-1 is kept and only new laps are read, unless a lap it read was
// written since or a filter setting changed; lastLap is always read, as it may still be written.
std::pair<int32_t, int32_t> BestOverLaps(TCompetitorInfo& car, int32_t s, qsizetype lastLap,
                                         int32_t oneHour) {
  ForgetScansOfWrittenLaps(car);
  if (car.BestSectionScans.size() <= s) car.BestSectionScans.resize(s + 1);
  TBestSectionScan& scan = car.BestSectionScans[s];
  if (!ScanStillHolds(scan, lastLap, oneHour)) {
    scan = TBestSectionScan{0, oneHour, 0, oneHour, IgnoreInLapSectionTimes, TowFilter, TowThreshold};
  }
  ScanLaps(car, s, scan.Through + 1, lastLap - 1, scan.Best, scan.BestLap, [&](int32_t best, int32_t lap) {
    scan.PriorBest = best;
    scan.PriorBestLap = lap;
  });
  scan.Through = std::max(scan.Through, lastLap - 1);
  int32_t best = scan.Best;
  int32_t bestLap = scan.BestLap;
  if (lastLap >= 1) ScanLaps(car, s, lastLap, lastLap, best, bestLap, [](int32_t, int32_t) {});
  return {best, bestLap};
}

// Finds the car's best time of one section over its laps; returns true when the optimal section's
// time changed.
bool UpdateOneBestSection(TCompetitorInfo& car, int32_t s, int32_t oneHour) {
  GrowSections(car.OptimalLap.Sections, s + 1);
  const qsizetype lastLap = qMin<qsizetype>(car.CurrentLap, car.LapTimes.size() - 1);
  const auto [best, bestLap] = BestOverLaps(car, s, lastLap, oneHour);
  TSectionTimes& optimal = car.OptimalLap.Sections[s];
  if (bestLap != 0) {
    TBestSectionScan& scan = car.BestSectionScans[s];
    if (scan.ReadLap != bestLap) {
      const TSectionTimes& candidate = car.LapTimes.at(bestLap).Sections.at(s);
      scan.ReadLap = bestLap;
      scan.ReadElapsedTime = candidate.ElapsedTime;
      scan.ReadTOD = candidate.TOD;
    }
    optimal.ElapsedTime = scan.ReadElapsedTime;
    optimal.TOD = scan.ReadTOD;
    optimal.SectionIndex = bestLap;
  }
  if (best == optimal.SectionTime) return false;
  optimal.SectionTime = best;
  optimal.SectionIndex = bestLap;
  const TSectionTimes* source = LapSection(car, bestLap, s);
  optimal.ElapsedTime = source ? source->ElapsedTime : 0;
  optimal.TOD = source ? source->TOD : 0;
  UpdateSessionBestSections(car, s);
  return true;
}

void UpdateIdealLapTime(TCompetitorInfo& car, int32_t oneHour) {
  car.OptimalLap.LapTime = SumOfLapTimeSections(car.OptimalLap.Sections, oneHour);
}

// The section s of a session-wide average record, growing the list (a new entry takes the track
// section's name).
TSectionTimes& AverageSection(TLapTimes& record, int32_t s) {
  while (record.Sections.size() <= s) {
    TSectionTimes entry;
    const qsizetype index = record.Sections.size();
    if (index < TrackData.SectionList.size()) entry.Name = TrackData.SectionList.at(index).Name;
    record.Sections.append(entry);
  }
  return record.Sections[s];
}

// Averages section s over laps `from` down to `downTo` (not below 1), taking at most `wanted` laps
// that `counts` accepts. Returns the truncated average, or 0 when no lap counted.
template <typename Counts>
int32_t AverageBackFrom(const TCompetitorInfo& car, qsizetype from, qsizetype downTo, int32_t s,
                        int32_t wanted, Counts counts) {
  int64_t total = 0;
  int32_t taken = 0;
  for (qsizetype lap = from; lap >= std::max<qsizetype>(downTo, 1) && taken < wanted; --lap) {
    const TSectionTimes* section = LapSection(car, lap, s);
    if (!section || section->SectionTime <= 0 || !counts(car.LapTimes.at(lap), *section)) continue;
    total += section->SectionTime;
    ++taken;
  }
  return taken > 0 ? static_cast<int32_t>(total / taken) : 0;
}

// Fills a caution average only while the section has none: the starting values of a fresh track and
// the leader's figures (from the section crossings) stay. The laps up to the scan's
// NoCautionLapThrough hold none that counts, so the look back stops there.
void UpdateCautionAverage(TCompetitorInfo& car, qsizetype lastLap, int32_t s) {
  TSectionLapScan& scan = SectionLapScan(car, s);
  if (s < SectionAverages.Sections.size() && SectionAverages.Sections.at(s).SectionTime > 0) return;
  const int32_t average = AverageBackFrom(car, lastLap, scan.NoCautionLapThrough + 1, s, SectionAverageLaps,
                                          [](const TLapTimes&, const TSectionTimes& section) {
                                            return section.Status == QLatin1String("T") &&
                                                   section.TrackStatus == QLatin1String("Y");
                                          });
  if (average == 0 && SectionAverageLaps > 0) {
    scan.NoCautionLapThrough = std::max(scan.NoCautionLapThrough, lastLap);
  }
  if (average == 0) return;
  TSectionTimes& entry = AverageSection(SectionAverages, s);
  entry.SectionTime = average;
  entry.SectionIndex = static_cast<int32_t>(lastLap);
}

void UpdateGreenAverages(TCompetitorInfo& car, qsizetype lastLap, int32_t s) {
  // No lap of a pit section counts for a green average.
  if (s < TrackData.SectionList.size() && TrackData.SectionList.at(s).SectionType.contains(u'P')) return;
  const int32_t current =
      s < car.LastGreenLap.Sections.size() ? car.LastGreenLap.Sections.at(s).SectionTime : 0;
  const int32_t average = AverageBackFrom(
      car, lastLap, 1, s, LapsToAverage, [&](const TLapTimes& lap, const TSectionTimes& section) {
        return (lap.LapStatus.isEmpty() || lap.LapStatus == QLatin1String("T")) &&
               (section.TrackStatus.isEmpty() || section.TrackStatus.startsWith(u'G')) &&
               (current <= 0 || section.SectionTime < 1.5 * current);
      });
  if (average == 0) return;
  GrowSections(car.LastGreenLap.Sections, s + 1);
  car.LastGreenLap.Sections[s].SectionTime = average;
  car.LastGreenLap.Sections[s].SectionIndex = car.Laps + 1;
  car.LastGreenLap.Lap = car.Laps + 1;

  TSectionTimes& reference = AverageSection(ReferenceLap, s);
  if (reference.SectionTime > 0 && reference.SectionIndex >= 0 && car.Rank != 1) return;
  reference.SectionTime = average;
  reference.SectionIndex = car.CurrentLap;
  int64_t lapTime = 0;
  const QList<TSectionData>& track = TrackData.SectionList;
  for (qsizetype i = 0; i < track.size() && i < ReferenceLap.Sections.size(); ++i) {
    const int32_t time = ReferenceLap.Sections.at(i).SectionTime;
    if (track.at(i).SectionType == QLatin1String("S") && time > 0) lapTime += time;
  }
  ReferenceLap.LapTime = lapTime;
}

}  // namespace

void UpdateCarBestSections(TCompetitorInfo& car, int32_t section) {
  const int32_t oneHour = OneHourOfTimeUnits(LiveSessionInfo.TimeFactor);
  if (section >= 0) {
    if (!UpdateOneBestSection(car, section, oneHour)) return;
    UpdateIdealLapTime(car, oneHour);
    NewBestSplit = true;
    return;
  }
  const int64_t before = car.OptimalLap.LapTime;
  const int32_t count = static_cast<int32_t>(TrackData.SectionList.size());
  for (int32_t s = 0; s < count; ++s) UpdateOneBestSection(car, s, oneHour);
  UpdateIdealLapTime(car, oneHour);
  if (car.OptimalLap.LapTime != before) NewBestSplit = true;
}

void UpdateSessionBestSections(const TCompetitorInfo& car, int32_t section) {
  GrowSections(SessionBestLap.Sections, TrackData.SectionList.size());
  if (section < 0 || section >= car.OptimalLap.Sections.size()) return;
  const TSectionTimes& mine = car.OptimalLap.Sections.at(section);
  GrowSections(SessionBestLap.Sections, section + 1);
  TSectionTimes& best = SessionBestLap.Sections[section];
  if (mine.SectionTime <= 0 || (best.SectionTime != 0 && mine.SectionTime >= best.SectionTime)) return;
  best.Name = car.Number;
  best.SectionTime = mine.SectionTime;
  best.SectionIndex = mine.SectionIndex;
  best.ElapsedTime = mine.ElapsedTime;
  SessionBestLap.LapTime = SumOfLapTimeSections(SessionBestLap.Sections);
}

void UpdateSectionAverage(TCompetitorInfo& car, int32_t section) {
  if (section < 0) return;
  const qsizetype lastLap = LastTimedLap(car, section);
  const TSectionTimes* last = LapSection(car, lastLap, section);
  const bool qualifyingOnOval = LiveSessionInfo.RunType == QLatin1String("Q") && TrackData.Oval;
  const bool caution = lastLap < 1 || (!last->TrackStatus.isEmpty() && !last->TrackStatus.startsWith(u'G') &&
                                       !qualifyingOnOval);
  if (caution) {
    UpdateCautionAverage(car, lastLap, section);
  } else {
    UpdateGreenAverages(car, lastLap, section);
  }
}

}  // namespace tarvik
