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

// Lap records are relocatable (see competitor_records.h): exchanging their bytes exchanges them,
// without the moves of their texts and lists and the temporary record that std::swap costs.
void SwapRecords(TLapTimes& a, TLapTimes& b) {
  alignas(TLapTimes) std::byte held[sizeof(TLapTimes)];
  std::memcpy(held, static_cast<void*>(&a), sizeof(TLapTimes));
  std::memcpy(static_cast<void*>(&a), static_cast<void*>(&b), sizeof(TLapTimes));
  std::memcpy(static_cast<void*>(&b), held, sizeof(TLapTimes));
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
// are gone or were written since are dropped, copies of the laps not held are inserted at their new
// places, and the few records that ties put in another order are swapped into place. A new lap thus
// costs one record copied and one shift of the records behind it.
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
    DropStaleRecords();
    InsertMissingLaps();
    SwapIntoPlace();
    SetSortTimes();
  }

 private:
  static constexpr int64_t kCopied = -1;  // a held time no sort key equals: the record is a fresh copy

  void DropStaleRecords() {
    std::vector<bool> seen(size_t(laps_.size()), false);
    for (qsizetype place = qsizetype(held_.size()) - 1; place >= 0; --place) {
      const qsizetype lap = held_[size_t(place)];
      const bool keep = lap >= 0 && lap < laps_.size() && lap < firstWritten_ && !seen[size_t(lap)];
      if (keep) {
        seen[size_t(lap)] = true;
        continue;
      }
      sorted_.remove(place);
      held_.erase(held_.begin() + place);
      heldTimes_.erase(heldTimes_.begin() + place);
    }
  }

  void InsertMissingLaps() {
    std::vector<bool> held(size_t(laps_.size()), false);
    for (qsizetype lap : held_) held[size_t(lap)] = true;
    for (size_t place = 0; place < keys_.size(); ++place) {
      const qsizetype lap = keys_[place].lap;
      if (held[size_t(lap)]) continue;
      const qsizetype at = std::min(qsizetype(place), sorted_.size());
      sorted_.insert(at, laps_.at(lap));
      held_.insert(held_.begin() + at, lap);
      heldTimes_.insert(heldTimes_.begin() + at, kCopied);
    }
  }

  void SwapIntoPlace() {
    std::vector<qsizetype> placeOfLap(size_t(laps_.size()), -1);
    for (size_t place = 0; place < held_.size(); ++place) placeOfLap[size_t(held_[place])] = qsizetype(place);
    for (size_t place = 0; place < keys_.size(); ++place) {
      const qsizetype lap = keys_[place].lap;
      const qsizetype from = placeOfLap[size_t(lap)];
      if (from == qsizetype(place)) continue;
      SwapRecords(sorted_[qsizetype(place)], sorted_[from]);
      std::swap(held_[place], held_[size_t(from)]);
      std::swap(heldTimes_[place], heldTimes_[size_t(from)]);
      placeOfLap[size_t(held_[size_t(from)])] = from;
      placeOfLap[size_t(lap)] = qsizetype(place);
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
