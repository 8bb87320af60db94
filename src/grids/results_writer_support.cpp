/*
 * Gives the column writers their time and speed texts, bounds-checked access to live cars and
 * small session tests. Car look-ups end in LiveCar, which turns a slot outside the table into a
 * null pointer that callers must test.
 */
#include "grids/results_writer_support.h"

#include "grids/results_formats.h"
#include "model/model_globals.h"

namespace tarvik::column_writers {

QString TimeText(double time, const ColumnContext& c) { return ResultsTimeText(time, c.Session); }

QString TimeOrSpeed(int64_t time, const ColumnContext& c) {
  return c.Options.ShowAsSpeed && time > 0 ? TimeAsSpeedText(time, c.Session) : TimeText(double(time), c);
}

// With 1000 units per second, 2.5 miles in 90000 units is 100 mph.
double MilesPerHour(double miles, double time, const TSessionInfo& session) {
  return miles / time * 3600.0 * TimeUnitsPerSecond(session);
}

const TCompetitorInfo* LiveCar(int64_t slot) {
  return slot >= 0 && slot < Competitors.size() ? &Competitors[slot] : nullptr;
}

const TCompetitorInfo* LiveCarAt(const TArrayOfScoreboard& order, qsizetype index) {
  if (index < 1 || index >= order.size()) return nullptr;
  return LiveCar(order[index].Slot);
}

const TCompetitorInfo* LiveLeader() { return LiveCarAt(LiveRunningOrder, 1); }

bool IsRace(const TSessionInfo& session) { return session.RunType == QStringLiteral("R"); }

bool IsActive(const TCompetitorInfo& car) { return car.Status == QStringLiteral("Active"); }

// A TimeFactor below 1 counts as 1; a factor of 10 gives 36000000.
int64_t HourOfTime(const TSessionInfo& session) { return 3600000LL * std::max(session.TimeFactor, 1); }

}  // namespace tarvik::column_writers
