#include "model/lap_sorts.h"

#include <utility>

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
  QuickSort(
      laps, 0, laps.size() - 1, [](const TLapTimes& lap) { return lap.LapTime; },
      [](TLapTimesArray& values, qsizetype lo, qsizetype hi) {
        if (values[lo].LapTime == 0) values[lo].LapTime = kMissingLapTime;
        if (values[hi].LapTime == 0) values[hi].LapTime = kMissingLapTime;
      });
}

}  // namespace tarvik
