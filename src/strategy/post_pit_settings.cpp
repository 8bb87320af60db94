/*
 * Converts between the dialog's typed texts and the figures behind them, keeping no state between
 * calls. Texts enter through Read and leave through Three. Calculate hands back a changed copy of
 * its row, while ApplyFuelBoxes writes straight to the car it is given. Metric units exist only at
 * the edges: the text functions convert on the way out, ApplyFuelBoxes on the way in.
 */
#include "strategy/post_pit_settings.h"

#include <QStringList>

#include "common/fixed_format.h"
#include "common/rounding.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

QString Three(double value) { return FormatFixed(value, 12, 3); }

// A blank box reads as 0, so a blank fuel used passes in ApplyFuelBoxes while a blank capacity or
// economy fails its above-0 test.
std::optional<double> Read(const QString& text) {
  const QString trimmed = text.trimmed();
  return TryStrToFloatLocale(trimmed.isEmpty() ? QStringLiteral("0") : trimmed);
}

}  // namespace

int32_t MarkerTimeUnits(double seconds, int timeFactor) {
  // A factor of 0 or less counts as 1, so it cannot zero the time or flip its sign; 1.5 s at
  // factor 10 gives 15000.
  return TruncToInt(seconds * 1000.0 * std::max(timeFactor, 1));
}

QString TeamCarsWithFirst(const QString& teamCars, const QString& car) {
  const QString first = car.trimmed();
  QStringList entries;
  for (const QString& entry : QString(teamCars).replace(u',', u' ').split(u' ', Qt::SkipEmptyParts))
    entries.append(entry);
  // Removing the car before prepending it keeps it from standing twice: "12, 7 33" with car 7
  // becomes "7,12,33". A blank car matches no entry, so the list is only normalised.
  entries.removeOne(first);
  if (!first.isEmpty()) entries.prepend(first);
  return entries.join(u',');
}

QString FuelText(double gallons, bool metric) { return Three(metric ? gallons * kLitresPerGallon : gallons); }

QString EconomyText(double mpg, bool metric) {
  if (!metric) return Three(mpg);
  // Dividing the factor by either economy gives the other, so ApplyFuelBoxes reverses this with
  // the same division; 10 mpg shows as 23.521.
  return mpg > 0 ? Three(kMetricEconomyFactor / mpg) : QString();
}

CalculatorRow Calculate(CalculatorBox box, double value, double capacity, double trackLength,
                        CalculatorRow row) {
  // With a 2.5 mile lap and a tank of 18, an economy of 5 gives 0.5 per lap and 36 laps per tank;
  // entering 36 laps instead leads back to 5 and 0.5.
  switch (box) {
    case CalculatorBox::Economy:
      if (value <= 0 || trackLength <= 0) break;
      row.perLap = Three(trackLength / value);
      row.perTank = Three(capacity / (trackLength / value));
      break;
    case CalculatorBox::PerLap:
      if (value <= 0) break;
      row.economy = Three(trackLength / value);
      row.perTank = Three(capacity / value);
      break;
    case CalculatorBox::PerTank:
      if (capacity == 0) break;
      row.economy = Three(trackLength * value / capacity);
      if (value != 0) row.perLap = Three(capacity / value);
      break;
  }
  return row;
}

std::optional<QString> ApplyFuelBoxes(TCompetitorInfo& car, const FuelBoxes& boxes, bool metric) {
  const std::optional<double> capacity = Read(boxes.capacity);
  const std::optional<double> used = Read(boxes.used);
  const std::optional<double> green = Read(boxes.green);
  const std::optional<double> yellow = Read(boxes.yellow);
  // Every check returns before the first assignment below; a new check has to stay above those
  // writes, or a bad figure would leave the car half updated.
  if (!capacity || *capacity <= 0) return QStringLiteral("Enter a fuel capacity above 0.");
  if (!used) return QStringLiteral("Enter the fuel used as a number.");
  if (!green || *green <= 0) return QStringLiteral("Enter a green flag fuel economy above 0.");
  if (!yellow || *yellow <= 0) return QStringLiteral("Enter a yellow flag fuel economy above 0.");
  car.FuelCapacity = metric ? *capacity / kLitresPerGallon : *capacity;
  // When the lap index has no record, the fuel used is dropped and the other figures are still
  // applied.
  if (car.Laps >= 0 && car.Laps < car.LapTimes.size())
    car.LapTimes[car.Laps].FuelUsed = metric ? *used / kLitresPerGallon : *used;
  car.FuelEconomyGreen = metric ? kMetricEconomyFactor / *green : *green;
  car.FuelEconomyYellow = metric ? kMetricEconomyFactor / *yellow : *yellow;
  return std::nullopt;
}

}  // namespace tarvik
