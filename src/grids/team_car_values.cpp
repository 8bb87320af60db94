/*
 * Compares a car with the team car and returns the result as cell text. Each public function first
 * fetches the team car through TeamCarWithLap and returns empty text without one. Race gaps come
 * from laps and last crossings, track gaps from summing GapOnTrack over the positions between the
 * two cars or from crossings of the same timing line. All functions read the shared view tables,
 * and the live track gap also writes to them.
 */
#include "grids/team_car_values.h"

#include <optional>

#include "grids/results_formats.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

// The team car's record, when there is one with a completed lap.
const TCompetitorInfo* TeamCarWithLap() {
  // A negative slot means no team car and returns before the table is read; for any other slot
  // ViewCompetitors must be set.
  if (TeamCarSlot < 0 || TeamCarSlot >= ViewCompetitors->size()) return nullptr;
  const TCompetitorInfo& team = (*ViewCompetitors)[TeamCarSlot];
  return team.Laps > 0 ? &team : nullptr;
}

bool NotComparable(const TCompetitorInfo& car, const TCompetitorInfo& team) {
  return car.CarNo == team.CarNo || team.Status != QStringLiteral("Active") ||
         car.Status != QStringLiteral("Active");
}

// Team-car values always use the live session's units and digits, also during a replay.
QString TeamCarTimeText(int64_t value, int precision = 7) {
  return ResultsTimeText(value, LiveSessionInfo, precision);
}

// The view entry at a track position, or none when the position or its slot lies outside the tables.
TCompetitorInfo* CarAtTrackPosition(int position) {
  if (position < 0 || position >= TrackPositionOrder.size()) return nullptr;
  const int32_t slot = TrackPositionOrder[position].Slot;
  if (slot < 0 || slot >= ViewCompetitors->size()) return nullptr;
  return &(*ViewCompetitors)[slot];
}

// Sum of the gaps on track over positions first..last; nothing when one of them has no car (a track
// position outside the order must not read past it).
std::optional<int64_t> SumGaps(int first, int last) {
  // An empty range, as for two cars at the same position, gives 0 rather than nothing.
  int64_t sum = 0;
  for (int position = first; position <= last; ++position) {
    const TCompetitorInfo* entry = CarAtTrackPosition(position);
    if (!entry) return std::nullopt;
    sum += entry->GapOnTrack;
  }
  return sum;
}

QString RaceGapText(const TCompetitorInfo& car, const TCompetitorInfo& team) {
  const int64_t crossingDiff = car.ElapsedTime - team.ElapsedTime;
  if (car.Laps == team.Laps) return TeamCarTimeText(crossingDiff);
  // The car is a lap up but crossed later, so its previous crossing is compared: team at 1000, car
  // at 1030 with a lap of 90 gives 30 - 90 = -60.
  if (car.Laps == team.Laps + 1 && car.ElapsedTime > team.ElapsedTime) {
    return TeamCarTimeText(crossingDiff - car.LapTime);
  }
  // The reverse case: team at 1000, car a lap down at 960 and a team lap of 90 give -40 + 90 = 50
  // behind.
  if (car.Laps == team.Laps - 1 && car.ElapsedTime < team.ElapsedTime) {
    return TeamCarTimeText(crossingDiff + team.LapTime);
  }
  // Part laps count toward the larger number: two laps down is "2 L" if the car crossed before the
  // team car and "3 L" if it crossed later. A car ahead gets a negative count.
  const int lapsApart = team.Laps - car.Laps + (car.ElapsedTime < team.ElapsedTime ? 0 : 1);
  return QString::number(lapsApart) + QStringLiteral(" L");
}

QString LiveTrackGap(const TCompetitorInfo& car, const TCompetitorInfo& team) {
  const int teamPosition = team.TrackPosition;
  const int carPosition = car.TrackPosition;
  const bool carAhead = teamPosition > carPosition;
  // The range leaves out the front car and includes the rear one: positions 4 and 7 add up the
  // gaps of 5, 6 and 7.
  const int first = (carAhead ? carPosition : teamPosition) + 1;
  const int last = carAhead ? teamPosition : carPosition;
  // Checked before the loop writes anything, so a missing car cannot leave TrackGap2Us updated for
  // part of the range.
  if (!SumGaps(first, last)) return {};
  int64_t sum = 0;
  for (int position = first; position <= last; ++position) {
    TCompetitorInfo* entry = CarAtTrackPosition(position);
    sum += entry->GapOnTrack;
    entry->TrackGap2Us = int32_t(carAhead ? -sum : sum);
  }
  return TeamCarTimeText(carAhead ? -sum : sum);
}

