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

// With "Show All Cars": a car of the first team car's class ("Exclude Other Classes"), else one whose
// class item is checked.
bool ShownByClassFilter(const TCompetitorInfo& car, bool excludeOtherClasses,
                        const std::function<bool(const QString& className)>& classChecked);

}  // namespace tarvik
