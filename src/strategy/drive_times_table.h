#pragma once
// The drive times report's data, apart from its window: which cars it reads, the per-class limits from
// ClassColors.ini, and the result table with one row per driver (or driver and car): the stints' start
// and end, the total drive time, the time left to the class maximum and minimum, the time still allowed
// in the sliding drive window and the earliest start of a final stint that stays within it. It reads the
// session database's Stints rows of the current session, bound as values.
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/mem_table.h"
#include "strategy/stints_query.h"

namespace tarvik {

// The drive times window's check items that the report reads beyond the shared filters.
struct DriveTimesOptions : ReportFilters {
  bool byDriverAndCar = false;
  bool reverseStints = true;
  bool projectTimeInWindow = true;
  bool holdCarList = false;
  // Time under a red flag is no drive time: it leaves the totals.
  bool excludeRedTimes = false;
  // Only the drivers at 90 % of their class maximum or more are shown (drivers of a class without a
  // maximum stay).
  bool filterUnder90Percent = false;
};

// The most stints the table has columns for when a saved setting asks for them: far more than any car
// drives in a 24-hour race.
constexpr int32_t kMostStintColumns = 500;

struct DriveTimesReport {
  QStringList CarList;
  std::unique_ptr<MemTable> Table;
  int32_t MaxStintID = 0;
  int32_t MaxTime = 0;
  int32_t MinTime = 0;
  int32_t DriveTimeWindow = 0;
  int32_t DriveTimeMax = 0;
  QString LongestRating;
  int Tag = 0;
  // A stint without end stored as not running (shown by a floating window), else empty.
  QString Warning;
};

// Each class's limits from ClassColors.ini (sections "MaximumDriveTimes", "MinimumDriveTimes"); MaxTime
// and MinTime end with the last class's.
void LoadClassLimits(DriveTimesReport& report);

// The cars of the report from the view table; true when none qualified (the window then checks "Show
// All Cars").
bool BuildCarList(DriveTimesReport& report, const DriveTimesOptions& options);

// Brings the result table up to date (created with as many stint columns as the longest group needs).
// Nothing without a session database or with an empty car list.
void RefreshDriveTimes(DriveTimesReport& report, const DriveTimesOptions& options);

// The time units of [from, to) (session elapsed time) that lie in the session's red flag periods, each
// lasting to the start of the period after it or, for the last, to `to`.
int64_t RedFlagTimeWithin(int64_t from, int64_t to);

// Whether the drive window rules apply: a window and a maximum, in a session longer than the window.
bool DriveWindowRulesApply(const DriveTimesReport& report);

}  // namespace tarvik
