#pragma once
// What the results column writers share: the time and speed texts of a cell for the context's
// session and options, the live cars the writers look up through the live orders, and the car tests
// several codes make.
#include <QString>

#include "grids/results_field_codes.h"
#include "model/session_records.h"

namespace tarvik::column_writers {

// The time text of a time in time units (ShowMinutes, decimals and time factor of the context).
QString TimeText(double time, const ColumnContext& c);

// With "Show As Speed" and a time above 0, the speed of a lap in that time; else the time text.
QString TimeOrSpeed(int64_t time, const ColumnContext& c);

// Miles per hour for a distance in miles covered in a time in time units (time above 0).
double MilesPerHour(double miles, double time, const TSessionInfo& session);

// The live car of an order element (element 0 is unused), or none.
const TCompetitorInfo* LiveCarAt(const TArrayOfScoreboard& order, qsizetype index);

// The live car in position 1, or none.
const TCompetitorInfo* LiveLeader();

// The live car at a slot, or none.
const TCompetitorInfo* LiveCar(int64_t slot);

bool IsRace(const TSessionInfo& session);
bool IsActive(const TCompetitorInfo& car);

// One hour in the session's time units: longer times count as missing where times are compared.
int64_t HourOfTime(const TSessionInfo& session);

}  // namespace tarvik::column_writers
