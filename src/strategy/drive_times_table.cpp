/*
 * Turns the stored stints of the chosen cars into one table row per driver, or per driver and car.
 * RefreshDriveTimes reads the rows sorted, so that each group lies in one run, cuts them into
 * ranges, makes sure the table has enough stint columns and lets a GroupWalk add up each range and
 * write its cells. Stored times are whole units of 1/1000 second times the session's TimeFactor,
 * while the table holds seconds. The report keeps table, column count and limits from one refresh
 * to the next, and the clock, class limits and flag periods come from shared session globals.
 */
#include "strategy/drive_times_table.h"

#include <QCoreApplication>
#include <algorithm>
#include <optional>

#include "common/rounding.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/side_file_paths.h"
#include "strategy/stints_query.h"

namespace tarvik {
namespace {

// The session clock as a 32-bit time unit count ends here.
constexpr double kLastCountableSecond = 2147483.647;

// A missing start or end stays empty instead of becoming 0, because 0 is a real time at the start
// of the session and a missing end is how an open stint is told from a finished one.
struct StintRow {
  QString number;
  QString driver;
  QString cls;
  QString status;
  std::optional<int64_t> start;
  std::optional<int64_t> end;
};

// The floor of 1 keeps Seconds from dividing by zero while the session has no time factor yet.
int Factor() { return std::max(LiveSessionInfo.TimeFactor, 1); }
// With a factor of 10, 25000 units are 25000 / 1000 / 10 = 2.5 seconds.
double Seconds(int64_t units) { return double(units) / 1000.0 / Factor(); }

// The order of the rows: one of four fixed texts, never built from data.
QString OrderBy(const DriveTimesOptions& options) {
  // Number has to come before StartTime here: Groups joins only neighbouring rows, so a driver's
  // stints in two cars must not be mixed by time.
  if (options.byDriverAndCar)
    return options.reverseStints ? QStringLiteral(" ORDER BY DriverName ASC, Number ASC, StartTime DESC")
                                 : QStringLiteral(" ORDER BY DriverName ASC, Number ASC, StartTime ASC");
  return options.reverseStints ? QStringLiteral(" ORDER BY DriverName ASC, StartTime DESC")
                               : QStringLiteral(" ORDER BY DriverName ASC, StartTime ASC");
}

QList<StintRow> ReadStintRows(const QStringList& cars, const DriveTimesOptions& options) {
  QList<StintRow> rows;
  Statement query = QueryStintsOfCars(QStringLiteral("Number, DriverName, Class, Status, StartTime, EndTime"),
                                      cars, OrderBy(options));
  // The column numbers follow the select list above, so the two must be changed together. A query
  // that is not valid gives an empty list.
  while (query.IsValid() && query.Step()) {
    StintRow row{query.ColumnText(0), query.ColumnText(1), query.ColumnText(2), query.ColumnText(3), {}, {}};
    if (!query.IsNull(4)) row.start = query.ColumnInt64(4);
    if (!query.IsNull(5)) row.end = query.ColumnInt64(5);
    rows.append(row);
  }
  return rows;
}

bool SameGroup(const StintRow& a, const StintRow& b, bool byCar) {
  return a.driver == b.driver && (!byCar || a.number == b.number);
}

// The [first, last) row ranges of the driver groups.
QList<std::pair<qsizetype, qsizetype>> Groups(const QList<StintRow>& rows, bool byCar) {
  QList<std::pair<qsizetype, qsizetype>> groups;
  // Each range begins where the one before it ended, so the ranges cover all rows without overlap.
  // Drivers A A B B B give {0, 2} and {2, 5}; no rows give no ranges.
  for (qsizetype first = 0; first < rows.size();) {
    qsizetype last = first + 1;
    while (last < rows.size() && SameGroup(rows.at(first), rows.at(last), byCar)) ++last;
    groups.append({first, last});
    first = last;
  }
  return groups;
}

QString StintField(int n, bool in) {
  return QStringLiteral("Stint_") + QString::number(n) +
         (in ? QStringLiteral("_In") : QStringLiteral("_Out"));
}

std::unique_ptr<MemTable> CreateTable(const DriveTimesReport& report) {
  auto table = std::make_unique<MemTable>(QStringLiteral("Stint") +
                                          QString::number(QCoreApplication::applicationPid()) +
                                          QString::number(report.Tag));
  table->AddField(QStringLiteral("Car"), MemFieldType::kString);
  table->AddField(QStringLiteral("Driver"), MemFieldType::kString);
  table->AddField(QStringLiteral("Class"), MemFieldType::kString);
  table->AddField(QStringLiteral("Rating"), MemFieldType::kString);
  for (const char* name : {"TotalTime", "TimeToMax", "TimeToMin", "TimeInWindow", "LastStint"})
    table->AddField(QLatin1String(name), MemFieldType::kFloat);
  // MaxStintID must already be final here, since the columns are fixed by this loop: a maximum of
  // 2 gives Stint_1_In, Stint_1_Out, Stint_2_In and Stint_2_Out.
  for (int n = 1; n <= report.MaxStintID; ++n) {
    table->AddField(StintField(n, true), MemFieldType::kFloat);
    table->AddField(StintField(n, false), MemFieldType::kFloat);
  }
  table->AddField(QStringLiteral("Status"), MemFieldType::kString);
  for (const char* name : {"Car", "Driver", "TotalTime"})
    table->AddIndex(QLatin1String(name), {{QLatin1String(name)}});
  table->SetIndexName(QStringLiteral("Driver"));
  return table;
}

// The limits of a car's class, read again when they were never loaded.
std::optional<std::pair<int32_t, int32_t>> ClassLimitsOf(int32_t slot) {
  // A negative slot means the car was not found among the competitors; the caller then leaves the
  // times to maximum and minimum null.
  if (slot < 0) return std::nullopt;
  const int32_t classNr = Competitors.at(slot).ClassNr;
  if (classNr < 0 || classNr >= ClassLeaders.size()) return std::nullopt;
  TClassLeader& leader = ClassLeaders[classNr];
  // A negative maximum marks limits not read yet. A class missing from the file gets 0, which is
  // no longer negative, so the file is not opened again for it.
  if (leader.MaximumDriveTime < 0) {
    const IniFile ini = OpenSideFile(QStringLiteral("ClassColors.ini"));
    leader.MaximumDriveTime = ini.ReadInteger(QStringLiteral("MaximumDriveTimes"), leader.ClassName, 0);
    leader.MinimumDriveTime = ini.ReadInteger(QStringLiteral("MinimumDriveTimes"), leader.ClassName, 0);
  }
  return std::make_pair(leader.MaximumDriveTime, leader.MinimumDriveTime);
}

// The sums of one driver group.
struct GroupSums {
  // The number of the current stint within the group, which also picks its pair of columns.
  int n = 0;
  int64_t total = 0;
  // Time driven inside the sliding window that ends now, including the part of a stint that began
  // before it.
  int32_t windowTime = 0;
  // The same, but only from stints that began inside the window.
  int32_t windowStarted = 0;
  // Time driven inside the last window length of the session.
  int32_t finalWindow = 0;
  // Serves Project as its running sum, and ends as the window maximum less the time still free.
  int32_t projected = 0;
};

// The addition is done in double, so the sum itself cannot overflow 32 bits before it is rounded
// back.
int32_t Add(int32_t sum, double value) { return RoundToInt(double(sum) + value); }

// Adds up one group and writes its row. The sums start at zero and are not reset, so each object
// is good for one Run, and it holds references to the report, options and rows, which must outlive
// it.
class GroupWalk {
 public:
  GroupWalk(DriveTimesReport& report, const DriveTimesOptions& options, const QList<StintRow>& rows,
            qsizetype first, qsizetype last)
      : report_(report), options_(options), rows_(rows), first_(first), last_(last) {}

