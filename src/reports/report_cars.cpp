/*
 * Stateless checks and texts on one car record; the listing test runs the number test first, so a
 * hidden number stays out even when all cars are shown.
 */
#include "reports/report_cars.h"

namespace tarvik {

bool IsHiddenCarNumber(const QString& number) {
  return number.startsWith(u'P') || number.startsWith(QLatin1String("UN"));
}

bool ListedInAnalyses(const TCompetitorInfo& car, bool showAll) {
  return !IsHiddenCarNumber(car.Number) && car.Laps != 0 && (showAll || car.Selected);
}

QString AnalysisDriverName(const TCompetitorInfo& car) {
  if (car.LastName.isEmpty() || (car.FirstName + car.LastName).contains(u'/'))
    return car.FirstName + u' ' + car.LastName;
  return car.LastName;
}

}  // namespace tarvik
