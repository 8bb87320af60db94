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

}  // namespace

void SortIntegers(std::span<int32_t> values, int32_t high) {
  if (high < 1 || values.empty()) return;
  const qsizetype last = qMin<qsizetype>(high, static_cast<qsizetype>(values.size()) - 1);
  QuickSort(
      values, 0, last, [](int32_t value) { return static_cast<int64_t>(value); },
      [](std::span<int32_t>&, qsizetype, qsizetype) {});
}

void SortLaps(TLapTimesArray& laps) {
  if (laps.size() < 2) return;
  // The sort runs on the lap times and the laps' places, then copies each lap once to its place:
  // moving whole records at every swap cost more than the rest of a completed lap in a long race.
  struct LapKey {
    int64_t lapTime;
    qsizetype lap;
  };
  std::vector<LapKey> keys;
  keys.reserve(size_t(laps.size()));
  for (qsizetype i = 0; i < laps.size(); ++i) keys.push_back({laps.at(i).LapTime, i});
  QuickSort(
      keys, 0, laps.size() - 1, [](const LapKey& key) { return key.lapTime; },
      [](std::vector<LapKey>& values, qsizetype lo, qsizetype hi) {
        if (values[lo].lapTime == 0) values[lo].lapTime = kMissingLapTime;
        if (values[hi].lapTime == 0) values[hi].lapTime = kMissingLapTime;
      });
  TLapTimesArray sorted;
  sorted.reserve(laps.size());
  for (const LapKey& key : keys) {
    sorted.append(laps.at(key.lap));
    sorted.last().LapTime = key.lapTime;
  }
  laps = std::move(sorted);
}

}  // namespace tarvik
