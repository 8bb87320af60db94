/*
 * Adds up the rows in their given order until one has no time or the average's limit is reached,
 * then derives the value, deviation and median from the times gathered. The place details come
 * from the last row used, which is why the loop keeps a pointer to it.
 */
#include "reports/best_splits_times.h"

#include <cmath>

#include "common/rounding.h"

namespace tarvik {
namespace {

// Whether reading stops after the row at 1-based `position` of `count` rows.
bool StopsAfter(qsizetype position, qsizetype count, std::optional<double> averageTop) {
  if (!averageTop) return false;
  const double n = *averageTop;
  return n <= 1 ? position > double(count) * n : position >= n;
}

// Divides by one less than the count, so the caller must pass at least two times.
int64_t SampleDeviation(const QList<int64_t>& times, double mean) {
  double squares = 0;
  for (int64_t time : times) squares += (double(time) - mean) * (double(time) - mean);
  return Trunc(std::sqrt(squares / double(times.size() - 1)));
}

int64_t MeanOfMiddle(const QList<int64_t>& times) {
  const qsizetype half = times.size() / 2;
  return (times[half - 1] + times[half]) / 2;
}

}  // namespace

SectionTimesSummary SummariseSectionTimes(const QList<SectionTimeRow>& rows, std::optional<double> averageTop,
                                          bool database) {
  SectionTimesSummary summary;
  QList<int64_t> times;
  int64_t sum = 0;
  const SectionTimeRow* last = nullptr;
  for (qsizetype position = 1; position <= rows.size(); ++position) {
    const SectionTimeRow& row = rows[position - 1];
    if (!row.SectionTime) break;
    last = &row;
    sum += *row.SectionTime;
    times.append(*row.SectionTime);
    // Taken from the running sum as the fifth time passes, so a limit below 5 leaves it 0.
    if (times.size() == 5) summary.Top5 = sum / 5;
    if (times.size() == 10) summary.Top10 = sum / 10;
    if (StopsAfter(position, rows.size(), averageTop)) break;
  }
  const qsizetype count = times.size();
  if (count >= 2) {
    const double mean = double(sum) / double(count);
    summary.Value = Round(mean);
    summary.SD = SampleDeviation(times, mean);
    // Two times of 30100 and 30200 give 30200 in live mode and 30150 in database mode.
    const bool middleOne = count % 2 == 1 || (!database && count < 3);
    summary.Median = middleOne ? times[count / 2] : MeanOfMiddle(times);
  } else if (count == 1 && (!database || sum > 0)) {
    summary.Value = sum;
  }
  const bool bestOfN = averageTop && *averageTop > 1;
  if (database && last != nullptr && !bestOfN) {
    summary.Lap = last->Lap;
    summary.ElapsedTime = last->ElapsedTime;
    summary.TOD = last->TOD;
  }
  return summary;
}

}  // namespace tarvik
