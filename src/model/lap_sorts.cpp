#include "model/lap_sorts.h"

#include <utility>
#include <vector>

#include "model/shared_lap_record.h"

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

// The laps' times and places in sorted order: the sort runs on these keys, then each lap is copied
// once to its place, because moving whole records at every swap cost more than the rest of a
// completed lap in a long race.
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

// For each lap, the place in `sorted` of a record that is still that lap (found through its Lap
// number), or -1.
std::vector<qsizetype> ReusableRecords(const TLapTimesArray& laps, const TLapTimesArray& sorted) {
  std::vector<qsizetype> places(size_t(laps.size()), -1);
  for (qsizetype place = 0; place < sorted.size(); ++place) {
    const qsizetype lap = sorted.at(place).Lap;
    if (lap >= 0 && lap < laps.size() && places[size_t(lap)] < 0 &&
        SharesEveryField(sorted.at(place), laps.at(lap)))
      places[size_t(lap)] = place;
  }
  return places;
}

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
  const std::vector<qsizetype> reusable = ReusableRecords(laps, sorted);
  TLapTimesArray result;
  result.reserve(laps.size());
  for (const LapKey& key : SortedLapKeys(laps)) {
    const qsizetype place = reusable[size_t(key.lap)];
    if (place >= 0)
      result.append(std::move(sorted[place]));
    else
      result.append(laps.at(key.lap));
    result.last().LapTime = key.lapTime;
  }
  sorted = std::move(result);
}

}  // namespace tarvik