  void Run(MemTable& table, int row) {
    const bool rules = DriveWindowRulesApply(report_);
    const StintRow& head = rows_.at(first_);
    // With the newest stint first, the head row alone tells the driver's present state, so the
    // status and the running time are settled before the loop.
    if (options_.reverseStints) {
      table.SetValue(row, "Status", head.status);
      if (head.status == QLatin1String("RUNNING")) {
        // A RUNNING stint is counted up to now only with a start, no end and a clock that still
        // fits the unit count. Otherwise the cell says COMPLETED!, and Project then treats the
        // driver as not driving.
        if (head.start && *head.start > -1 && !head.end && Clock() < kLastCountableSecond)
          CountDriven(*head.start, Round(Now()));
        else
          table.SetValue(row, "Status", QStringLiteral("COMPLETED!"));
      }
    }
    // The start of the last stint seen without an end (a plain pair: GCC misreads an optional here).
    bool hasRunningStart = false;
    int64_t runningStart = 0;
    for (qsizetype i = first_; i < last_; ++i) {
      const StintRow& stint = rows_.at(i);
      // Numbers follow the row order, so with reverseStints Stint_1 is the latest stint, otherwise
      // the earliest.
      const int n = ++sums_.n;
      if (stint.start) {
        table.SetValue(row, StintField(n, true), Seconds(*stint.start));
        runningStart = *stint.start;
        hasRunningStart = true;
      }
      if (stint.end) {
        table.SetValue(row, StintField(n, false), Seconds(*stint.end));
        CountDriven(stint.start.value_or(0), *stint.end);
        // An ended stint clears the remembered start, so that the RUNNING branch below cannot
        // count it a second time.
        hasRunningStart = false;
      } else if (stint.status != QLatin1String("RUNNING")) {
        // Such a stint adds nothing to the total, as there is no end to count to. The walk goes on
        // with the next one.
        report_.Warning = QStringLiteral("Stint has No End Time, Should be RUNNING");
      }
      if (rules) AddWindowTimes(stint);
      // In rising order the status is overwritten at each stint, so the last row's status is the
      // one that remains.
      if (!options_.reverseStints) {
        table.SetValue(row, "Status", stint.status);
        if (stint.status == QLatin1String("RUNNING")) {
          if (hasRunningStart && Clock() < kLastCountableSecond)
            CountDriven(runningStart, Round(Now()));
          else
            table.SetValue(row, "Status", QStringLiteral("COMPLETED!"));
        }
      }
    }
    // Project needs the finished windowTime and the final Status cell, so it can run only after
    // the loop.
    if (rules && options_.projectTimeInWindow) Project(table.Value(row, "Status").toString());
    Results(table, row, rules);
  }

