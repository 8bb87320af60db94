// A new lap of the completed-lap message, continued: what depends on the car's whole lap list (its
// sorted laps, best laps and last green lap), the race lap chart and leader, and the reference lap.
#include <QLatin1String>

#include "feed/completed_lap_steps.h"
#include "model/lap_deltas.h"
#include "model/lap_sorts.h"
#include "model/model_globals.h"
#include "model/pit_status.h"
#include "model/standings.h"
#include "model/struck_laps.h"
#include "model/view_refresh.h"

namespace tarvik {
namespace {

// Section times outside (0, 10 hours) are no usable time.
constexpr int32_t kLongestUsableSection = 36000000;

bool IsUsable(int32_t sectionTime) { return sectionTime > 0 && sectionTime < kLongestUsableSection; }

bool IsRace() { return LiveSessionInfo.RunType == QLatin1String("R"); }

void UpdateRaceLapChart(const TCompetitorInfo& car, int32_t l, const TLapTimes& lap,
                        const QByteArray& lapStatus) {
  if (LapPositions.size() < l + 1) LapPositions.resize(l + 1);
  QList<TLapInfo>& positions = LapPositions[l];
  if (positions.size() < car.Rank + 1) positions.resize(car.Rank + 1);
  TLapInfo& cell = positions[car.Rank];
  cell.Number = car.Number;
  cell.TrackStatus = lap.TrackStatus;
  cell.LapStatus = QString::fromLatin1(lapStatus);
  cell.ElapsedTime = static_cast<int32_t>(car.ElapsedTime);
  cell.TOD = car.ElapsedTime + LiveSessionInfo.StartTime + LiveSessionInfo.ElapsedOffset;
  if (car.Rank != 1) return;
  LiveSessionInfo.LeaderLap = car.CurrentLap;
  LiveSessionInfo.Leader = car.Number;
  if (l >= LeaderLaps.size()) LeaderLaps.resize(l + 1);
  LeaderLaps[l] = lap;
}

bool IsNonTowBest(const TCompetitorInfo& car) {
  return car.MinGapOnStraights > TowThreshold && (car.NTFTime == 0 || car.LapTime < car.NTFTime) &&
         car.LapTime > TrackData.MinimumLapTime && car.LapTime >= car.FastTime;
}

void UpdateBestLapCopies(TCompetitorInfo& car, int32_t l, bool bestReplaced) {
  if (bestReplaced) OfferNewLapAsBest(car, l);
  if (car.FastLap >= 0 && car.FastLap < car.LapTimes.size()) {
    // The copy carries the rank the lap was stored with (the car's running position then): the cars
    // are ranked by their best laps again, so the stored ranks are the session's as of this lap.
    car.FastLapData = car.LapTimes.at(car.FastLap);
    RankFastLaps(Competitors);
  }
  if (car.FastLap == l) NewBestLap = true;
  if (IsNonTowBest(car)) {
    car.NTFTime = static_cast<int32_t>(car.LapTime);
    car.NTFLap = l;
    car.NTFLapData = car.LapTimes.at(l);
    NewBestLap = true;
  }
  UpdateNonTowRank();
}

void UpdateLastGreenLap(TCompetitorInfo& car, int32_t l) {
  if (car.LastGreenLap.Lap >= 1 || l <= 1 || l >= car.LapTimes.size()) return;
  const TLapTimes& lap = car.LapTimes.at(l);
  const bool green = lap.TrackStatus == QLatin1String("G") ||
                     (TrackData.Oval && LiveSessionInfo.RunType == QLatin1String("Q"));
  if (green && lap.Sections.size() > 2 && IsUsable(lap.Sections[1].SectionTime)) car.LastGreenLap = lap;
}

// The leader's laps (and the first usable lap of any car) keep the reference lap's section times.
void UpdateReferenceLap(const TCompetitorInfo& car, int32_t l) {
  const QList<TSectionTimes>& green = car.LastGreenLap.Sections;
  if (green.isEmpty() || (car.Rank != 1 && ReferenceLap.Lap != 0)) return;
  if (ReferenceLap.Sections.size() < green.size()) ReferenceLap.Sections.resize(green.size());
  for (qsizetype i = 0; i < green.size(); ++i) {
    if (IsUsable(green[i].SectionTime)) ReferenceLap.Sections[i] = green[i];
  }
  ReferenceLap.Lap = l;
  ReferenceLap.LapTime = car.LapTime;
}

void UpdateSessionLapCount() {
  if (LiveSessionInfo.RunType == QLatin1String("R") || LiveSessionInfo.RunType == QLatin1String("U")) return;
  int64_t total = 0;
  for (const TCompetitorInfo& car : std::as_const(Competitors)) total += car.Laps;
  LiveSessionInfo.TotalLaps = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
}

}  // namespace

void UpdateBestLaps(const CompletedLapStep& step) {
  const int32_t l = step.L();
  UpdateSecondFastLap(step.Car());
  RefreshView(step.Car());
  if (IsRace() && step.Car().Rank > 0 && step.Car().Rank <= kMaxPosition && step.HasLap()) {
    UpdateRaceLapChart(step.Car(), l, step.Car().LapTimes.at(l), step.LapStatus);
  }
  if (l > 0) UpdateBestLapCopies(step.Car(), l, step.BestReplaced);
  UpdateLastLapRank();
  UpdateLastGreenLap(step.Car(), l);
  UpdateReferenceLap(step.Car(), l);
  LapCompleted = true;
  UpdateSessionLapCount();
  if (TrackData.TimeLines.size() <= 2) {
    TCompetitorInfo& car = step.Car();
    car.Status = QStringLiteral("Active");
    car.SectionStartTime = car.ElapsedTime;
    car.Telemetry.LastLineDistance = 0;
    UpdatePitStatus(false);
  }
}

}  // namespace tarvik
