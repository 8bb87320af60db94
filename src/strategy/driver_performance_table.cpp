/*
 * Works out the rows that compare drivers by their best laps. RefreshReport fills an empty car
 * list through BuildCarList, makes the table on first use, then takes the distinct driver and car
 * pairs from the stints and passes those whose rating is shown to ComputeRow. A count travels as a
 * double with two meanings, a number of laps above 1 and a share otherwise, and LapsToCompare,
 * CountText and ReadLapsToCompare all split it there. Competitors and session data are read from
 * globals when a refresh runs.
 */
#include "strategy/driver_performance_table.h"

#include <QCoreApplication>
#include <algorithm>

#include "common/rounding.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/struck_laps.h"
#include "platform/number_conversion.h"
#include "strategy/stints_query.h"

namespace tarvik {
namespace {

std::unique_ptr<MemTable> CreateTable(int tag) {
  auto table = std::make_unique<MemTable>(DriverPerformanceTableName(tag));
  table->AddField(QStringLiteral("P"), MemFieldType::kString);
  table->AddField(QStringLiteral("Car"), MemFieldType::kString);
  table->AddField(QStringLiteral("Driver"), MemFieldType::kString);
  table->AddField(QStringLiteral("Laps"), MemFieldType::kInteger);
  table->AddField(QStringLiteral("GL"), MemFieldType::kInteger);
  for (const char* name : {"FastTime", "Top_A", "Top_B"})
    table->AddField(QLatin1String(name), MemFieldType::kFloat);
  for (const char* name : {"Car", "Driver", "FastTime"})
    table->AddIndex(QLatin1String(name), {{QLatin1String(name)}});
  table->SetIndexName(QStringLiteral("Driver"));
  return table;
}

// The drivers of the cars in the session's stints: (driver, car) pairs.
QList<std::pair<QString, QString>> DriversOf(const QStringList& cars) {
  QList<std::pair<QString, QString>> drivers;
  Statement query = QueryStintsOfCars(QStringLiteral("DISTINCT DriverName AS Driver, Number"), cars, {});
  // An invalid query gives an empty list, so the refresh leaves the table's rows as they are.
  while (query.IsValid() && query.Step()) {
    // Driver and car number together identify a row, so a stint lacking either cannot have one.
    if (query.IsNull(0) || query.IsNull(1)) continue;
    drivers.append({query.ColumnText(0), query.ColumnText(1)});
  }
  return drivers;
}

// The row of the driver in the car, computed from the car's laps sorted by time. Lap 0 (the car's place
// before its first lap) is no lap driven; a lap counts in the fastest lap and the averages only with a
// time of its own (a lap without one is sorted last under a placeholder time) and when the user has not
// struck it.
void ComputeRow(DriverPerformanceReport& report, const QString& driver, const QString& number) {
  const int32_t slot = FindCompetitor(number);
  // The slot indexes the view table directly, so a car that is not found or lies beyond its end is
  // dropped here.
  if (slot < 0 || slot >= ViewCompetitors->size()) return;
  const TCompetitorInfo& car = ViewCompetitors->at(slot);
  const TLapTimesArray& sorted = car.SortedLaps.List();
  const auto driven = [&driver](const TLapTimes& lap) { return lap.Lap >= 1 && lap.Driver == driver; };
  int32_t count = 0;
  int32_t green = 0;
  // This count includes struck laps and laps without a time, so a share is taken of all laps
  // driven, not just of those that can be averaged.
  for (const TLapTimes& lap : sorted) {
    if (!driven(lap)) continue;
    ++count;
    if (lap.TrackStatus.startsWith(u'G')) ++green;
  }
  // With a count of 0.5, 7 laps give 3.5 and so 4 laps to compare, while 5 laps give 2.5 and so 2.
  const int32_t nA = LapsToCompare(report.CountA, count);
  const int32_t nB = LapsToCompare(report.CountB, count);
  // A time factor of 0 would divide by zero below; it is raised to 1.
  const double units = 1000.0 * std::max(LiveSessionInfo.TimeFactor, 1);
  MemTable& table = *report.Table;
  int row = -1;
  int32_t j = 0;
  double sum = 0;
  // The laps come fastest first, so the first j that count are the best j. When both counts round
  // to 0, as 0.05 of 5 laps does, the loop never runs and no row is written.
  for (qsizetype i = 0; i < sorted.size() && j < std::max(nA, nB); ++i) {
    const TLapTimes& lap = sorted.at(i);
    // The lap number indexes LapTimes; a lap outside that list cannot be checked there and counts
    // on its sorted time alone.
    const bool inList = lap.Lap >= 0 && lap.Lap < car.LapTimes.size();
    const bool counts =
        !inList || (car.LapTimes.at(lap.Lap).LapTime > 0 && !IsStruckLap(car.LapTimes.at(lap.Lap)));
    if (!driven(lap) || lap.LapTime <= 0 || !counts) continue;
    ++j;
    sum += double(lap.LapTime);
    // The first lap that counts is the fastest, so the row is found or appended only now, and a
    // driver without such a lap gets none. The zeros replace averages from an earlier refresh and
    // remain when too few laps count.
    if (j == 1) {
      row = table.Locate({QStringLiteral("Driver"), QStringLiteral("Car")}, {driver, number})
                ? table.CurrentRow()
                : table.AppendRow();
      table.SetValue(row, "Car", number);
      table.SetValue(row, "Driver", driver);
      table.SetValue(row, "FastTime", sum / units);
      table.SetValue(row, "Top_A", 0.0);
      table.SetValue(row, "Top_B", 0.0);
    }
    // With units of 1000 and laps of 90000, 91000 and 92000, a count of 3 stores 273000 / 3 / 1000
    // = 91.
    if (j == nA) table.SetValue(row, "Top_A", sum / j / units);
    if (j == nB) table.SetValue(row, "Top_B", sum / j / units);
  }
  if (row < 0) return;
  table.SetValue(row, "Laps", count);
  table.SetValue(row, "GL", green);
}

}  // namespace

QString DriverPerformanceTableName(int tag) {
  return QString::number(QCoreApplication::applicationPid()) + QStringLiteral("_DriverPerformance_") +
         QString::number(tag);
}

bool BuildCarList(DriverPerformanceReport& report, const DriverPerformanceOptions& options) {
  report.CarList.clear();
  // Commas around both the list and the number keep car 1 from matching inside 11.
  const QString team = u',' + TeamCars + u',';
  for (const TCompetitorInfo& car : *ViewCompetitors) {
    const bool shown = team.contains(u',' + car.Number + u',') || car.Selected ||
                       (options.showAllCars && ShownByClassFilter(car, options));
    if (shown) report.CarList.append(car.Number);
  }
  return report.CarList.isEmpty();
}

void RefreshReport(DriverPerformanceReport& report, const DriverPerformanceOptions& options) {
  // A list that already has cars is kept, so a change of the options reaches it only after
  // BuildCarList is called or the list is emptied.
  if (report.CarList.isEmpty()) BuildCarList(report, options);
  if (!report.Table) report.Table = CreateTable(report.Tag);
  report.Table->ClearFilter();
  if (report.CarList.isEmpty()) return;
  for (const auto& [driver, number] : DriversOf(report.CarList)) {
    const QString rating = options.ratingOf(driver);
    const bool shown = RatingShown(options, rating);
    // Drivers hidden by their rating are announced too. The callback is called unchecked, and an
    // empty std::function would throw.
    options.progress(QStringLiteral("Driver Performance - calculating Car#") + number +
                     QStringLiteral(" - ") + driver);
    if (shown) ComputeRow(report, driver, number);
  }
}

int32_t LapsToCompare(double count, int32_t laps) {
  // A number of laps is not capped at the laps driven: 10 stays 10 for a driver with 4, whose
  // average then stays 0.
  return count > 1 ? RoundToInt(count) : RoundToInt(count * laps);
}

QString TopTitle(double count) { return QStringLiteral("Top ") + CountText(count); }

QString CountText(double count) {
  return count > 1 ? QString::number(Round(count)) : QString::number(Round(count * 100)) + u'%';
}

std::optional<double> ReadLapsToCompare(const QString& answer) {
  QString text = answer.trimmed();
  if (text.contains(u'%') || text.contains(u'.')) {
    // "12.5%" becomes 12.5 and then 0.125, the form in which LapsToCompare multiplies it by the
    // laps.
    text.remove(u'%');
    std::optional<double> value = TryStrToFloat(text.trimmed());
    if (value && *value > 1) *value /= 100;
    return value;
  }
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok) return std::nullopt;
  return double(value);
}

}  // namespace tarvik
