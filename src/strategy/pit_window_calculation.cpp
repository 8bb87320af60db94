/*
 * Estimates fuel use and stop laps from a car's lap records, its fuel economy and the track
 * length. RecomputeFuelStint writes the fuel count per lap that FuelLeft and NextStopLap read, so
 * it must run after the stop list changes. The next stop lap then feeds PitWindowOf, RequiredStops
 * and LaterStopLaps. Missing figures give 0, an empty list or no value instead of a division by
 * zero.
 */
#include "strategy/pit_window_calculation.h"

#include "common/rounding.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

// More stops than any race holds: a loop over stops ends there whatever the fuel figures say.
constexpr int kMaxStops = 1000;

bool StartsWithFlag(const QString& text, const char* letters) {
  if (text.isEmpty()) return false;
  for (const char* letter = letters; *letter; ++letter)
    if (text.front() == QLatin1Char(*letter)) return true;
  return false;
}

// The fuel used since the last refuelling at the end of the car's last completed lap: that lap's count
// unless it is still 0 on a lap that is neither a stop nor the start, where the lap before it counts.
double FuelUsedSoFar(const TCompetitorInfo& car) {
  // Callers check HasLapRecord first; the test for lap 0 below keeps Laps - 1 inside the list.
  const double used = car.LapTimes.at(car.Laps).FuelUsed;
  if (used > 0 || car.Laps == car.LastPitLap || car.Laps == 0) return used;
  return car.LapTimes.at(car.Laps - 1).FuelUsed;
}

bool HasLapRecord(const TCompetitorInfo& car) { return car.Laps >= 0 && car.Laps < car.LapTimes.size(); }

int32_t LapsPerTankOf(double capacity, const TCompetitorInfo& car, const TSessionInfo& session) {
  if (session.TrackLength <= 0) return 0;
  return TruncToInt(capacity * car.FuelEconomyGreen / session.TrackLength);
}

}  // namespace

int32_t PitWindowFinalLap(const TCompetitorInfo& car, const TSessionInfo& session, bool individualMaxLaps) {
  // The car's own laps to go come first, then the session's set distance, then the projection:
  // leader on lap 50 with 30 to go gives 79.
  if (individualMaxLaps && car.Laps >= 1) return car.LapsToGo + car.Laps;
  if (session.TotalLaps >= 1) return session.TotalLaps;
  return session.LeaderLap + session.ProjectedLapsToGo - 1;
}

int64_t TotalPitLaneTime(const TCompetitorInfo& car) {
  int64_t total = 0;
  for (const TSectionTimes& stop : car.PitStopTimes) {
    // Leaves out stops beyond the last completed lap and those whose pit time exceeds the elapsed
    // time at the stop.
    if (stop.SectionIndex <= car.Laps && stop.SectionTime <= stop.ElapsedTime) total += stop.SectionTime;
  }
  return total;
}

std::optional<double> FuelLeft(const TCompetitorInfo& car) {
  if (!HasLapRecord(car) || car.FuelCapacity <= 0 || car.FuelEconomyGreen <= 0) return std::nullopt;
  return car.FuelCapacity - FuelUsedSoFar(car);
}

int32_t NextStopLap(const TCompetitorInfo& car, const TSessionInfo& session) {
  if (car.FuelEconomyGreen > 0 && HasLapRecord(car)) {
    // More fuel used than the tank holds means the stop is overdue, so it is put on the next lap.
    if (car.FuelCapacity - car.LapTimes.at(car.Laps).FuelUsed < 0) return car.Laps + 1;
    if (session.TrackLength <= 0) return car.Laps;
    const double left = car.FuelCapacity - FuelUsedSoFar(car);
    // On lap 20 with 10 units left, economy 5 and track length 2.5, the fuel lasts 20 more laps
    // and the stop falls on lap 40.
    return car.Laps + TruncToInt(left * car.FuelEconomyGreen / session.TrackLength);
  }
  return car.Laps + LapsPerTankOf(car.FuelCapacity, car, session);
}

PitWindow PitWindowOf(const QList<int32_t>& windowLaps, int32_t stopLap) {
  // Searched from the end for the last window opening at or before the stop: with windows at 10,
  // 30 and 50, a stop on lap 35 gives entry 1, and one on lap 5 gives entry -1.
  for (qsizetype k = windowLaps.size() - 1; k >= 0; --k) {
    if (windowLaps.at(k) <= stopLap) return {windowLaps.at(k), stopLap, int32_t(k)};
  }
  return {1, stopLap, -1};
}

int32_t RequiredStops(const QList<int32_t>& windowLaps, int32_t nextStop, int32_t finalLap) {
  if (nextStop >= finalLap) return 0;
  const PitWindow window = PitWindowOf(windowLaps, nextStop);
  const int32_t count = int32_t(windowLaps.size());
  // In that example entry 1 leaves 3 - 1 = 2 stops; a stop before the first window counts one more
  // than the list, 4.
  return window.entry >= 0 ? count - window.entry : count + 1;
}

