/*
 * Splits a query's rows into runs of one driver, and turns the times RowTimesAt reads from a row
 * into an axis position and label, with the caller's count as fallback.
 */
#include "graphs/driver_rows.h"

#include "common/time_format.h"
#include "graphs/chart_builder_support.h"
#include "graphs/chart_model.h"
#include "model/model_globals.h"

namespace tarvik {

// Only neighbouring rows are compared, so the query must keep a driver's rows together: A, B, A
// would start A twice.
void WalkDriverRows(Statement& query, const DriverRowHandlers& handlers) {
  QString driver;
  bool started = false;
  while (query.Step()) {
    const QString rowDriver = query.ColumnText(0);
    // Without the flag, a first driver with an empty name would equal the initial text and never
    // be started.
    if (!started || rowDriver != driver) {
      if (started) handlers.FinishDriver();
      driver = rowDriver;
      started = true;
      handlers.StartDriver(driver);
    }
    handlers.Row(query);
  }
  query.Reset();
  // The loop finishes a driver only when the next appears, so the last one is finished here.
  if (started) handlers.FinishDriver();
}

void PlaceRowOnAxis(ChartPoint& point, const GraphAnalysis& graph, HorizontalAxis kind, int32_t count,
                    const RowTimes& times) {
  const bool known = kind == HorizontalAxis::TimeOfDay ? times.TimeOfDayKnown : times.ElapsedKnown;
  if (kind == HorizontalAxis::Lap || !known) {
    point.X = count;
    point.Label = QString::number(count);
    return;
  }
  const int64_t units = kind == HorizontalAxis::TimeOfDay ? times.TimeOfDay : times.Elapsed;
  const bool mph = DrawsSpeed(graph) && !LiveSessionInfo.Metric;
  point.X = TimeUnitsToDays(static_cast<double>(units));
  point.Label = FormatSeconds(units / 1000.0 / SessionTimeFactor(), !mph, mph ? 3 : 0);
}

RowTimes RowTimesAt(const Statement& row, int timeOfDayColumn, int elapsedColumn) {
  RowTimes times;
  times.TimeOfDay = row.ColumnInt64(timeOfDayColumn);
  // A stored zero counts as unknown, just like null.
  times.TimeOfDayKnown = !row.IsNull(timeOfDayColumn) && times.TimeOfDay != 0;
  times.Elapsed = row.ColumnInt64(elapsedColumn);
  times.ElapsedKnown = !row.IsNull(elapsedColumn) && times.Elapsed != 0;
  return times;
}

}  // namespace tarvik
