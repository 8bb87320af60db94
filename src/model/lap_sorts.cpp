#include "model/lap_sorts.h"

#include <algorithm>
#include <cstddef>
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

}  // namespace

TSortedLapList& TSortedLapList::operator=(const TSortedLapList& other) {
  if (&other == this) return *this;
  if (!other.holding_ && CarLaps() == nullptr) return *this = other.List();
  places_ = other.places_;
  times_ = other.times_;
  retimed_ = other.retimed_;
  due_ = other.due_;
  held_ = other.held_;
  holding_ = other.holding_;
  return *this;
}

TSortedLapList& TSortedLapList::operator=(const TLapTimesArray& laps) {
  DropOrder();
  held_ = laps;
  return *this;
}

TLapTimesArray TSortedLapList::List() const {
  if (holding_) return held_;
  TLapTimesArray laps;
  laps.reserve(size());
  for (const TLapTimes& lap : *this) laps.append(lap);
  return laps;
}

const TLapTimes& TSortedLapList::at(qsizetype i) const {
  if (holding_) return held_.at(i);
  Settle();
  return Record(places_.at(i));
}

const TLapTimes& TSortedLapList::Record(const TSortedLapPlace& place) const {
  const auto retimed = retimed_.constFind(place.Lap);
  return retimed != retimed_.constEnd() ? *retimed : CarLaps()->Kept(place.Lap);
}

TLapTimes& TSortedLapList::operator[](qsizetype i) {
  Hold();
  return held_[i];
}

TSortedLapList::iterator TSortedLapList::begin() {
  Hold();
  return held_.begin();
}

TSortedLapList::iterator TSortedLapList::end() {
  Hold();
  return held_.end();
}

void TSortedLapList::append(TLapTimes lap) {
  Hold();
  held_.append(std::move(lap));
}

void TSortedLapList::resize(qsizetype size) {
  Hold();
  held_.resize(size);
}

void TSortedLapList::clear() {
  DropOrder();
  held_.clear();
}

void TSortedLapList::Hold() {
  if (holding_) return;
  held_ = List();
  DropOrder();
}

void TSortedLapList::DropOrder() {
  if (holding_) return;
  holding_ = true;
  places_ = QList<TSortedLapPlace>();
  times_ = QList<int64_t>();
  retimed_.clear();
  due_ = false;
  if (TLapList* const laps = CarLaps()) laps->StopKeeping();
}

void TSortedLapList::Settle() const {
  if (!due_) return;
  due_ = false;
  const std::vector<LapKey> keys = SortedLapKeys(times_);
  places_.resize(qsizetype(keys.size()));
  retimed_.clear();
  for (qsizetype place = 0; place < places_.size(); ++place) {
    const LapKey& key = keys[size_t(place)];
    places_[place] = {key.lap, key.lapTime};
    if (key.lapTime == times_.at(key.lap)) continue;
    TLapTimes& retimed = retimed_[key.lap] = CarLaps()->Kept(key.lap);
    retimed.LapTime = key.lapTime;
  }
}

void TSortedLapList::Update(const TLapList& laps, qsizetype firstWritten) {
  TLapList* const carLaps = CarLaps();
  if (carLaps != &laps) {
    TLapTimesArray sorted;
    SortLapsInto(laps, sorted);
    *this = sorted;
    return;
  }
  if (holding_) {
    held_ = TLapTimesArray();
    holding_ = false;
    firstWritten = 0;
  }
  const qsizetype from = std::min({firstWritten, times_.size(), laps.size()});
  times_.resize(laps.size());
  for (qsizetype lap = from; lap < laps.size(); ++lap) times_[lap] = laps.at(lap).LapTime;
  carLaps->KeepAsOfNow();
  due_ = true;
}

std::optional<TSortedLapAfter> TSortedLapList::AfterFirstNotBelow(int64_t time) const {
  if (holding_) {
    const qsizetype place =
        AfterFirstNotBelowIn(held_.size(), time, [this](qsizetype p) { return held_.at(p).LapTime; });
    if (place >= held_.size()) return std::nullopt;
    return TSortedLapAfter{held_.at(place).Lap, held_.at(place).LapTime};
  }
  const qsizetype size = times_.size();
  if (!due_) {
    const qsizetype place =
        AfterFirstNotBelowIn(size, time, [this](qsizetype p) { return places_.at(p).LapTime; });
    if (place >= size) return std::nullopt;
    const TSortedLapPlace& after = places_.at(place);
    return TSortedLapAfter{CarLaps()->Kept(after.Lap).Lap, after.LapTime};
  }
  SortedLapKeysAhead sorted(times_);
  const qsizetype place =
      AfterFirstNotBelowIn(size, time, [&sorted](qsizetype p) { return sorted.At(p).lapTime; });
  if (place >= size) return std::nullopt;
  const LapKey& key = sorted.At(place);
  return TSortedLapAfter{CarLaps()->Kept(key.lap).Lap, key.lapTime};
}

// The source's sort is taken first, so that copies of it need not take it each on their own; records
// the source holds are copied, so that its next write copies nothing. The car's lap list copy
// (TLapList::CopyFrom) brings the laps the source keeps.
void TSortedLapList::CopyFrom(const TSortedLapList& source) {
  if (&source == this) return;
  source.Settle();
  *this = source;
  if (!held_.isEmpty()) held_.detach();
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
