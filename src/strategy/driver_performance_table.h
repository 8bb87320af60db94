#pragma once
// The driver performance report's data, apart from its window: the cars it compares, and one row per
// driver and car with the driver's laps, green laps, fastest lap and the averages of the driver's best
// laps for two counts (Top_A, Top_B; a count above 1 is a number of laps, 1 or below a share of the
// driver's laps). The drivers come from the session's Stints rows, bound as values.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/mem_table.h"
#include "strategy/stints_query.h"

namespace tarvik {

struct DriverPerformanceOptions : ReportFilters {
  // Told "Driver Performance - calculating Car#<car> - <driver>" as each driver is read.
  std::function<void(const QString& caption)> progress = [](const QString&) {};
};

struct DriverPerformanceReport {
  QStringList CarList;
  std::unique_ptr<MemTable> Table;
  double CountA = 3;
  double CountB = 10;
  int Tag = 0;
};

// "<pid>_DriverPerformance_<tag>".
QString DriverPerformanceTableName(int tag);

// The team cars, the checked cars and, with "Show All Cars", the cars the class filters let through,
// from the view table. True when none qualified (the window then checks "Show All Cars").
bool BuildCarList(DriverPerformanceReport& report, const DriverPerformanceOptions& options);

// Updates or appends the rows of the drivers of the car list (the table is made on first use); rows
// are never deleted.
void RefreshReport(DriverPerformanceReport& report, const DriverPerformanceOptions& options);

// Laps a count compares for a driver with `laps` laps (rounded half to even).
int32_t LapsToCompare(double count, int32_t laps);
// "Top 3", "Top 50%".
QString TopTitle(double count);
// The count of the current value as the prompt shows it: "3", "50%".
QString CountText(double count);
// An answer to "Set # Laps To Compare": "5%" and "0.05" are 5 % of the laps, "50" 50 laps, "1" all
// laps; nothing for an answer that is no number.
std::optional<double> ReadLapsToCompare(const QString& answer);

}  // namespace tarvik
