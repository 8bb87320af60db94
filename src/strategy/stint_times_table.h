#pragma once
// The stint report's result table: one row per driver stint of the team car (or the team's cars, or
// every classed car) with its laps, pit-out and pit-in times, length, positions, lap counts and
// averages by flag, fastest lap and, while the drive times window has a drive window, the driver's
// drive time inside the window that ends with the stint. Built from the live model, no window needed.
#include <QString>
#include <memory>

#include "model/competitor_records.h"
#include "platform/mem_table.h"

namespace tarvik {

struct StintReportOptions {
  bool includeFollowCars = false;  // every car of TeamCars, else the first team car only
  bool includeAllCars = false;     // every car with a class whose number begins with neither "E" nor "SC"
};

// The drive times window's sliding drive window (time units); a length of 0 or less is off.
struct DriveWindowLimits {
  int32_t window = 0;
  int32_t maximum = 0;
};

// "<pid>_DriveTimes" for the one stint report the program holds, "<pid>_DriveTimes_<tag>" for others.
QString StintTimesTableName(int tag, bool mainInstance);

// The empty table with its fields and the indexes "Driver", "Lap", "ElapsedTime" and "TOD"; "Lap" is
// the current one.
std::unique_ptr<MemTable> CreateStintTimesTable(const QString& name);

// Empties the table and fills it from the live model. carList is the window's car list: the main
// instance (or an empty list) takes it from the team cars each time. The model's stints get their
// missing times of day filled in. Returns whether the TimeInWindow column is in use.
bool RefreshStintTimes(MemTable& table, QString& carList, bool mainInstance,
                       const StintReportOptions& options, const DriveWindowLimits& drive);

// The drive time (seconds) of stint j's driver inside the drive window of length `window` that ends at
// `end` (time units): stint j counted at most one window long, the same driver's earlier stints that
// began inside the window, and the part inside it of the first one that began before it.
double StintTimeInWindow(const QList<TStint>& stints, qsizetype j, int64_t end, int32_t window,
                         int timeFactor, double durationSeconds);

}  // namespace tarvik
