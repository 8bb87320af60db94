#include "model/pit_status.h"

#include <QLatin1String>
#include <algorithm>
#include <vector>

#include "common/time_format.h"
#include "model/gap_text.h"
#include "model/model_globals.h"
#include "model/order_building.h"
#include "model/team_car_copy.h"

namespace tarvik {
namespace {

bool IsInPit(const TCompetitorInfo& car) {
  return car.Status.compare(QLatin1String("IN PIT"), Qt::CaseInsensitive) == 0;
}

// Active cars, and cars reported in the pit whose last line lies on the circuit or at the blend line.
bool IsOnCircuit(const TCompetitorInfo& car) {
  if (IsActiveCar(car)) return true;
  if (!IsInPit(car)) return false;
  const QString& line = car.Telemetry.LastLine;
  return line == BlendLine || (!line.isEmpty() && !line.startsWith(u'P') && line != QLatin1String("SFP")) ||
         line.startsWith(QLatin1String("PT")) || line.startsWith(QLatin1String("PSS"));
}

// What the track order compares of a car. The order is built again at every line crossing, so the
// fields are gathered once per build instead of being read from the cars' large records at each
// comparison of the insertion.
struct TrackOrderKey {
  int32_t TrackTimeLineIndex = 0;
  int32_t LastLineTOD = 0;
  int32_t Rank = 0;
  int32_t CurrentLap = 0;  // the lap in progress, which the order's entries carry as their value
};

// Further along the lap first; at the same line the earlier crossing; cars that crossed none by position.
bool TrackOrderBelongsAbove(const TrackOrderKey& a, const TrackOrderKey& b) {
  if (a.TrackTimeLineIndex != b.TrackTimeLineIndex) return a.TrackTimeLineIndex > b.TrackTimeLineIndex;
  return a.LastLineTOD < b.LastLineTOD || (a.LastLineTOD < 1 && b.LastLineTOD < 1 && a.Rank < b.Rank);
}

// Whether the rule above is a strict weak order over these cars, so that a stable sort of them by slot
// orders them exactly as inserting them one by one does: true while every car that crossed no line yet
// holds the same crossing time (then those cars go by rank alone). Two such cars with different times
// could each belong above the other.
bool SortsLikeInsertion(const QList<TrackOrderKey>& keys, const std::vector<int32_t>& onCircuit) {
  const TrackOrderKey* uncrossed = nullptr;
  for (const int32_t slot : onCircuit) {
    const TrackOrderKey& key = keys.at(slot);
    if (key.LastLineTOD >= 1) continue;
    if (uncrossed != nullptr && key.LastLineTOD != uncrossed->LastLineTOD) return false;
    uncrossed = &key;
  }
  return true;
}

// The track order of the cars on the circuit, given in slot order. It is built again at every line
// crossing, where mostly one car moved: the last build's order, less the cars that left the circuit
// and with those that came onto it appended, is put in order by insertion, which then moves the one
// car a few places. Cars equal by the rule go by slot, so the order is the one a stable sort of the
// cars by slot gives, and where the rule is no strict weak order, the one inserting each car gives.
void BuildTrackOrder(const QList<TrackOrderKey>& keys, const std::vector<int32_t>& onCircuit) {
  if (!SortsLikeInsertion(keys, onCircuit)) {
    for (const int32_t slot : onCircuit) InsertIntoOrder(OnTrackOrder, keys, slot, TrackOrderBelongsAbove);
    return;
  }
  thread_local std::vector<int32_t> sorted;  // the last build's order
  thread_local std::vector<char> placed;     // by slot: on the circuit, and not yet in `sorted`
  placed.assign(size_t(keys.size()), 0);
  for (const int32_t slot : onCircuit) placed[size_t(slot)] = 1;
  std::erase_if(sorted, [](int32_t slot) {
    if (size_t(slot) >= placed.size() || placed[size_t(slot)] == 0) return true;
    placed[size_t(slot)] = 0;
    return false;
  });
  for (const int32_t slot : onCircuit) {
    if (placed[size_t(slot)] != 0) sorted.push_back(slot);
  }
  const auto above = [&keys](int32_t a, int32_t b) {
    if (TrackOrderBelongsAbove(keys.at(a), keys.at(b))) return true;
    return !TrackOrderBelongsAbove(keys.at(b), keys.at(a)) && a < b;
  };
  for (size_t n = 1; n < sorted.size(); ++n) {
    const int32_t slot = sorted[n];
    size_t k = n;
    for (; k > 0 && above(slot, sorted[k - 1]); --k) sorted[k] = sorted[k - 1];
    sorted[k] = slot;
  }
  const qsizetype first = OnTrackOrder.size();
  OnTrackOrder.resize(first + qsizetype(sorted.size()));
  TScoreboard* entry = OnTrackOrder.data() + first;
  for (const int32_t slot : sorted) *entry++ = TScoreboard{slot, 0};
}

// Each entry of the track order carries its car's lap in progress.
void SetTrackOrderLaps(const QList<TrackOrderKey>& keys) {
  for (qsizetype place = 1; place < OnTrackOrder.size(); ++place) {
    OnTrackOrder[place].Value = keys.at(OnTrackOrder.at(place).Slot).CurrentLap;
  }
}

// Cars past the pit-in line before those short of it; then further along, then the earlier report.
bool PitLaneBelongsAbove(const TCompetitorInfo& a, const TCompetitorInfo& b) {
  const bool aShortOfPitIn = a.Telemetry.TrackTimeLineIndex < PitInLineIndex;
  const bool bShortOfPitIn = b.Telemetry.TrackTimeLineIndex < PitInLineIndex;
  if (aShortOfPitIn != bShortOfPitIn) return !aShortOfPitIn;
  return a.Telemetry.TrackTimeLineIndex > b.Telemetry.TrackTimeLineIndex ||
         (a.Telemetry.TrackTimeLineIndex == b.Telemetry.TrackTimeLineIndex &&
          a.Telemetry.TelemetryTime < b.Telemetry.TelemetryTime);
}

// The lower car started its last pit stop before the upper one (a car without a stop comes last).
bool StoppedEarlier(const TCompetitorInfo& lower, const TCompetitorInfo& upper) {
  if (lower.PitStopTimes.isEmpty() || lower.PitStopTimes.last().StartElapsed <= 0) return false;
  if (upper.PitStopTimes.isEmpty()) return true;
  const int32_t upperStart = upper.PitStopTimes.last().StartElapsed;
  return upperStart == 0 || upperStart > lower.PitStopTimes.last().StartElapsed;
}

// Pit-entry order: one full pass over the pairs above the appended car, never stopping early.
void InsertByPitEntry(TArrayOfScoreboard& order, const ArrayOfCompetitors& cars, int32_t slot) {
  order.append(TScoreboard{slot, 0});
  for (qsizetype place = order.size() - 1; place >= 2; --place) {
    if (StoppedEarlier(cars.at(order.at(place).Slot), cars.at(order.at(place - 1).Slot))) {
      std::swap(order[place], order[place - 1]);
    }
  }
}

// A car that has completed no lap is on lap 1 once it has a time, or a telemetry report after the
// session start; else on lap 0.
void SetLapInProgress(TCompetitorInfo& car) {
  if (car.Laps >= 1) return;
  const TDateTime start = LiveSessionInfo.StartDateTime;
  car.CurrentLap = car.ElapsedTime >= 1 || (start > 0 && car.Telemetry.TelemetryTime > start) ? 1 : 0;
}

// Clears each car's TrackPosition and classes each car with a number into OnTrackOrder or
// PitLaneOrder, setting the lap in progress of the cars on the circuit; returns the largest lap in
// progress on the circuit as it stood before. One pass over the cars' large records, made at every
// line crossing.
int32_t BuildCircuitAndPitLaneOrders(ArrayOfCompetitors& cars, bool pitEntryOrder) {
  StartOrder(OnTrackOrder, cars.size());
  StartOrder(PitLaneOrder, cars.size());
  thread_local QList<TrackOrderKey> keys;
  thread_local std::vector<int32_t> onCircuit;
  keys.resize(cars.size());
  onCircuit.clear();
  int32_t leadLap = 0;
  for (int32_t slot = 0; slot < cars.size(); ++slot) {
    TCompetitorInfo& car = cars[slot];
    car.TrackPosition = 0;
    if (!HasCarNumber(car)) continue;
    if (IsOnCircuit(car)) {
      leadLap = std::max(leadLap, car.CurrentLap);
      SetLapInProgress(car);
      keys[slot] = {car.Telemetry.TrackTimeLineIndex, car.Telemetry.LastLineTOD, car.Rank, car.CurrentLap};
      onCircuit.push_back(slot);
    } else if (car.Number != QLatin1String("PPS") && IsInPit(car)) {
      if (pitEntryOrder) {
        InsertByPitEntry(PitLaneOrder, cars, slot);
      } else {
        InsertIntoOrder(PitLaneOrder, cars, slot, PitLaneBelongsAbove);
      }
    }
  }
  BuildTrackOrder(keys, onCircuit);
  SetTrackOrderLaps(keys);
  return leadLap;
}

class TrackPositionBuilder {
 public:
  // measuredAgainst: the slot of the car that laps down are counted against, -1 for none, or
  // kFirstOnRoad for the car at place 1.
  TrackPositionBuilder(ArrayOfCompetitors& cars, int32_t measuredAgainst)
      : cars_(cars), measured_against_(measuredAgainst) {
    StartOrder(TrackPositionOrder, OnTrackOrder.size() + PitLaneOrder.size() - 2);
  }
  static constexpr int32_t kFirstOnRoad = -2;

