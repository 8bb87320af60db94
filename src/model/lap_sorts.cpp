#include "model/lap_sorts.h"

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace tarvik {
namespace {

constexpr int64_t kMissingLapTime = 3599999;

// Hoare partitioning around the middle value, then each side; `prepareRange` runs at the start of every
// partition step and `key` gives the value to compare.
template <typename Container, typename Key, typename PrepareRange>
void QuickSort(Container& values, qsizetype lo, qsizetype hi, Key key, PrepareRange prepareRange) {
  while (lo < hi) {
    prepareRange(values, lo, hi);
    const int64_t pivot = key(values[(lo + hi) / 2]);
    qsizetype i = lo;
    qsizetype j = hi;
    do {
      while (key(values[i]) < pivot) ++i;
      while (key(values[j]) > pivot) --j;
      if (i <= j) {
        std::swap(values[i], values[j]);
        ++i;
        --j;
      }
    } while (i <= j);
    // Recurse into the smaller side and loop on the larger one, so the depth stays logarithmic.
    if (j - lo < hi - i) {
      if (lo < j) QuickSort(values, lo, j, key, prepareRange);
      lo = i;
    } else {
      if (i < hi) QuickSort(values, i, hi, key, prepareRange);
      hi = j;
    }
  }
}

struct LapKey {
  int64_t lapTime;
  qsizetype lap;
};

// The laps' times and places in sorted order: the sort runs on these keys, then the records follow,
// because moving whole records at every swap cost more than the rest of a completed lap in a long
// race.
std::vector<LapKey> SortedLapKeys(const TLapTimesArray& laps) {
  std::vector<LapKey> keys;
  keys.reserve(size_t(laps.size()));
  for (qsizetype i = 0; i < laps.size(); ++i) keys.push_back({laps.at(i).LapTime, i});
  QuickSort(
      keys, 0, laps.size() - 1, [](const LapKey& key) { return key.lapTime; },
      [](std::vector<LapKey>& values, qsizetype lo, qsizetype hi) {
        if (values[lo].lapTime == 0) values[lo].lapTime = kMissingLapTime;
        if (values[hi].lapTime == 0) values[hi].lapTime = kMissingLapTime;
      });
  return keys;
}

QList<TSortedLapPlace> PlacesOf(const std::vector<LapKey>& keys) {
  QList<TSortedLapPlace> places;
  places.reserve(qsizetype(keys.size()));
  for (const LapKey& key : keys) places.append({key.lap, key.lapTime});
  return places;
}

// A car's sorted records brought to a new order, moving as little as it can: the records of laps that
// are gone are dropped, the records of laps written since are copied again where they stand, copies of
// the laps not held are added at the end, and then every record out of place is moved once, straight
// to its new place. A new lap thus costs one record copied and one move of the records behind its
// place; a lap written again that keeps its place moves nothing.
class SortedLapsUpdate {
 public:
  SortedLapsUpdate(TCompetitorInfo& car, const std::vector<LapKey>& keys, qsizetype firstWritten)
      : laps_(car.LapTimes), sorted_(car.SortedLaps), keys_(keys), firstWritten_(firstWritten) {
    for (const TSortedLapPlace& place : car.SortedLapPlaces) {
      held_.push_back(place.Lap);
      heldTimes_.push_back(place.LapTime);
    }
  }

  void Run() {
    DropGoneRecords();
    CopyWrittenLaps();
    AppendMissingLaps();
    MoveIntoPlace();
    SetSortTimes();
  }

 private:
  static constexpr int64_t kCopied = -1;  // a held time no sort key equals: the record is a fresh copy

  // Records of laps beyond the list, and second records of one lap.
  void DropGoneRecords() {
    std::vector<bool> seen(size_t(laps_.size()), false);
    for (qsizetype place = qsizetype(held_.size()) - 1; place >= 0; --place) {
      const qsizetype lap = held_[size_t(place)];
      if (lap >= 0 && lap < laps_.size() && !seen[size_t(lap)]) {
        seen[size_t(lap)] = true;
        continue;
      }
      sorted_.remove(place);
      held_.erase(held_.begin() + place);
      heldTimes_.erase(heldTimes_.begin() + place);
    }
  }

  void CopyWrittenLaps() {
    for (size_t place = 0; place < held_.size(); ++place) {
      if (held_[place] < firstWritten_) continue;
      sorted_[qsizetype(place)] = laps_.at(held_[place]);
      heldTimes_[place] = kCopied;
    }
  }

  void AppendMissingLaps() {
    std::vector<bool> held(size_t(laps_.size()), false);
    for (qsizetype lap : held_) held[size_t(lap)] = true;
    for (qsizetype lap = 0; lap < laps_.size(); ++lap) {
      if (held[size_t(lap)]) continue;
      sorted_.append(laps_.at(lap));
      held_.push_back(lap);
      heldTimes_.push_back(kCopied);
    }
  }

  // The records now hold every lap once; each one out of place is moved along the cycles of the new
  // order, its bytes copied once (lap records are relocatable, see competitor_records.h).
  void MoveIntoPlace() {
    const size_t size = keys_.size();
    size_t first = 0;
    while (first < size && held_[first] == keys_[first].lap) ++first;
    if (first == size) return;
    TLapTimes* const records = &sorted_[qsizetype(first)] - first;
    std::vector<qsizetype> placeOfLap(size, -1);
    for (size_t place = first; place < size; ++place) placeOfLap[size_t(held_[place])] = qsizetype(place);
    alignas(TLapTimes) std::byte taken[sizeof(TLapTimes)];
    for (size_t start = first; start < size; ++start) {
      if (held_[start] == keys_[start].lap) continue;
      std::memcpy(taken, static_cast<void*>(&records[start]), sizeof(TLapTimes));
      const qsizetype takenLap = held_[start];
      const int64_t takenTime = heldTimes_[start];
      size_t hole = start;
      for (size_t from = size_t(placeOfLap[size_t(keys_[hole].lap)]); from != start;
           from = size_t(placeOfLap[size_t(keys_[hole].lap)])) {
        std::memcpy(static_cast<void*>(&records[hole]), static_cast<void*>(&records[from]), sizeof(TLapTimes));
        held_[hole] = held_[from];
        heldTimes_[hole] = heldTimes_[from];
        hole = from;
      }
      std::memcpy(static_cast<void*>(&records[hole]), taken, sizeof(TLapTimes));
      held_[hole] = takenLap;
      heldTimes_[hole] = takenTime;
    }
  }

  void SetSortTimes() {
    for (size_t place = 0; place < keys_.size(); ++place)
      if (heldTimes_[place] != keys_[place].lapTime) sorted_[qsizetype(place)].LapTime = keys_[place].lapTime;
  }

  const TLapTimesArray& laps_;
  TLapList& sorted_;
  const std::vector<LapKey>& keys_;
  qsizetype firstWritten_;
  std::vector<qsizetype> held_;     // the lap of each record of sorted_
  std::vector<int64_t> heldTimes_;  // the time each record of sorted_ holds from the last sort
};

}  // namespace

void SortIntegers(std::span<int32_t> values, int32_t high) {
  if (high < 1 || values.empty()) return;
  const qsizetype last = qMin<qsizetype>(high, static_cast<qsizetype>(values.size()) - 1);
  QuickSort(
      values, 0, last, [](int32_t value) { return static_cast<int64_t>(value); },
      [](std::span<int32_t>&, qsizetype, qsizetype) {});
}

void SortLapsInto(const TLapTimesArray& laps, TLapTimesArray& sorted) {
  if (laps.size() < 2) {
    sorted = laps;
    return;
  }
  TLapTimesArray result;
  result.reserve(laps.size());
  for (const LapKey& key : SortedLapKeys(laps)) {
    result.append(laps.at(key.lap));
    result.last().LapTime = key.lapTime;
  }
  sorted = std::move(result);
}

void SortCarLaps(TCompetitorInfo& car) {
  const qsizetype firstWritten = car.LapTimes.TakeFirstWritten(TLapReader::SortedLaps);
  const TLapTimesArray& laps = car.LapTimes;
  if (laps.size() < 2) {
    car.SortedLaps = laps;
    car.SortedLapPlaces.clear();
    for (const TLapTimes& lap : laps) car.SortedLapPlaces.append({0, lap.LapTime});
    return;
  }
  const std::vector<LapKey> keys = SortedLapKeys(laps);
  if (car.SortedLapPlaces.size() != car.SortedLaps.size()) {
    car.SortedLaps.clear();
    car.SortedLapPlaces.clear();
  }
  SortedLapsUpdate(car, keys, firstWritten).Run();
  car.SortedLapPlaces = PlacesOf(keys);
}

}  // namespace tarvik
