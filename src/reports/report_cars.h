#pragma once
// Which cars the analyses list and under which driver name.
#include <QString>

#include "model/competitor_records.h"

namespace tarvik {

// A number that names no racing car: a pace car ("P...") or an unnumbered transponder ("UN...").
bool IsHiddenCarNumber(const QString& number);

// A car the analyses list from the view: a racing car with laps, ticked in the results grid unless
// all cars are shown.
bool ListedInAnalyses(const TCompetitorInfo& car, bool showAll);

// The driver an analysis shows for a car: the last name, or the first and last name when the last name
// is empty or the names hold a "/" (a crew of drivers).
QString AnalysisDriverName(const TCompetitorInfo& car);

}  // namespace tarvik
