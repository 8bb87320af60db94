#pragma once
// The by-driver forms of the charts read a car's rows of the session database driver by driver: one
// series per driver, started at the driver's first row and finished after the last. The query binds the
// car number (and a section) and leaves out rows without a driver; its first column is the driver.
#include <QString>
#include <functional>

#include "graphs/chart_builder_support.h"
#include "graphs/chart_model.h"
#include "platform/database.h"

namespace tarvik {

struct DriverRowHandlers {
  std::function<void(const QString& driver)> StartDriver;
  std::function<void(const Statement& row)> Row;
  std::function<void()> FinishDriver;
};

// Runs the prepared query from the start, handing each row to the handlers; resets it afterwards.
void WalkDriverRows(Statement& query, const DriverRowHandlers& handlers);

// The x value and label of a row on the horizontal axis: the time of day or the elapsed time as a
// fraction of a day (a row without that time is drawn at `count`), or `count`. Labels are compact
// clock texts, mph speeds in the full form with 3 decimals.
struct RowTimes {
  int64_t TimeOfDay = 0;
  bool TimeOfDayKnown = false;
  int64_t Elapsed = 0;
  bool ElapsedKnown = false;
};
void PlaceRowOnAxis(ChartPoint& point, const GraphAnalysis& graph, HorizontalAxis kind, int32_t count,
                    const RowTimes& times);
// The times of day and elapsed time in the given columns of a row.
RowTimes RowTimesAt(const Statement& row, int timeOfDayColumn, int elapsedColumn);

}  // namespace tarvik
