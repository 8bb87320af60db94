/*
 * Keeps laps marked as struck from standing as a car's best lap. Changes to the best lap go
 * through SetBestLap, so the lap number, time, lap copy, overall best and speed move together.
 * Putting a struck best right also raises FastLapRanksFromTimes, which nothing here lowers.
 * PlaceCarsByBestLapTimes then ranks from the corrected cars, so it has to run after the
 * correction.
 */
#include "model/struck_laps.h"

#include <limits>

#include "common/program_log.h"
#include "model/lap_speed.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_rows.h"
#include "model/standings.h"

namespace tarvik {

const QString kStruckLapStatus = QStringLiteral("INVALIDATED");
bool FastLapRanksFromTimes = false;

bool IsStruckLap(const TLapTimes& lap) { return lap.LapStatus == kStruckLapStatus; }

namespace {

bool IsLapOf(const TCompetitorInfo& car, int32_t lap) { return lap >= 1 && lap < car.LapTimes.size(); }

void SetBestLap(TCompetitorInfo& car, int32_t lap, int64_t time) {
  car.FastLap = lap;
  car.FastTime = time;
  car.FastLapData = lap > 0 ? car.LapTimes.at(lap) : car.LapTimes.value(0);
  car.OverallBestTime = OverallBestTimeOf(car);
  car.BestSpeed = LapSpeed(car.FastTime);
}

}  // namespace

// Lap 0 is skipped and the strict comparison keeps the earliest of equal times: laps 1 to 4 with
// times 0, 91200, 90500, 90500 give lap 3.
void RecomputeFastLap(TCompetitorInfo& car, bool skipStruck) {
  int32_t best = 0;
  int64_t time = std::numeric_limits<int64_t>::max();
  for (qsizetype i = 1; i < car.LapTimes.size(); ++i) {
    const TLapTimes& lap = car.LapTimes.at(i);
    if (skipStruck && IsStruckLap(lap)) continue;
    if (lap.LapTime >= 1 && lap.LapTime < time) {
      best = static_cast<int32_t>(i);
      time = lap.LapTime;
    }
  }
  SetBestLap(car, best, best > 0 ? time : 0);
}

bool KeepStruckLapOutOfBest(TCompetitorInfo& car, int32_t heldLap, int64_t heldTime) {
  if (!IsLapOf(car, car.FastLap) || !IsStruckLap(car.LapTimes.at(car.FastLap))) return false;
  // Set even when the held best is simply put back, because the feed still counts the struck lap.
  FastLapRanksFromTimes = true;
  // The best held is the best of the laps not struck as of the last message: only the new lap can beat
  // it, so the lap list is not walked again at every message.
  if (IsLapOf(car, heldLap) && heldLap != car.FastLap && !IsStruckLap(car.LapTimes.at(heldLap)) &&
      car.LapTimes.at(heldLap).LapTime == heldTime) {
    SetBestLap(car, heldLap, heldTime);
  } else {
    // Reached, for example, when the struck lap is the held best itself, or when the held lap's
    // stored time has changed.
    RecomputeFastLap(car, true);
  }
  return true;
}

void OfferNewLapAsBest(TCompetitorInfo& car, int32_t lap) {
  if (!IsLapOf(car, lap)) return;
  const TLapTimes& candidate = car.LapTimes.at(lap);
  if (IsStruckLap(candidate) || candidate.LapTime < 1) return;
  // Without a best lap FastTime is 0, which no time could beat, so FastLap is tested first. An
  // equal time leaves the earlier lap in place.
  if (car.FastLap < 1 || candidate.LapTime < car.FastTime) SetBestLap(car, lap, candidate.LapTime);
}

void KeepStruckLapsOutOfRestoredBest(TCompetitorInfo& car) {
  if (!IsLapOf(car, car.FastLap) || !IsStruckLap(car.LapTimes.at(car.FastLap))) return;
  FastLapRanksFromTimes = true;
  RecomputeFastLap(car, true);
}

bool IsStruckLapSentAgain(const TLapTimes& stored, int64_t elapsedTime, int64_t lapTime) {
  return IsStruckLap(stored) && stored.ElapsedTime == elapsedTime && stored.LapTime == lapTime;
}

bool PlaceCarsByBestLapTimes() {
  UpdateFastLapOrder();
  if (LiveSessionInfo.RunType == QLatin1String("R")) return false;
  UpdateRunningOrder();
  return true;
}

void StoreLapStatus(const TCompetitorInfo& car, int32_t lap) {
  if (!IsLapOf(car, lap) || !SessionRowsWanted(SessionLogTable)) return;
  const TLapTimes& record = car.LapTimes.at(lap);
  // Copied now, so the deferred write does not depend on the car or its lap list still being
  // unchanged when it runs.
  const QVariantList values{QString(record.LapStatus), car.Number, lap, qint64{record.ElapsedTime}};
  SessionDatabase.Defer(
      [values] {
        SessionDatabase.Execute(
            QStringLiteral(
                "UPDATE SessionLog SET LapStatus=?1 WHERE Number=?2 AND Laps=?3 AND ElapsedTime=?4"),
            values);
      },
      [number = car.Number, lap] {
        ReportProblem(QStringLiteral("Session file"),
                      QStringLiteral("The status of lap %1 of car #%2 could not be kept in the session file.")
                          .arg(lap)
                          .arg(number));
      });
}

}  // namespace tarvik