 private:
  static double Clock() { return ViewSessionInfo.ElapsedTime; }
  static double Now() { return ViewSessionInfo.ElapsedTime * 1000.0 * Factor(); }
  static double Length() { return ViewSessionInfo.SessionLength * 1000.0 * Factor(); }

  // A drive from `from` to `to` into the total, less its time under red when that is asked for.
  void CountDriven(int64_t from, int64_t to) {
    sums_.total += to - from;
    if (options_.excludeRedTimes) sums_.total -= RedFlagTimeWithin(from, to);
  }

  // Splits a stint over the sliding and the final window. With now at 30000 and a window of 20000,
  // the window starts at 10000: a stint from 5000 to 15000 adds 5000 to windowTime alone, and an
  // open one from 18000 adds 12000 to both windowTime and windowStarted.
  void AddWindowTimes(const StintRow& stint) {
    const double now = Now();
    const double w = report_.DriveTimeWindow;
    const double windowStart = now - w;
    const double start = double(stint.start.value_or(0));
    if (start <= windowStart) {
      if (stint.end && *stint.end > windowStart)
        sums_.windowTime = Add(sums_.windowTime, *stint.end - windowStart);
      if (!stint.end) sums_.windowTime = Add(sums_.windowTime, std::max(0.0, now - windowStart));
    } else {
      const double driven = (stint.end ? double(*stint.end) : now) - start;
      sums_.windowTime = Add(sums_.windowTime, driven);
      sums_.windowStarted = Add(sums_.windowStarted, driven);
    }
    // The final window matters only once the clock has reached it. In a session of 100000 units
    // with a window of 20000 it starts at 80000, so a stint from 75000 to 90000 adds 10000.
    if (now < Length() - w) return;
    const int64_t finalStart = Trunc(Length() - w);
    const int64_t nowWhole = Trunc(now);
    const int64_t from = std::max<int64_t>(int64_t(start), finalStart);
    if (!stint.end)
      sums_.finalWindow = Add(sums_.finalWindow, double(nowWhole - from));
    else if (*stint.end > finalStart)
      sums_.finalWindow = Add(sums_.finalWindow, double(*stint.end - from));
  }