// 0 stands for no crossing, whether the lap or line is outside the lists or no time is recorded.
int64_t CrossingTime(const TCompetitorInfo& car, int lap, int line) {
  if (lap < 0 || lap >= car.LapTimes.size()) return 0;
  const QList<TCrossingInfo>& crossings = car.LapTimes[lap].Crossings;
  return line >= 0 && line < crossings.size() ? crossings[line].ElapsedTime : 0;
}

QString CrossingTrackGap(const TCompetitorInfo& car, const TCompetitorInfo& team) {
  const int line = team.Telemetry.TimeLineIndex;
  const int teamLap = team.CurrentLap;
  const int64_t teamCrossing = CrossingTime(team, teamLap, line);
  if (teamCrossing <= 0) return {};
  // Walks back to the car's latest lap with a time at this line. An empty lap list starts at -1
  // and skips the loop.
  for (int lap = std::min<qsizetype>(car.CurrentLap, car.LapTimes.size() - 1); lap >= 0; --lap) {
    const int64_t carCrossing = CrossingTime(car, lap, line);
    if (carCrossing <= 0) continue;
    const int32_t diff = int32_t(carCrossing - teamCrossing);
    // The car has not yet reached the line on the team car's lap, so a team lap is added: team at
    // 1000, car at 930 a lap earlier and a lap of 90 give 20 behind.
    if (lap < teamLap && diff < 0) return TeamCarTimeText(team.LapTime + diff, 6);
    return TeamCarTimeText(diff);
  }
  return {};
}

}  // namespace

QString FormatGap2Us(const TCompetitorInfo& car) {
  const TCompetitorInfo* team = TeamCarWithLap();
  if (!team) return {};
  if (LiveSessionInfo.RunType == QStringLiteral("R")) return RaceGapText(car, *team);
  if (car.FastTime <= 0) return QStringLiteral("-.---");
  return TeamCarTimeText(car.FastTime - team->FastTime);
}

QString FormatTrackGap2Us(const TCompetitorInfo& car, bool live) {
  const TCompetitorInfo* found = TeamCarWithLap();
  if (!found) return {};
  const TCompetitorInfo& team = *found;
  if (NotComparable(car, team)) return QStringLiteral("-");
  return live ? LiveTrackGap(car, team) : CrossingTrackGap(car, team);
}

QString FormatAheadUs(const TCompetitorInfo& car) {
  const TCompetitorInfo* team = TeamCarWithLap();
  if (!team) return {};
  if (NotComparable(car, *team)) return QStringLiteral("-");
  const int teamPosition = team->TrackPosition;
  const int carPosition = car.TrackPosition;
  if (carPosition < teamPosition) {
    const auto sum = SumGaps(carPosition + 1, teamPosition);
    return sum ? TeamCarTimeText(*sum) : QString();
  }
  const auto sum = SumGaps(teamPosition + 1, carPosition);
  // The car is behind on track, so the way forward to the team car is the rest of the lap: a lap
  // of 90 less gaps of 12 gives 78.
  return sum ? TeamCarTimeText(team->LapTime - *sum) : QString();
}

QString FormatBehindUs(const TCompetitorInfo& car) {
  const TCompetitorInfo* team = TeamCarWithLap();
  if (!team) return {};
  if (NotComparable(car, *team)) return QStringLiteral("-");
  const int teamPosition = team->TrackPosition;
  const int carPosition = car.TrackPosition;
  const bool carAhead = carPosition < teamPosition;
  const int first = (carAhead ? carPosition : teamPosition) + 1;
  // A team position past the end of the order is cut to the last entry; walking on would reset the
  // sum to 0.
  const int last = carAhead ? std::min<int>(teamPosition, int(TrackPositionOrder.size()) - 1) : carPosition;
  // A position without a car starts the sum again rather than ending it.
  int64_t sum = 0;
  for (int position = first; position <= last; ++position) {
    const TCompetitorInfo* entry = CarAtTrackPosition(position);
    sum = entry ? sum + entry->GapOnTrack : 0;
  }
  return TeamCarTimeText(carAhead ? team->LapTime - sum : sum);
}

}  // namespace tarvik
