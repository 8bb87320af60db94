#include "model/lap_sorts.h"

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

// A car's sorted records brought to a new order. The places at the front and at the back that hold
// the same lap as before keep their records (copied again only when their lap was written since);
// the records between them are taken from their old places or copied from the lap list. A new lap
// mostly lands in one place, and the laps around it keep their order, so that one record is inserted.
class SortedLapsUpdate {
 public:
  SortedLapsUpdate(TCompetitorInfo& car, const std::vector<LapKey>& keys, qsizetype firstWritten)
      : laps_(car.LapTimes), sorted_(car.SortedLaps), before_(car.SortedLapPlaces), keys_(keys),
        firstWritten_(firstWritten) {}

  void Run() {
    const qsizetype n = qsizetype(keys_.size());
    const qsizetype m = before_.size();
    qsizetype head = 0;
    while (head < n && head < m && before_.at(head).Lap == keys_[size_t(head)].lap) ++head;
    qsizetype tail = 0;
    while (tail < n - head && tail < m - head &&
           before_.at(m - 1 - tail).Lap == keys_[size_t(n - 1 - tail)].lap)
      ++tail;
    ReplaceMiddle(head, m - tail, n - tail);
    for (qsizetype place = 0; place < head; ++place) Refresh(place, place);
    for (qsizetype i = 1; i <= tail; ++i) Refresh(n - i, m - i);
  }

 private:
  bool Unwritten(qsizetype lap) const { return lap < firstWritten_ && lap < laps_.size(); }

  // Places head..oldEnd-1 of the old order become head..newEnd-1 of the new one.
  void ReplaceMiddle(qsizetype head, qsizetype oldEnd, qsizetype newEnd) {
    std::vector<qsizetype> oldPlaceOfLap(size_t(laps_.size()), -1);
    for (qsizetype place = head; place < oldEnd; ++place) {
      const qsizetype lap = before_.at(place).Lap;
      if (lap >= 0 && lap < laps_.size()) oldPlaceOfLap[size_t(lap)] = place;
    }
    std::vector<TLapTimes> middle;
    middle.reserve(size_t(newEnd - head));
    for (qsizetype place = head; place < newEnd; ++place) {
      const LapKey& key = keys_[size_t(place)];
      const qsizetype from = oldPlaceOfLap[size_t(key.lap)];
      if (from >= 0 && Unwritten(key.lap))
        middle.push_back(std::move(sorted_[from]));
      else
        middle.push_back(laps_.at(key.lap));
      middle.back().LapTime = key.lapTime;
    }
    const qsizetype kept = std::min<qsizetype>(oldEnd - head, qsizetype(middle.size()));
    for (qsizetype i = 0; i < kept; ++i) sorted_[head + i] = std::move(middle[size_t(i)]);
    if (oldEnd - head > kept) sorted_.remove(head + kept, oldEnd - head - kept);
    for (size_t i = size_t(kept); i < middle.size(); ++i)
      sorted_.insert(head + qsizetype(i), std::move(middle[i]));
  }

  // The record at `place` stayed where it was (at oldPlace of the old order): copied again when its
  // lap was written since, given the time the sort placed it by.
  void Refresh(qsizetype place, qsizetype oldPlace) {
    const LapKey& key = keys_[size_t(place)];
    if (!Unwritten(key.lap)) {
      sorted_[place] = laps_.at(key.lap);
      sorted_[place].LapTime = key.lapTime;
    } else if (before_.at(oldPlace).LapTime != key.lapTime) {
      sorted_[place].LapTime = key.lapTime;
    }
  }

  const TLapTimesArray& laps_;
  TLapTimesArray& sorted_;
  const QList<TSortedLapPlace>& before_;
  const std::vector<LapKey>& keys_;
  qsizetype firstWritten_;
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