  // How long the driver could still drive from now, within the window maximum, counting the stints
  // that stay inside the window ending then.
  void Project(const QString& status) {
    const double now = Now();
    const int32_t m = report_.DriveTimeMax;
    const int32_t w = report_.DriveTimeWindow;
    // The first guess for the end of driving takes all time in the present window as still
    // counting. With m 100, w 200, now 1000 and one ended stint from 850 to 920, windowTime is 70
    // and the guess 1030. The pass below sums 70 + 30 = 100 and stops, which leaves 30 units to
    // drive.
    int64_t end = Round(now + m - sums_.windowTime);
    // As the end moves on, old stints drop out of the window and free more time. Each pass either
    // reaches the maximum or moves the end forward, and the end is not extended once it is a full
    // maximum from now, so the loop comes to a stop.
    while (sums_.projected < m && now + m > end) {
      sums_.projected = 0;
      for (qsizetype i = first_; i < last_; ++i) {
        const StintRow& stint = rows_.at(i);
        const int64_t start = stint.start.value_or(0);
        if (start > end - w)
          sums_.projected = Add(sums_.projected, double((stint.end ? *stint.end : end) - start));
      }
      // A driver who is not driving is taken to start now. A running one is already counted up to
      // `end` by the open stint above.
      if (status != QLatin1String("RUNNING"))
        sums_.projected = Add(sums_.projected, double(end - Round(now)));
      end += std::max<int64_t>(0, m - sums_.projected);
    }
    // Turned round from a sum into maximum less free time, so that Results can subtract it from
    // the maximum like the other sums.
    sums_.projected =
        std::max<int32_t>(0, int32_t(std::clamp<int64_t>(m - (end - Round(now)), INT32_MIN, INT32_MAX)));
  }

  void Results(MemTable& table, int row, bool rules) {
    const int32_t m = report_.DriveTimeMax;
    if (rules) {
      // The session end less the drive time still allowed in the final window. With a session of
      // 1000 seconds, a maximum of 100 and 30 already driven there, the last stint may start at
      // 1000 - 70 = 930.
      table.SetValue(row, "LastStint", Seconds(Round(Length())) - Seconds(int64_t(m) - sums_.finalWindow));
      int64_t left = m - int64_t(sums_.windowStarted);
      if (options_.projectTimeInWindow)
        left = m - int64_t(sums_.projected);
      else if (sums_.windowTime > m)
        left = m - int64_t(sums_.windowTime);
      table.SetValue(row, "TimeInWindow", Seconds(left));
    } else {
      table.SetValue(row, "TimeInWindow", 0.0);
    }
    table.SetValue(row, "TotalTime", Seconds(sums_.total));
  }

