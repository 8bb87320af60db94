#include "strategy/stints_query.h"

#include "model/model_globals.h"
#include "model/session_database.h"

namespace tarvik {

Statement QueryStintsOfCars(const QString& columns, const QStringList& cars, const QString& tail) {
  QStringList marks;
  QVariantList values{LiveSessionInfo.SessionCode};
  for (const QString& car : cars) {
    if (car.isEmpty()) continue;
    values.append(car);
    marks.append(u'?' + QString::number(values.size()));
  }
  if (marks.isEmpty() || !SessionDatabase.IsOpen()) return {};
  Statement query =
      SessionDatabase.Prepare(QStringLiteral("SELECT ") + columns +
                              QStringLiteral(" FROM Stints WHERE SessionCode IS ?1 AND DriverName<>'' "
                                             "AND Number IN (") +
                              marks.join(u',') + u')' + tail);
  query.BindAll(values);
  return query;
}

bool ShownByClassFilter(const TCompetitorInfo& car, const ReportFilters& filters) {
  if (!filters.excludeOtherClasses) return filters.classChecked(car.Class);
  // Without a team car of a known class no class is another one.
  if (TeamCar.Class.isEmpty() || TeamCar.ClassNr < 0) return true;
  return car.ClassNr == TeamCar.ClassNr;
}

bool RatingShown(const ReportFilters& filters, const QString& rating) {
  // The rating's item is looked up (and made) first, as every rating met gets one.
  const bool own = filters.ratingChecked(rating);
  return filters.showAllCars || filters.allRatings || own;
}

}  // namespace tarvik
