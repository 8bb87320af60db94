#pragma once
// The statistics of one car's green-flag times in one section, read from the session database in
// ascending order: the section value shown for the car (its best time, or the average of its best n
// or n %), the averages of its 5 and 10 best, the standard deviation and median of the times used,
// and where the last time used was set.
#include <QList>
#include <cstdint>
#include <optional>

namespace tarvik {

// The value that marks a section without a valid time; it sorts after every time and is never shown.
inline constexpr int32_t kNoSectionTime = 999999;

// One section time as the session database holds it; a column the statement did not read is empty.
struct SectionTimeRow {
  std::optional<int64_t> SectionTime;
  std::optional<int32_t> Lap;
  std::optional<int64_t> ElapsedTime;
  std::optional<int64_t> TOD;
};

struct SectionTimesSummary {
  int64_t Value = kNoSectionTime;
  int64_t Top5 = 0;   // average of the 5 best, 0 with fewer
  int64_t Top10 = 0;  // average of the 10 best, 0 with fewer
  std::optional<int64_t> SD;
  std::optional<int64_t> Median;
  // The last row read (database mode, not for an average of the best n).
  std::optional<int32_t> Lap;
  std::optional<int64_t> ElapsedTime;
  std::optional<int64_t> TOD;
};

// How the times are summarised: `averageTop` is n of "Average Times" (none: the best time);
// `database` selects the database mode's rules for few times and medians.
SectionTimesSummary SummariseSectionTimes(const QList<SectionTimeRow>& rows, std::optional<double> averageTop,
                                          bool database);

}  // namespace tarvik
