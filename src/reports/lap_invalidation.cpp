/*
 * Marks laps of a live car as not counting, or takes such marks away, and then brings the best
 * laps and orders into line. Marks always change before the bests are recomputed, since the
 * recomputation reads them. The tow filter decides which mark is used: with it only the non-tow
 * bests are redone, without it the car's best lap and the session's order are too.
 */
#include "reports/lap_invalidation.h"

#include <algorithm>

#include "common/time_format.h"
#include "model/competitor_registry.h"
#include "model/lap_validation.h"
#include "model/model_globals.h"
#include "model/session_rows.h"
#include "model/standings.h"
#include "model/struck_laps.h"
#include "platform/dialogs.h"

namespace tarvik {
namespace {

const QString kTowLap = QStringLiteral("TOWLAP");
const QString kTitle = QStringLiteral("Invalidate Lap");

// The pointer goes into the live table, so it must not be used after a question has been open;
// callers look the car up again.
TCompetitorInfo* LiveCar(const QString& number) {
  const int32_t slot = FindCompetitor(number);
  return slot >= 0 && slot < Competitors.size() ? &Competitors[slot] : nullptr;
}

bool Confirmed(const QString& text) {
  // Only an explicit Yes counts; any other way out of the question changes nothing.
  return AppDialogs().Ask(MessageKind::Confirmation, kTitle, text, YesButton | AbortButton, YesButton) ==
         YesButton;
}

// Marks lap `lap` invalid and, when it is still the car's best, finds the new best and says so.
void StrikeBestLap(TCompetitorInfo& car, int32_t lap) {
  car.LapTimes[lap].LapStatus = kStruckLapStatus;
  // Stored at once, before the early return below, so the mark is kept even when the best lap
  // stays.
  StoreLapStatus(car, lap);
  if (car.FastLap != lap) {
    ShowMessage(QStringLiteral("Lap #%1 Invalidated for Car #%2. No change to Fast Lap required.")
                    .arg(lap)
                    .arg(car.Number));
    return;
  }
  RecomputeFastLap(car, true);
  // The feed goes on ranking by a best lap that counts this one.
  FastLapRanksFromTimes = true;
  RebuildBestLapOrders();
  // lap is the old best; car.FastLap already holds the new one.
  ShowMessage(QStringLiteral("Refresh displays for updated Fast Lap for Car #%1. Changed from %2 to %3.")
                  .arg(car.Number)
                  .arg(lap)
                  .arg(car.FastLap));
}

}  // namespace

void RebuildBestLapOrders() {
  // Must come first, because the orders below are built on the bests it sets.
  ValidateLaps();
  if (LiveSessionInfo.RunType == QLatin1String("R")) {
    UpdateFastLapOrder();
  } else {
    UpdateRunningOrder();
  }
}

void ClearLapMarks(TCompetitorInfo& car, const QString& mark) {
  // The index is the lap number, and lap 0 is left out. With the mark on lap 12, a stop whose
  // SectionIndex is 12 gives "P", otherwise "T".
  for (qsizetype i = 1; i < car.LapTimes.size(); ++i) {
    if (car.LapTimes[i].LapStatus != mark) continue;
    const bool pitLap = std::any_of(car.PitStopTimes.begin(), car.PitStopTimes.end(),
                                    [i](const TSectionTimes& stop) { return stop.SectionIndex == i; });
    car.LapTimes[i].LapStatus = pitLap ? QStringLiteral("P") : QStringLiteral("T");
    StoreLapStatus(car, static_cast<int32_t>(i));
  }
}

void InvalidateLap(const QString& number, int32_t lap) {
  const TCompetitorInfo* car = LiveCar(number);
  if (car == nullptr || lap < 1 || lap >= car->LapTimes.size()) return;
  // Lap times count TimeFactor units to the millisecond: 92500 with factor 1 and 925000 with
  // factor 10 both read as 92.5 seconds.
  const int32_t factor = std::max(LiveSessionInfo.TimeFactor, 1);
  const QString time =
      FormatSeconds(double(car->LapTimes[lap].LapTime) / 1000.0 / factor, true, LiveSessionInfo.TimeDigits);
  if (!Confirmed(QStringLiteral("Invalidate Lap #%1 for Car #%2?\r\n%3").arg(lap).arg(number, time))) return;
  TCompetitorInfo* again = LiveCar(number);
  if (again == nullptr || lap >= again->LapTimes.size()) return;
  StrikeBestLap(*again, lap);
}

bool InvalidateFastLap(const QString& number) {
  const TCompetitorInfo* car = LiveCar(number);
  if (car == nullptr) return false;
  // Read once, so that the answer is applied under the filter the lap was chosen with, even if the
  // filter is switched while the question is open. The lap number is kept in the same way: the lap
  // named in the question is the one marked.
  const bool tow = TowFilter;
  const int32_t lap = tow ? car->NTFLap : car->FastLap;
  if (lap < 0 || lap >= car->LapTimes.size()) return false;
  if (!Confirmed(QStringLiteral("Invalidate Lap #%1 for Car #%2?").arg(lap).arg(number))) return false;
  TCompetitorInfo* again = LiveCar(number);
  if (again == nullptr || lap >= again->LapTimes.size()) return false;
  if (tow) {
    again->LapTimes[lap].LapStatus = kTowLap;
    ValidateLaps();
    return true;
  }
  StrikeBestLap(*again, lap);
  return true;
}

bool ResetInvalidatedLaps(const QString& number) {
  TCompetitorInfo* car = LiveCar(number);
  if (car == nullptr) return false;
  // Each mode clears only its own mark; laps carrying the other one stay marked.
  if (TowFilter) {
    ClearLapMarks(*car, kTowLap);
    ValidateLaps();
    return true;
  }
  ClearLapMarks(*car, kStruckLapStatus);
  RecomputeFastLap(*car, false);
  RebuildBestLapOrders();
  return true;
}

}  // namespace tarvik