  DriveTimesReport& report_;
  const DriveTimesOptions& options_;
  const QList<StintRow>& rows_;
  qsizetype first_;
  qsizetype last_;
  GroupSums sums_;
};

// A row whose driver has 90 % of the class maximum or more, or whose class has no maximum (the time
// to the maximum is its maximum less the total).
bool AtNinetyPercentOfTheMaximum(const MemTable& table, int row) {
  // The maximum is won back from the row itself: 300 seconds left and 3300 driven make 3600, and
  // 3300 is over 0.9 * 3600 = 3240, so the row stays.
  const QVariant toMax = table.Value(row, "TimeToMax");
  const double total = table.Value(row, "TotalTime").toDouble();
  const double maximum = toMax.toDouble() + total;
  return toMax.isNull() || maximum <= 0 || total >= 0.9 * maximum;
}

// Rows live on between refreshes, so an existing one is reused and keeps the cells that are not
// written again. In a new row -1 marks the stint columns without a time.
int FindOrAppendRow(MemTable& table, const StintRow& head, bool byCar) {
  const bool found =
      byCar ? table.Locate({QStringLiteral("Driver"), QStringLiteral("Car")}, {head.driver, head.number})
            : table.Locate({QStringLiteral("Driver")}, {head.driver});
  if (found) return table.CurrentRow();
  const int row = table.AppendRow();
  for (int field = 0; field < table.FieldCount(); ++field) {
    if (table.FieldDef(field).name.startsWith(QLatin1String("Stint_"))) table.SetValue(row, field, -1.0);
  }
  return row;
}

}  // namespace

int64_t RedFlagTimeWithin(int64_t from, int64_t to) {
  int64_t red = 0;
  for (qsizetype i = 0; i < FlagPeriods.size(); ++i) {
    if (!FlagPeriods.at(i).TrackStatus.startsWith(u'R')) continue;
    // Relies on FlagPeriods being in order of start. For a red period from 100 and the next period
    // at 160, a drive from 120 to 200 is cut to 120 to 160 and gives 40.
    const int64_t start = std::max<int64_t>(from, FlagPeriods.at(i).StartElapsed);
    const int64_t end =
        i + 1 < FlagPeriods.size() ? std::min<int64_t>(to, FlagPeriods.at(i + 1).StartElapsed) : to;
    // A period wholly outside the drive gives a negative length here and must count as zero.
    red += std::max<int64_t>(0, end - start);
  }
  return red;
}

bool DriveWindowRulesApply(const DriveTimesReport& report) {
  return report.DriveTimeWindow > 0 && report.DriveTimeMax > 0 &&
         ViewSessionInfo.SessionLength * 1000.0 * Factor() > report.DriveTimeWindow;
}

void LoadClassLimits(DriveTimesReport& report) {
  const IniFile ini = OpenSideFile(QStringLiteral("ClassColors.ini"));
  report.MaxTime = report.MinTime = 0;
  for (TClassLeader& leader : ClassLeaders) {
    // Read for each class whatever it holds already, unlike ClassLimitsOf, so this also picks up
    // changed limits.
    leader.MaximumDriveTime = ini.ReadInteger(QStringLiteral("MaximumDriveTimes"), leader.ClassName, 0);
    leader.MinimumDriveTime = ini.ReadInteger(QStringLiteral("MinimumDriveTimes"), leader.ClassName, 0);
    report.MaxTime = leader.MaximumDriveTime;
    report.MinTime = leader.MinimumDriveTime;
  }
}

bool BuildCarList(DriveTimesReport& report, const DriveTimesOptions& options) {
  // A held list is left as it is and reported as filled, even when it is empty.
  if (LiveSessionInfo.RunType == QLatin1String("R") && options.holdCarList) return false;
  report.CarList.clear();
  // The commas on both sides make the search match whole numbers: with team cars "7,112", car 12
  // is not found in ",7,112,".
  const QString team = u',' + TeamCars + u',';
  for (const TCompetitorInfo& car : *ViewCompetitors) {
    const bool shown =
        team.contains(u',' + car.Number + u',') || (options.showAllCars && ShownByClassFilter(car, options));
    if (shown) report.CarList.append(car.Number);
  }
  return report.CarList.isEmpty();
}

void RefreshDriveTimes(DriveTimesReport& report, const DriveTimesOptions& options) {
  if (!SessionDatabase.IsOpen()) return;
  BuildCarList(report, options);
  // Cleared before the early return, so that a warning from an earlier refresh does not linger
  // when no car is left.
  report.Warning.clear();
  if (report.CarList.isEmpty()) return;
  const QList<StintRow> rows = ReadStintRows(report.CarList, options);
  const auto groups = Groups(rows, options.byDriverAndCar);
  // The stint columns are counted first, so that the table is made once with room for every group.
  int32_t longest = 0;
  for (const auto& [first, last] : groups) longest = std::max<int32_t>(longest, int32_t(last - first));
  // The columns of a table cannot grow, so a longer group needs a new one. The field check also
  // covers a MaxStintID raised after the table was made. Without any rows longest is 0, no
  // Stint_0_In exists and the table starts empty again. A pointer to the old table is no longer
  // valid after this.
  if (longest > report.MaxStintID || (report.Table && !report.Table->HasField(StintField(longest, true))))
    report.Table.reset();
  report.MaxStintID = std::max(report.MaxStintID, longest);
  if (!report.Table) report.Table = CreateTable(report);
  MemTable& table = *report.Table;
  // The filter stays off while rows are looked up and written, and is set again at the end if the
  // option asks for it.
  table.ClearFilter();
  for (const auto& [first, last] : groups) {
    const StintRow& head = rows.at(first);
    const int32_t slot = FindCompetitor(head.number);
    const QString rating = options.ratingOf(head.driver);
    const std::optional<std::pair<int32_t, int32_t>> limits = ClassLimitsOf(slot);
    if (limits) std::tie(report.MaxTime, report.MinTime) = *limits;
    if (!RatingShown(options, rating)) continue;
    const int row = FindOrAppendRow(table, head, options.byDriverAndCar);
    table.SetValue(row, "Car", head.number);
    table.SetValue(row, "Driver", head.driver);
    table.SetValue(row, "Rating", rating);
    if (rating.size() > report.LongestRating.size()) report.LongestRating = rating;
    if (!head.cls.isEmpty()) table.SetValue(row, "Class", head.cls);
    // A car of no known class has no limits to count down to.
    table.SetValue(row, "TimeToMax", QVariant());
    // Cleared before the walk, so that a row reused from an earlier refresh does not keep the
    // limits of another class.
    table.SetValue(row, "TimeToMin", QVariant());
    GroupWalk(report, options, rows, first, last).Run(table, row);
    if (limits) {
      // Reads the total that the walk has just written, so this block must follow Run. The
      // differences go below zero once the total passes a limit.
      const double total = table.Value(row, "TotalTime").toDouble();
      table.SetValue(row, "TimeToMax", Seconds(report.MaxTime) - total);
      table.SetValue(row, "TimeToMin", Seconds(report.MinTime) - total);
    }
  }
  if (options.filterUnder90Percent) table.SetFilter(AtNinetyPercentOfTheMaximum);
}

}  // namespace tarvik