QList<int32_t> LaterStopLaps(const TCompetitorInfo& car, const TSessionInfo& session, int32_t nextStop,
                             int32_t finalLap) {
  QList<int32_t> stops;
  const int32_t tank = LapsPerTankOf(car.FuelCapacity, car, session);
  if (car.PitWindowLaps.isEmpty() || tank <= 0) return stops;
  // Next stop 20, tank 25 and final lap 80 give 45 and 70. The 64-bit counter keeps the addition
  // from overflowing.
  for (int64_t stop = int64_t(nextStop) + tank; stop < finalLap && stops.size() < kMaxStops; stop += tank)
    stops.append(int32_t(stop));
  return stops;
}

std::optional<double> TimeInPit(const TCompetitorInfo& car, const TSessionInfo& session) {
  if (car.Status != QLatin1String("In Pit") || car.PitStopTimes.isEmpty()) return std::nullopt;
  if (!StartsWithFlag(session.TrackStatus, "GRY")) return std::nullopt;
  if (!car.TrackStatus.isEmpty() && !StartsWithFlag(car.TrackStatus, "GRY")) return std::nullopt;
  return SecondsSincePitEntry(car.PitStopTimes.last(), session);
}

std::optional<double> SecondsSincePitEntry(const TSectionTimes& stop, const TSessionInfo& session) {
  if (stop.StartElapsed < 1) return std::nullopt;
  const int64_t entry = int64_t(stop.StartElapsed) - session.StartTime - session.ElapsedOffset;
  // The integer division drops the part below 1000 units: an entry of 125400 at factor 1 counts as
  // 125, so at 140 seconds elapsed the result is 15.
  const double seconds = session.ElapsedTime - double(entry / 1000) / std::max(session.TimeFactor, 1);
  if (seconds <= 0) return std::nullopt;
  return seconds;
}

double TeamCarLapsPerTank(const TCompetitorInfo& teamCar, const TSessionInfo& session) {
  if (session.TrackLength <= 0 || teamCar.FuelEconomyGreen <= 0) return 0;
  return teamCar.FuelEconomyGreen * FuelCapacity / session.TrackLength;
}

int32_t TanksForRace(const TCompetitorInfo& firstCar, const TSessionInfo& session) {
  if (session.TotalLaps < 1 || session.TrackLength <= 0) return 0;
  if (firstCar.FuelCapacity <= 0 || firstCar.FuelEconomyGreen <= 0) return 0;
  const double lapsPerTank = FuelCapacity / (session.TrackLength / firstCar.FuelEconomyGreen);
  return TruncToInt((session.TotalLaps + session.PaceLaps) / lapsPerTank);
}

void RecomputeFuelStint(TCompetitorInfo& car, int32_t minimumPitTime, double trackLength) {
  const qsizetype lastLap = car.LapTimes.size() - 1;
  qsizetype from = 1;
  // Looks back for the newest stop that was long enough and whose lap has a fuel count of 0.
  // Counting restarts on the lap after it, so that 0 is the base; without such a stop it starts
  // from lap 0's count.
  for (qsizetype k = car.PitStopTimes.size() - 1; k >= 0; --k) {
    const TSectionTimes& stop = car.PitStopTimes.at(k);
    const qsizetype lap = stop.SectionIndex;
    // A stop beyond the lap list has no fuel count to read: it is passed over.
    if (lap < 0 || lap > lastLap || stop.SectionTime < minimumPitTime) continue;
    if (lap == 0 || car.LapTimes.at(lap).FuelUsed == 0) {
      from = lap + 1;
      break;
    }
  }
  if (trackLength <= 0) return;
  // Must go upwards, as each lap adds to the count just written for the one before: length 2.5 at
  // economy 5 adds 0.5 a lap. The earlier lap's status picks the economy, and with no economy
  // known the lap keeps its old count.
  for (qsizetype j = std::max<qsizetype>(from, 1); j <= lastLap; ++j) {
    const TLapTimes& previous = car.LapTimes.at(j - 1);
    double economy = 0;
    if (previous.TrackStatus == QLatin1String("G") && car.FuelEconomyGreen > 0)
      economy = car.FuelEconomyGreen;
    else if (car.Laps >= 1 && car.FuelEconomyYellow > 0)
      economy = car.FuelEconomyYellow;
    if (economy > 0) car.LapTimes[j].FuelUsed = previous.FuelUsed + trackLength / economy;
  }
}

void RecomputeFuelStints() {
  for (TCompetitorInfo& car : Competitors)
    if (!car.PitStopTimes.isEmpty()) RecomputeFuelStint(car, MinimumPitTime, LiveSessionInfo.TrackLength);
}

}  // namespace tarvik
