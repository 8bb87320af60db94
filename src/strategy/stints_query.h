#pragma once
// What the drive times and driver performance reports share: the session's Stints rows of a list of
// cars, read with the session code and every car number bound as values, and the class filter that
// "Show All Cars" applies.
#include <QString>
#include <QStringList>
#include <functional>

#include "model/competitor_records.h"
#include "platform/database.h"

namespace tarvik {

// "SELECT <columns> FROM Stints WHERE SessionCode IS ? AND DriverName<>'' AND Number IN (...)" and the
// fixed `tail`; an invalid statement when no car is listed or no session database is open.
Statement QueryStintsOfCars(const QString& columns, const QStringList& cars, const QString& tail);

// The car and driver filters of the drive times and driver performance windows: their "Show All Cars",
// "Exclude Other Classes" and "Driver Ratings" items, and look-ups for the Classes and Driver Ratings
// sub-menus (the second makes the rating's item when it has none) and a driver's rating text.
struct ReportFilters {
  bool showAllCars = false;
  bool excludeOtherClasses = true;
  bool allRatings = true;
  std::function<bool(const QString& className)> classChecked = [](const QString&) { return false; };
  std::function<bool(const QString& rating)> ratingChecked = [](const QString&) { return true; };
  std::function<QString(const QString& driver)> ratingOf = [](const QString&) { return QString(); };
};

// With "Show All Cars": a car of the first team car's class ("Exclude Other Classes"; every car while no
// team car has a class), else one whose class item is checked.
bool ShownByClassFilter(const TCompetitorInfo& car, const ReportFilters& filters);

// Whether a driver of that rating is reported: "Show All Cars", the ratings' "All" or its own item.
bool RatingShown(const ReportFilters& filters, const QString& rating);

}  // namespace tarvik
