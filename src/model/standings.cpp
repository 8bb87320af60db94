#include "model/standings.h"

#include <QLatin1String>
#include <algorithm>
#include <limits>

#include "model/class_positions.h"
#include "model/gap_text.h"
#include "model/model_globals.h"
#include "model/order_building.h"
#include "model/view_refresh.h"

namespace tarvik {
namespace {

bool IsRace(const TSessionInfo& session) { return session.RunType == QLatin1String("R"); }

// The session waits to begin under an unflagged track: the race order is the start grid.
bool IsBeforeRaceStart(const TSessionInfo& session) {
  return session.RunType.trimmed().toUpper() == QLatin1String("R") && session.TrackStatus.startsWith(u'U') &&
         session.SessionStatus.startsWith(u'W');
}

void BuildStartGrid(ArrayOfCompetitors& cars, TArrayOfScoreboard& order) {
  const int32_t count = static_cast<int32_t>(cars.size());
  // Places that no car claims stay empty.
  order.fill(kEmptyOrderEntry, count + 1);
  for (int32_t slot = 0; slot < count; ++slot) {
    TCompetitorInfo& car = cars[slot];
    if (car.StartPosition < 1) car.StartPosition = slot + 1;
    car.Rank =
        static_cast<int32_t>(std::min<int64_t>(car.StartPosition, std::numeric_limits<int32_t>::max()));
    if (car.Rank <= count) order[car.Rank].Slot = slot;
  }
}

// A race order that places a car stays as it stands until a car completes a lap. Any car's first lap
// releases it, so a leader that retires before completing a lap cannot freeze the order; any placed car
// holds it, so a grid whose first place is empty is held too.
bool IsRaceOrderHeld(const ArrayOfCompetitors& cars, const TArrayOfScoreboard& order,
                     const TSessionInfo& session) {
  if (!IsRace(session)) return false;
  const bool placesACar =
      std::any_of(order.cbegin() + std::min<qsizetype>(1, order.size()), order.cend(),
                  [&](const TScoreboard& entry) { return IsValidSlot(cars, entry.Slot); });
  return placesACar &&
         std::none_of(cars.cbegin(), cars.cend(), [](const TCompetitorInfo& car) { return car.Laps > 0; });
}

bool RaceCarBelongsAbove(const TCompetitorInfo& a, const TCompetitorInfo& b) {
  return a.Laps > b.Laps || b.ElapsedTime < 0 ||
         (a.ElapsedTime >= 0 && a.Laps == b.Laps && a.ElapsedTime < b.ElapsedTime);
}

// A car that has never crossed a line and is still in the pit stays out of the first pass.
bool IsAdmittedToRunningOrder(const TCompetitorInfo& car) {
  return HasCarNumber(car) && (car.ElapsedTime >= 0 || !car.Status.startsWith(u'I'));
}

void OrderCars(const ArrayOfCompetitors& cars, TArrayOfScoreboard& order, bool race) {
  StartOrder(order, cars.size());
  for (int32_t slot = 0; slot < cars.size(); ++slot) {
    const TCompetitorInfo& car = cars.at(slot);
    if (!IsAdmittedToRunningOrder(car)) continue;
    if (car.Number.startsWith(u'P')) {
      order.append(TScoreboard{slot, 0});  // pace and safety entries keep their place
    } else if (race) {
      InsertIntoOrder(order, cars, slot, RaceCarBelongsAbove);
    } else {
      InsertIntoOrder(order, cars, slot, TimedCarBelongsAbove);
    }
  }
  for (int32_t slot = 0; slot < cars.size(); ++slot) {
    if (!IsAdmittedToRunningOrder(cars.at(slot))) order.append(TScoreboard{slot, 0});
  }
}

// The car is behind `other` within the lap: an earlier timing line, or the same line reached later.
bool IsBehindWithinLap(const TCompetitorInfo& car, const TCompetitorInfo& other) {
  return car.Telemetry.TimeLineIndex < other.Telemetry.TimeLineIndex ||
         (car.Telemetry.TimeLineIndex == other.Telemetry.TimeLineIndex &&
          other.SectionStartTime <= car.SectionStartTime);
}

struct RaceGap {
  int32_t laps = 0;
  int64_t value = 0;
  QString text;
};

// The gap of `car` to `other` (the leader or the car ahead). lapsDownValue gives the time value of a
// car that is laps down.
template <typename LapsDownValue>
RaceGap GapInRace(const TCompetitorInfo& car, const TCompetitorInfo& other, LapsDownValue lapsDownValue) {
  const int64_t e = car.ElapsedTime;
  const int64_t eOther = other.ElapsedTime;
  RaceGap gap;
  if (car.Laps == other.Laps) {
    gap.value = e - eOther;
  } else if (car.Laps == other.Laps - 1 && e < eOther) {
    // On the same lap but not yet at the line the other car crossed last: the difference at the line
    // both have crossed, which the other car passed about one of its lap times before its last crossing.
    gap.value = e - (eOther - other.LapTime);
  } else {
    const int32_t down = car.Laps < other.Laps && IsBehindWithinLap(car, other) ? other.Laps - car.Laps
                                                                                : other.Laps - car.Laps - 1;
    gap.laps = std::max(down, 0);
    gap.value = lapsDownValue();
    gap.text = QString::number(gap.laps) + u'L';
    return gap;
  }
  gap.text = FormatGapText(gap.value);
  return gap;
}

void WriteRaceGaps(TCompetitorInfo& car, const TCompetitorInfo& leader, const TCompetitorInfo* ahead) {
  const int64_t e = car.ElapsedTime;
  const RaceGap toLeader = GapInRace(car, leader, [&] {
    return e < leader.ElapsedTime ? e - leader.ElapsedTime - leader.LapTime : e - leader.ElapsedTime;
  });
  car.LapsBLeader = toLeader.laps;
  car.TimeBLeaderValue = toLeader.value;
  car.TimeBLeader = toLeader.text;
  if (ahead == nullptr) {
    car.LapsBPrec = 0;
    car.TimeBPrecValue = 0;
    car.TimeBPrec = QStringLiteral("---");
    return;
  }
  const RaceGap toAhead = GapInRace(car, *ahead, [&] {
    return e < ahead->ElapsedTime ? (e + car.LapTime) - (ahead->ElapsedTime + ahead->LapTime)
                                  : e - ahead->ElapsedTime;
  });
  car.LapsBPrec = toAhead.laps;
  car.TimeBPrecValue = toAhead.value;
  car.TimeBPrec = toAhead.text;
}

QString TimeDifferenceText(int64_t value) { return value < 1 ? QString() : FormatGapText(value); }

void WriteTimedGaps(TCompetitorInfo& car, const TCompetitorInfo& leader, const TCompetitorInfo* ahead) {
  car.LapsBLeader = 0;
  car.LapsBPrec = 0;
  car.TimeBLeaderValue = ahead == nullptr ? 0 : car.FastTime - leader.FastTime;
  car.TimeBPrecValue = ahead == nullptr ? 0 : car.FastTime - ahead->FastTime;
  car.TimeBLeader = TimeDifferenceText(car.TimeBLeaderValue);
  car.TimeBPrec = TimeDifferenceText(car.TimeBPrecValue);
}

void WritePlacesAndGaps(ArrayOfCompetitors& cars, TArrayOfScoreboard& order, bool race) {
  TCompetitorInfo* car = cars.data();
  const TCompetitorInfo& leader = car[order.at(1).Slot];
  for (qsizetype place = 1; place < order.size(); ++place) {
    TCompetitorInfo& current = car[order.at(place).Slot];
    const TCompetitorInfo* ahead = place == 1 ? nullptr : &car[order.at(place - 1).Slot];
    current.Rank = static_cast<int32_t>(place);
    if (race) {
      WriteRaceGaps(current, leader, ahead);
    } else {
      WriteTimedGaps(current, leader, ahead);
    }
    order[place].Value = current.Laps;
  }
}

void WriteLeader(const ArrayOfCompetitors& cars, const TArrayOfScoreboard& order) {
  if (order.size() < 2 || !IsValidSlot(cars, order.at(1).Slot)) return;
  const TCompetitorInfo& leader = cars.at(order.at(1).Slot);
  // The source record too: a replay snapshot's order leaves the live session's leader alone.
  TSessionInfo& source = ViewSourceSession();
  ViewSessionInfo.Leader = leader.Number;
  source.Leader = leader.Number;
  if (IsRace(ViewSessionInfo)) {
    ViewSessionInfo.LeaderLap = leader.CurrentLap;
    source.LeaderLap = leader.CurrentLap;
  } else {
    ViewSessionInfo.TotalLaps = order.last().Value;
  }
}

// The view's running order becomes its source's: the live order, or the replay state's during a replay.
void PublishRunningOrder() {
  TArrayOfScoreboard* source = ReplayState.Active ? &ReplayState.RunningOrder : &LiveRunningOrder;
  if (source != ViewRunningOrder) *source = *ViewRunningOrder;
}

// Builds `order` from the cars with a car number (and the extra admission test) by `belongsAbove`.
template <typename Admit, typename Rule>
void BuildOrder(TArrayOfScoreboard& order, const ArrayOfCompetitors& cars, Admit admit, Rule belongsAbove) {
  StartOrder(order, cars.size());
  for (int32_t slot = 0; slot < cars.size(); ++slot) {
    const TCompetitorInfo& car = cars.at(slot);
    if (HasCarNumber(car) && admit(car)) InsertIntoOrder(order, cars, slot, belongsAbove);
  }
}

bool AdmitAll(const TCompetitorInfo&) { return true; }

// What the race's line position order compares of a car. The order is built again at every line
// crossing, so the fields are gathered once per build instead of being read from the cars' large
// records at each comparison of the insertion.
struct RaceLineKey {
  int32_t CurrentLap = 0;
  int32_t Line = 0;
  int64_t SectionStartTime = 0;
  int64_t TOD = 0;
};

bool RaceLineBelongsAbove(const RaceLineKey& a, const RaceLineKey& b) {
  if (a.CurrentLap != b.CurrentLap) return a.CurrentLap > b.CurrentLap;
  if (a.Line >= 0 && b.Line >= 0 && a.Line > b.Line) return true;
  if (a.Line != b.Line) return false;
  return a.SectionStartTime < b.SectionStartTime ||
         (a.SectionStartTime == b.SectionStartTime && a.TOD < b.TOD);
}

void BuildRaceLineOrder(const ArrayOfCompetitors& cars) {
  StartOrder(LinePositionOrder, cars.size());
  thread_local QList<RaceLineKey> keys;
  keys.resize(cars.size());
  for (int32_t slot = 0; slot < cars.size(); ++slot) {
    const TCompetitorInfo& car = cars.at(slot);
    if (!HasCarNumber(car)) continue;
    keys[slot] = {car.CurrentLap, car.Telemetry.TimeLineIndex, car.SectionStartTime, car.TOD};
    InsertIntoOrder(LinePositionOrder, keys, slot, RaceLineBelongsAbove);
  }
}

bool ProjectedBestBelongsAbove(const TCompetitorInfo& a, const TCompetitorInfo& b) {
  return a.ProjectedBestTime > 0 && (b.ProjectedBestTime == 0 || b.ProjectedBestTime > a.ProjectedBestTime);
}

bool NonTowBelongsAbove(const TCompetitorInfo& a, const TCompetitorInfo& b) {
  if (a.NTFTime >= 1) return b.NTFTime == 0 || b.NTFTime > a.NTFTime;
  return a.NTFTime == 0 && b.NTFTime == 0 &&
         (a.Laps > b.Laps || (a.Laps == b.Laps && a.ElapsedTime < b.ElapsedTime));
}

bool FastLapBelongsAbove(const TCompetitorInfo& a, const TCompetitorInfo& b) {
  if (a.OverallBestTime >= 1) {
    return b.OverallBestTime == 0 || b.OverallBestTime > a.OverallBestTime ||
           (b.OverallBestTime == a.OverallBestTime && a.OverallSecondBestTime >= 1 &&
            a.OverallSecondBestTime < b.OverallSecondBestTime);
  }
  return a.OverallBestTime == 0 && b.OverallBestTime == 0 &&
         (a.Laps > b.Laps || (a.Laps == b.Laps && a.ElapsedTime < b.ElapsedTime));
}

// Lap times beyond this are placeholders, not laps: such a car is never moved in the last-lap order.
constexpr double kLongestRankedLapTime = 1073741823.5;

// The last-lap order's pass over the pairs above the appended car at `place`.
class LastLapPass {
 public:
  explicit LastLapPass(const ArrayOfCompetitors& cars)
      : cars_(cars), sessionElapsed_(ViewSessionInfo.ElapsedTime * 1000.0 * ViewSessionInfo.TimeFactor) {}

