#include "model/lap_sorts.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

namespace tarvik {
namespace {

constexpr int64_t kMissingLapTime = 3599999;

// One partition step of values[lo..hi]: `prepareRange` runs first, then Hoare partitioning around the
// middle value, which `key` gives. Returns {i, j}: values[lo..j] and values[i..hi] are left to sort,
// what lies between is in its place.
template <typename Container, typename Key, typename PrepareRange>
std::pair<qsizetype, qsizetype> Partition(Container& values, qsizetype lo, qsizetype hi, Key key,
                                          PrepareRange prepareRange) {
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
  return {i, j};
}

// Partitions values[lo..hi], then each side.
template <typename Container, typename Key, typename PrepareRange>
void QuickSort(Container& values, qsizetype lo, qsizetype hi, Key key, PrepareRange prepareRange) {
  while (lo < hi) {
    const auto [i, j] = Partition(values, lo, hi, key, prepareRange);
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

// A lap's time as the sort sees it, and the lap.
struct LapKey {
  int64_t lapTime;
  qsizetype lap;
};

int64_t LapTimeOf(const LapKey& key) { return key.lapTime; }

// A missing time (0) found at either end of a range about to be partitioned goes last.
void PrepareLapRange(std::vector<LapKey>& keys, qsizetype lo, qsizetype hi) {
  if (keys[lo].lapTime == 0) keys[lo].lapTime = kMissingLapTime;
  if (keys[hi].lapTime == 0) keys[hi].lapTime = kMissingLapTime;
}

// The laps' times, by lap, and their laps: what the sort starts from.
std::vector<LapKey> UnsortedLapKeys(const QList<int64_t>& times) {
  std::vector<LapKey> keys(static_cast<size_t>(times.size()));
  for (qsizetype lap = 0; lap < times.size(); ++lap) keys[size_t(lap)] = {times.at(lap), lap};
  return keys;
}

// The laps' times and laps in sorted order: the sort runs on these keys, then the records follow,
// because moving whole records at every swap cost more than the rest of a completed lap in a long
// race.
std::vector<LapKey> SortedLapKeys(const QList<int64_t>& times) {
  std::vector<LapKey> keys = UnsortedLapKeys(times);
  if (keys.size() > 1) QuickSort(keys, 0, qsizetype(keys.size()) - 1, LapTimeOf, PrepareLapRange);
  return keys;
}

// The lap sort taken only as far as the places read, read in ascending order. Each side of a
// partition is sorted on its own, whichever is sorted first, so a place read holds what the whole sort
// leaves there; reading the first few places costs about two passes over the laps instead of a sort.
class SortedLapKeysAhead {
 public:
  explicit SortedLapKeysAhead(const QList<int64_t>& times) : keys_(UnsortedLapKeys(times)) {
    if (keys_.size() > 1) left_.push_back({0, qsizetype(keys_.size()) - 1});
  }

  const LapKey& At(qsizetype place) {
    while (!left_.empty() && left_.back().lo <= place) {
      const Range range = left_.back();
      left_.pop_back();
      const auto [i, j] = Partition(keys_, range.lo, range.hi, LapTimeOf, PrepareLapRange);
      if (i < range.hi) left_.push_back({i, range.hi});
      if (range.lo < j) left_.push_back({range.lo, j});
    }
    return keys_[size_t(place)];
  }

 private:
  struct Range {
    qsizetype lo;
    qsizetype hi;
  };
  std::vector<LapKey> keys_;
  std::vector<Range> left_;  // the ranges still to sort, the leftmost last
};

// The place after the first one whose time is not below `time`.
template <typename KeyAt>
qsizetype AfterFirstNotBelowIn(qsizetype size, int64_t time, KeyAt keyAt) {
  qsizetype place = 0;
  while (place < size && keyAt(place) < time) ++place;
  return place + 1;
}

// A car's sorted records and where they stand, brought to a new lap list and then to a new order,
// moving as little as they can.
class SortedLapsUpdate {
 public:
  SortedLapsUpdate(TLapList& records, QList<TSortedLapPlace>& places) : records_(records), places_(places) {}

  // At a completed lap: the records of laps that are gone are dropped, the records of laps written
  // since are copied again where they stand, and copies of the new laps are added at the end. A new lap
  // thus costs one record copied. The places hold each of the laps 0..n-1 once (n: their number), as
  // every change to them keeps, so the laps held are known without looking.
  void Bring(const TLapTimesArray& laps, qsizetype firstWritten) {
    if (places_.size() != records_.size()) {
      records_.clear();
      places_.clear();
    }
    if (laps.size() < places_.size()) DropGoneRecords(laps.size());
    CopyWrittenLaps(laps, firstWritten);
    AppendNewLaps(laps);
  }

  // Every record out of place is moved once, straight to its place in the sorted order, and takes the
  // time the sort gave its lap.
  void Order(const std::vector<LapKey>& keys) {
    MoveIntoPlace(keys);
    SetSortTimes(keys);
  }

 private:
  static constexpr int64_t kCopied = -1;  // a held time no sort key equals: the record is a fresh copy

  // Records of laps beyond the list.
  void DropGoneRecords(qsizetype laps) {
    for (qsizetype place = places_.size() - 1; place >= 0; --place) {
      if (places_.at(place).Lap < laps) continue;
      records_.remove(place);
      places_.remove(place);
    }
  }

  void CopyWrittenLaps(const TLapTimesArray& laps, qsizetype firstWritten) {
    if (firstWritten >= places_.size()) return;
    for (qsizetype place = 0; place < places_.size(); ++place) {
      const qsizetype lap = places_.at(place).Lap;
      if (lap < firstWritten) continue;
      records_[place] = laps.at(lap);
      places_[place].LapTime = kCopied;
    }
  }

  void AppendNewLaps(const TLapTimesArray& laps) {
    for (qsizetype lap = places_.size(); lap < laps.size(); ++lap) {
      records_.append(laps.at(lap));
      places_.append({lap, kCopied});
    }
  }

  // The records hold every lap once; each one out of place is moved along the cycles of the new
  // order, its bytes copied once (lap records are relocatable, see competitor_records.h).
  void MoveIntoPlace(const std::vector<LapKey>& keys) {
    const qsizetype size = qsizetype(keys.size());
    qsizetype first = 0;
    while (first < size && places_.at(first).Lap == keys[size_t(first)].lap) ++first;
    if (first == size) return;
    TLapTimes* const records = &records_[first] - first;
    TSortedLapPlace* const places = places_.data();
    std::vector<qsizetype> placeOfLap(size_t(size), -1);
    for (qsizetype place = first; place < size; ++place) placeOfLap[size_t(places[place].Lap)] = place;
    alignas(TLapTimes) std::byte taken[sizeof(TLapTimes)];
    for (qsizetype start = first; start < size; ++start) {
      if (places[start].Lap == keys[size_t(start)].lap) continue;
      std::memcpy(taken, static_cast<void*>(&records[start]), sizeof(TLapTimes));
      const TSortedLapPlace takenPlace = places[start];
      qsizetype hole = start;
      for (qsizetype from = placeOfLap[size_t(keys[size_t(hole)].lap)]; from != start;
           from = placeOfLap[size_t(keys[size_t(hole)].lap)]) {
        std::memcpy(static_cast<void*>(&records[hole]), static_cast<void*>(&records[from]),
                    sizeof(TLapTimes));
        places[hole] = places[from];
        hole = from;
      }
      std::memcpy(static_cast<void*>(&records[hole]), taken, sizeof(TLapTimes));
      places[hole] = takenPlace;
    }
  }

  void SetSortTimes(const std::vector<LapKey>& keys) {
    for (qsizetype place = 0; place < qsizetype(keys.size()); ++place) {
      const int64_t time = keys[size_t(place)].lapTime;
      if (places_.at(place).LapTime == time) continue;
      records_[place].LapTime = time;
      places_[place].LapTime = time;
    }
  }

  TLapList& records_;
  QList<TSortedLapPlace>& places_;
};

}  // namespace

TSortedLapList& TSortedLapList::operator=(const TLapTimesArray& laps) {
  laps_ = laps;
  Forget();
  return *this;
}

TLapTimes& TSortedLapList::operator[](qsizetype i) {
  Settle();
  return laps_[i];
}

TSortedLapList::iterator TSortedLapList::begin() {
  Settle();
  return laps_.begin();
}

TSortedLapList::iterator TSortedLapList::end() {
  Settle();
  return laps_.end();
}

void TSortedLapList::append(const TLapTimes& lap) {
  Settle();
  laps_.append(lap);
  Forget();
}

void TSortedLapList::resize(qsizetype size) {
  Settle();
  laps_.resize(size);
  Forget();
}

void TSortedLapList::clear() {
  laps_.clear();
  Forget();
}

void TSortedLapList::Forget() {
  places_.clear();
  times_.clear();
  due_ = false;
}

void TSortedLapList::Settle() const {
  if (!due_) return;
  due_ = false;
  SortedLapsUpdate(laps_, places_).Order(SortedLapKeys(times_));
}

void TSortedLapList::Update(const TLapList& laps, qsizetype firstWritten) {
  if (laps.size() < 2) {
    laps_ = laps.List();
    places_.clear();
    times_.clear();
    for (const TLapTimes& lap : laps) {
      places_.append({0, lap.LapTime});
      times_.append(lap.LapTime);
    }
    due_ = false;
    return;
  }
  SortedLapsUpdate(laps_, places_).Bring(laps, firstWritten);
  const qsizetype from = std::min({firstWritten, times_.size(), laps.size()});
  times_.resize(laps.size());
  for (qsizetype lap = from; lap < laps.size(); ++lap) times_[lap] = laps.at(lap).LapTime;
  due_ = true;
}

std::optional<TSortedLapAfter> TSortedLapList::AfterFirstNotBelow(int64_t time) const {
  const qsizetype size = laps_.size();
  if (!due_) {
    const qsizetype place =
        AfterFirstNotBelowIn(size, time, [this](qsizetype p) { return laps_.at(p).LapTime; });
    if (place >= size) return std::nullopt;
    return TSortedLapAfter{laps_.at(place).Lap, laps_.at(place).LapTime};
  }
  SortedLapKeysAhead sorted(times_);
  const qsizetype place =
      AfterFirstNotBelowIn(size, time, [&sorted](qsizetype p) { return sorted.At(p).lapTime; });
  if (place >= size) return std::nullopt;
  const LapKey& key = sorted.At(place);
  for (qsizetype held = 0; held < places_.size(); ++held) {
    if (places_.at(held).Lap == key.lap) return TSortedLapAfter{laps_.at(held).Lap, key.lapTime};
  }
  return std::nullopt;
}

// The source's sort is taken first: a copy that took it on its own would write its records, and the
// next copy would then have to copy every record again.
void TSortedLapList::CopyFrom(const TSortedLapList& source) {
  if (&source == this) return;
  source.Settle();
  laps_.CopyFrom(source.laps_);
  places_ = source.places_;
  times_ = source.times_;
  due_ = false;
}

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
  QList<int64_t> times;
  times.reserve(laps.size());
  for (const TLapTimes& lap : laps) times.append(lap.LapTime);
  TLapTimesArray result;
  result.reserve(laps.size());
  for (const LapKey& key : SortedLapKeys(times)) {
    result.append(laps.at(key.lap));
    result.last().LapTime = key.lapTime;
  }
  sorted = std::move(result);
}

void SortCarLaps(TCompetitorInfo& car) {
  car.SortedLaps.Update(car.LapTimes, car.LapTimes.TakeFirstWritten(TLapReader::SortedLaps));
}

void UpdateSecondFastLap(TCompetitorInfo& car) {
  SortCarLaps(car);
  if (const std::optional<TSortedLapAfter> second = car.SortedLaps.AfterFirstNotBelow(car.FastTime)) {
    car.SecondFastLap = second->Lap;
    car.SecondFastTime = second->LapTime;
  }
}

}  // namespace tarvik