  // Appends the entry; an on-track car that is laps down on the car measured against and behind it
  // within the lap gets its laps behind.
  void Append(const TScoreboard& entry, bool onTrack) {
    TrackPositionOrder.append(entry);
    TCompetitorInfo& car = cars_[entry.Slot];
    car.TrackPosition = static_cast<int32_t>(TrackPositionOrder.size() - 1);
    const int32_t against =
        measured_against_ == kFirstOnRoad ? TrackPositionOrder.at(1).Slot : measured_against_;
    if (!onTrack || !IsValidSlot(cars_, against)) return;
    const TCompetitorInfo& first = cars_.at(against);
    const TTelemetryData& t = car.Telemetry;
    const bool behind =
        t.TimeLineIndex < first.Telemetry.TimeLineIndex ||
        (t.TimeLineIndex == first.Telemetry.TimeLineIndex && car.SectionStartTime > first.SectionStartTime);
    if (car.Laps < first.Laps && behind) car.LapsBLeader = first.Laps - car.Laps;
  }

 private:
  ArrayOfCompetitors& cars_;
  int32_t measured_against_;
};

bool IsRaceView() { return ViewSessionInfo.RunType == QLatin1String("R"); }

// The running order's leader, or -1.
int32_t RunningOrderLeader(const ArrayOfCompetitors& cars) {
  const TArrayOfScoreboard& order = *ViewRunningOrder;
  return order.size() > 1 && IsValidSlot(cars, order.at(1).Slot) ? order.at(1).Slot : -1;
}

// In a race the track order starts at the reference car: the car ranked first while the race has not
// started or its leader has no lap, else the first car on the lead lap.
qsizetype FindReferencePlace(const ArrayOfCompetitors& cars, int32_t leadLap) {
  const TArrayOfScoreboard& runningOrder = *ViewRunningOrder;
  if (!IsRaceView() || runningOrder.size() < 2) return 0;
  const bool byRank = ViewSessionInfo.TrackStatus == QLatin1String("U") || runningOrder.at(1).Value < 1;
  for (qsizetype place = 1; place < OnTrackOrder.size(); ++place) {
    const TCompetitorInfo& car = cars.at(OnTrackOrder.at(place).Slot);
    if (byRank ? car.Rank == 1 : car.CurrentLap >= leadLap) return place;
  }
  return 0;
}

void BuildTrackPositionOrder(ArrayOfCompetitors& cars, int32_t leadLap) {
  // The on-track cars from the reference car on, then those ahead of it on the road. Without a
  // reference car every on-track car is taken in track order; in a race laps down are then counted
  // against the leader, not against the first car on the road, which may itself be lapped.
  const qsizetype found = FindReferencePlace(cars, leadLap);
  const int32_t measuredAgainst =
      found > 0 || !IsRaceView() ? TrackPositionBuilder::kFirstOnRoad : RunningOrderLeader(cars);
  TrackPositionBuilder builder(cars, measuredAgainst);
  const qsizetype reference = std::max<qsizetype>(found, 1);
  for (qsizetype place = reference; place < OnTrackOrder.size(); ++place) {
    builder.Append(OnTrackOrder.at(place), true);
  }
  for (qsizetype place = 1; place < reference; ++place) builder.Append(OnTrackOrder.at(place), true);
  for (qsizetype place = 1; place < PitLaneOrder.size(); ++place) {
    PitLaneOrder[place].Value = cars.at(PitLaneOrder.at(place).Slot).CurrentLap;
    builder.Append(PitLaneOrder.at(place), false);
  }
}

}  // namespace

void UpdatePitStatus(bool pitEntryOrder) {
  ArrayOfCompetitors& cars = *ViewCompetitors;
  const int32_t leadLap = BuildCircuitAndPitLaneOrders(cars, pitEntryOrder);
  BuildTrackPositionOrder(cars, leadLap);
  if (IsValidSlot(cars, TeamCarSlot)) CopyTeamCar(cars.at(TeamCarSlot));
}

void FormatGapOnTrack(TCompetitorInfo& car) {
  const int32_t line = car.Telemetry.TimeLineIndex;
  if (!IsActiveCar(car) || line < 0 || line >= TrackData.TimeLines.size()) {
    car.GapOnTrackText.clear();
    return;
  }
  const int64_t gap = car.GapOnTrack;
  if (gap <= 0) return;
  const int64_t unitsPerMs = TimeUnitsPerMillisecond(LiveSessionInfo.TimeFactor);
  const QString mark = gap >= 500 * unitsPerMs   ? QString()
                       : gap >= 250 * unitsPerMs ? QStringLiteral("*")
                       : gap < 100 * unitsPerMs  ? QStringLiteral("**")
                                                 : QStringLiteral("+");
  const int decimals = std::max(std::min(LiveSessionInfo.TimeDigits, LiveSectionDigits), 0);
  car.GapOnTrackText = mark + FormatSeconds(static_cast<double>(gap) / 1000.0 / unitsPerMs, true, decimals);
}

}  // namespace tarvik