  void MoveUp(TArrayOfScoreboard& order, qsizetype place) const {
    for (; place >= 2; --place) {
      const TCompetitorInfo& a = cars_.at(order.at(place).Slot);
      const TCompetitorInfo& b = cars_.at(order.at(place - 1).Slot);
      if (static_cast<double>(a.LapTime) > kLongestRankedLapTime) continue;
      if (!BelongsAbove(a, b)) return;
      std::swap(order[place], order[place - 1]);
    }
  }

 private:
  // The car's last lap ended within two of its lap times of the session clock.
  bool IsFresh(const TCompetitorInfo& car) const {
    return static_cast<double>(car.ElapsedTime + 2 * car.LapTime) > sessionElapsed_;
  }
  bool IsCurrent(const TCompetitorInfo& car) const {
    return IsFresh(car) && IsActiveCar(car) && car.LapTime > 0;
  }
  bool BelongsAbove(const TCompetitorInfo& a, const TCompetitorInfo& b) const {
    if (IsCurrent(a)) {
      return b.LapTime == 0 || !IsActiveCar(b) || !IsFresh(b) || b.LapTime > a.LapTime;
    }
    return (!IsActiveCar(a) || !IsFresh(a)) && a.Rank < b.Rank;
  }

  const ArrayOfCompetitors& cars_;
  double sessionElapsed_;
};

}  // namespace

// Cars without a time below every car with one, by laps and then elapsed time.
bool TimedCarBelongsAbove(const TCompetitorInfo& a, const TCompetitorInfo& b) {
  if (a.FastTime >= 1) {
    return b.FastTime == 0 || b.FastTime > a.FastTime ||
           (b.FastTime == a.FastTime && a.SecondFastTime >= 1 && a.SecondFastTime < b.SecondFastTime);
  }
  if (a.FastTime != 0 || b.FastTime != 0) return false;
  return a.Laps > b.Laps || (a.Laps == b.Laps && b.ElapsedTime < 0) ||
         (a.Laps == b.Laps && a.ElapsedTime >= 0 && a.ElapsedTime < b.ElapsedTime);
}

void UpdateRunningOrder() {
  ArrayOfCompetitors& cars = *ViewCompetitors;
  TArrayOfScoreboard& order = *ViewRunningOrder;
  if (ViewSessionInfo.RunType.isEmpty()) ViewSessionInfo.RunType = QStringLiteral("T");
  if (IsBeforeRaceStart(ViewSessionInfo)) {
    BuildStartGrid(cars, order);
  } else if (!cars.isEmpty() && !IsRaceOrderHeld(cars, order, ViewSessionInfo)) {
    OrderCars(cars, order, ViewSessionInfo.RunType.startsWith(u'R'));
    WritePlacesAndGaps(cars, order, IsRace(ViewSessionInfo));
    WriteLeader(cars, order);
    PublishRunningOrder();
  }
  UpdateClassLeaders(order, cars);
}

int32_t FindMostPositionsGained() {
  int32_t best = -1;
  for (int32_t slot = 0; slot < Competitors.size(); ++slot) {
    const TCompetitorInfo& car = Competitors.at(slot);
    if (best < 0) {
      best = slot;
      continue;
    }
    const TCompetitorInfo& leader = Competitors.at(best);
    const int64_t gained = car.StartPosition - car.Rank;
    const int64_t bestGained = leader.StartPosition - leader.Rank;
    if (gained > bestGained || (gained == bestGained && car.Rank < leader.Rank)) best = slot;
  }
  return best;
}

void UpdateLastLapRank() {
  ArrayOfCompetitors& cars = *ViewCompetitors;
  const LastLapPass pass(cars);
  StartOrder(LastLapOrder, cars.size());
  for (int32_t slot = 0; slot < cars.size(); ++slot) {
    if (!HasCarNumber(cars.at(slot))) continue;
    LastLapOrder.append(TScoreboard{slot, 0});
    pass.MoveUp(LastLapOrder, LastLapOrder.size() - 1);
  }
  ForEachPlace(LastLapOrder, cars, [](TCompetitorInfo& car, int32_t place) { car.LastLapRank = place; });
}

void UpdateLinePositionRank() {
  const QString& trackStatus = ViewSessionInfo.TrackStatus;
  if (trackStatus.isEmpty() || trackStatus.startsWith(u'C') || trackStatus.startsWith(u'U')) return;
  RankCarsByLinePosition();
}

void RankCarsByLinePosition() {
  ArrayOfCompetitors& cars = *ViewCompetitors;
  const bool race = IsRace(ViewSessionInfo);
  if (race) {
    BuildRaceLineOrder(cars);
  } else {
    BuildOrder(LinePositionOrder, cars, AdmitAll, ProjectedBestBelongsAbove);
  }
  ForEachPlace(LinePositionOrder, cars, [race](TCompetitorInfo& car, int32_t place) {
    car.LinePositionRank = place;
    if (race) car.ProjectedPosition = place;
  });
}

void UpdateNonTowRank() {
  ArrayOfCompetitors& cars = *ViewCompetitors;
  BuildOrder(
      NonTowOrder, cars, [](const TCompetitorInfo& car) { return car.NTFTime > 0 || car.ElapsedTime >= 0; },
      NonTowBelongsAbove);
  ForEachPlace(NonTowOrder, cars, [](TCompetitorInfo& car, int32_t place) { car.NTR = place; });
  const bool hasLeader = NonTowOrder.size() > 1 && IsValidSlot(cars, NonTowOrder.at(1).Slot);
  ViewSessionInfo.NonTowFastCar = hasLeader ? NonTowOrder.at(1).Slot : -1;
  ViewSessionInfo.NonTowFastTime = hasLeader ? cars.at(NonTowOrder.at(1).Slot).NTFTime : 0;
}

void UpdateFastLapOrder() {
  ArrayOfCompetitors& cars = *ViewCompetitors;
  BuildOrder(
      FastLapOrder, cars,
      [](const TCompetitorInfo& car) { return car.OverallBestTime > 0 || car.ElapsedTime >= 0; },
      FastLapBelongsAbove);
  for (qsizetype place = 1; place < FastLapOrder.size(); ++place) {
    TCompetitorInfo& car = cars[FastLapOrder.at(place).Slot];
    car.OverallRank = static_cast<int32_t>(place);
    FastLapOrder[place].Value = car.Laps;
  }
}

}  // namespace tarvik
