/*
 * Fills the stint table from the live model. RefreshStintTimes picks the cars, updates the lap
 * statistics of each and lets FillRow write a row per stint, while StintTimeInWindow adds up a
 * driver's time from the stint list alone. The model counts in units of 1/1000 second divided by
 * the session's time factor; the table holds seconds, and fractions of a day for times of day. A
 * refresh is not read-only: it also stores missing times of day in the model's stints.
 */
#include "strategy/stint_times_table.h"

#include <QCoreApplication>
#include <algorithm>

#include "common/rounding.h"
#include "common/text_tokens.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/stints.h"

namespace tarvik {
namespace {

constexpr double kMsPerDay = 86400000.0;

// The order here is the column order of the grid. FillRow and the report window look fields up by
// these names, so a renamed field must be changed there too.
const MemField kFields[] = {
    {"Car", MemFieldType::kString},       {"Driver", MemFieldType::kString},
    {"TOD_IN", MemFieldType::kDateTime},  {"TOD_OUT", MemFieldType::kDateTime},
    {"Elapsed_IN", MemFieldType::kFloat}, {"Elapsed_OUT", MemFieldType::kFloat},
    {"Lap_IN", MemFieldType::kInteger},   {"Lap_OUT", MemFieldType::kInteger},
    {"InRank", MemFieldType::kInteger},   {"OutRank", MemFieldType::kInteger},
    {"Laps", MemFieldType::kInteger},     {"Average", MemFieldType::kFloat},
    {"GL", MemFieldType::kInteger},       {"GLapTime", MemFieldType::kFloat},
    {"YL", MemFieldType::kInteger},       {"YLapTime", MemFieldType::kFloat},
    {"FL", MemFieldType::kInteger},       {"FLapTime", MemFieldType::kFloat},
    {"Duration", MemFieldType::kFloat},   {"TimeInWindow", MemFieldType::kFloat},
};

// The cars of the report, each followed by a comma.
QString WorkingList(const QString& carList, const StintReportOptions& options) {
  // The all cars option wins over the follow cars option, as carList is then ignored.
  if (!options.includeAllCars) return carList;
  QString list;
  for (const TCompetitorInfo& car : Competitors) {
    if (car.Number.startsWith(u'E') || car.Number.startsWith(QLatin1String("SC")) || car.Class.isEmpty())
      continue;
    list += car.Number + u',';
  }
  return list;
}

// The caller guarantees that slot and j are valid. The stint is taken by non-const reference
// because its times of day may be filled in below.
void FillRow(MemTable& table, int row, int32_t slot, qsizetype j, const DriveWindowLimits& drive,
             bool windowOn) {
  TCompetitorInfo& car = Competitors[slot];
  TStint& stint = car.Stints[j];
  const TSessionInfo& session = LiveSessionInfo;
  const int factor = std::max(session.TimeFactor, 1);
  const bool last = j == car.Stints.size() - 1;
  table.SetValue(row, "Car", car.Number);
  table.SetValue(row, "Lap_IN", stint.StartLap);
  // A running stint has no last lap yet: the cell stays empty, as its end time does.
  table.SetValue(row, "Lap_OUT", stint.EndLap > 0 ? QVariant(stint.EndLap) : QVariant());
  table.SetValue(row, "Driver", stint.DriverName);
  table.SetValue(row, "Elapsed_IN", stint.StartTime / 1000.0 / factor);
  table.SetValue(row, "Elapsed_OUT", stint.EndTime / 1000.0 / factor);
  double duration = 0;
  int64_t end = 0;
  // An end time of 0 means the stint is still running, so it is measured up to now. With factor 1,
  // a start of 3600000 and 5400 s elapsed, the duration is 5400 - 3600 = 1800 s and the end is
  // 5400000 units.
  if (stint.EndTime > 0) {
    duration = (double(stint.EndTime) - stint.StartTime) / 1000.0 / factor;
    end = stint.EndTime;
  } else {
    duration = session.ElapsedTime - stint.StartTime / 1000.0 / factor;
    end = Round(session.ElapsedTime * factor * 1000.0);
  }
  table.SetValue(row, "Duration", duration);
  // The filler -1 lies below any positive limit, so such a cell is not coloured red.
  table.SetValue(row, "TimeInWindow",
                 windowOn ? StintTimeInWindow(car.Stints, j, end, drive.window, factor, duration) : -1.0);
  const double dayUnits = kMsPerDay * factor;
  // Zero means not yet known; once stored, the value is kept on later refreshes. With factor 1, a
  // session start of 36000000 and a stint start of 7200000 give 43200000 / 86400000 = 0.5, which
  // is noon.
  if (stint.StartTOD == 0) stint.StartTOD = (double(session.StartTime) + stint.StartTime) / dayUnits;
  if (stint.EndTime > 0 && stint.EndTOD == 0)
    stint.EndTOD = (double(session.StartTime) + stint.EndTime) / dayUnits;
  table.SetValue(row, "TOD_IN", stint.StartTOD);
  const bool finished = session.TrackStatus.startsWith(u'C') || session.TrackStatus.startsWith(u'K');
  // Without an end of its own, only the car's last stint gets one here, and only under a track
  // status beginning with C or K. In other cases the cell stays empty.
  if (stint.EndTOD > 0)
    table.SetValue(row, "TOD_OUT", stint.EndTOD);
  else if (last && finished)
    table.SetValue(row, "TOD_OUT", double(car.TOD) / dayUnits);
  table.SetValue(row, "InRank", stint.StartRank);
  // The car's present rank can stand in for the last stint only; an earlier stint without an end
  // rank keeps an empty cell.
  if (stint.EndRank > 0)
    table.SetValue(row, "OutRank", stint.EndRank);
  else if (last)
    table.SetValue(row, "OutRank", car.Rank);
  if (stint.EndLap > 0 || last) table.SetValue(row, "Laps", StintLapsDriven(stint, car.CurrentLap));
  table.SetValue(row, "Average", stint.AverageLap);
  table.SetValue(row, "GL", stint.GreenLaps);
  table.SetValue(row, "GLapTime", stint.AverageGreenLap);
  table.SetValue(row, "YL", stint.OtherLaps);
  table.SetValue(row, "YLapTime", stint.AverageOtherLap);
  // A stint with no timed lap yet has no fastest lap: both cells stay empty (the model keeps its no-lap
  // time there).
  if (stint.FastestLap > 0) {
    table.SetValue(row, "FL", stint.FastestLap);
    table.SetValue(row, "FLapTime", stint.FastestLapTime);
  }
}

}  // namespace

// The process id keeps the names of two running copies of the program apart.
QString StintTimesTableName(int tag, bool mainInstance) {
  const QString pid = QString::number(QCoreApplication::applicationPid());
  return mainInstance ? pid + QStringLiteral("_DriveTimes")
                      : pid + QStringLiteral("_DriveTimes_") + QString::number(tag);
}

std::unique_ptr<MemTable> CreateStintTimesTable(const QString& name) {
  auto table = std::make_unique<MemTable>(name);
  for (const MemField& field : kFields) table->AddField(field.name, field.type);
  table->AddIndex(QStringLiteral("Driver"), {{QStringLiteral("Driver")}});
  table->AddIndex(QStringLiteral("Lap"), {{QStringLiteral("Lap_IN")}});
  table->AddIndex(QStringLiteral("ElapsedTime"), {{QStringLiteral("Elapsed_IN")}});
  table->AddIndex(QStringLiteral("TOD"), {{QStringLiteral("TOD_IN")}});
  table->SetIndexName(QStringLiteral("Lap"));
  return table;
}

bool RefreshStintTimes(MemTable& table, QString& carList, bool mainInstance,
                       const StintReportOptions& options, const DriveWindowLimits& drive) {
  table.ClearFilter();
  table.EmptyTable();
  if (mainInstance || carList.isEmpty()) carList = options.includeFollowCars ? TeamCars : TeamCar.Number;
  const bool windowOn = drive.window > 0;
  QString working = WorkingList(carList, options);
  // NextToken takes the token off the front of the list, which is what ends this loop, also when
  // an unknown car number is skipped.
  while (!working.isEmpty()) {
    const QString number = NextToken(QStringLiteral(","), working);
    const int32_t slot = FindCompetitor(number.trimmed());
    if (slot < 0) continue;
    // The stints' lap statistics over every lap completed by now (a stint's last lap ends after the
    // stint was closed at the pit lane).
    UpdateStintStats(Competitors[slot]);
    for (qsizetype j = 0; j < Competitors.at(slot).Stints.size(); ++j) {
      const TCompetitorInfo& car = Competitors.at(slot);
      int row = -1;
      // Car and start lap together identify a row. A car listed twice therefore overwrites its own
      // rows instead of adding duplicates, and so do two stints of a car that share a start lap.
      if (table.Locate({QStringLiteral("Car"), QStringLiteral("Lap_IN")},
                       {car.Number, car.Stints.at(j).StartLap}))
        row = table.CurrentRow();
      if (row < 0) row = table.AppendRow();
      FillRow(table, row, slot, j, drive, windowOn);
    }
  }
  table.Last();
  return windowOn;
}

// With factor 1, a window of 3600000 and an end of 10000000, the window opens at 6400000. A
// running stint of 1000 s, the same driver's stint from 7000000 to 8000000 (1000 s) and one from
// 5000000 to 6900000 (500 s inside) give 2500 s.
double StintTimeInWindow(const QList<TStint>& stints, qsizetype j, int64_t end, int32_t window,
                         int timeFactor, double durationSeconds) {
  const double toSeconds = 1000.0 * std::max(timeFactor, 1);
  const QString& driver = stints.at(j).DriverName;
  double total = std::min(durationSeconds, window / toSeconds);
  qsizetype i = j - 1;
  // Relies on the stints being in time order: the walk back stops at the first one that did not
  // begin inside the window. Other drivers' stints are passed over without ending it.
  for (; i >= 0 && end - stints.at(i).StartTime < window; --i) {
    if (stints.at(i).DriverName == driver)
      total += (double(stints.at(i).EndTime) - stints.at(i).StartTime) / toSeconds;
  }
  // Here i is the stint that stopped the walk, or -1 when the list ran out. It counts only if it
  // ended inside the window, and then from the window's opening, end - window.
  if (i >= 0 && end - stints.at(i).EndTime < window && stints.at(i).DriverName == driver)
    total += (double(stints.at(i).EndTime) - (end - window)) / toSeconds;
  return total;
}

}  // namespace tarvik
