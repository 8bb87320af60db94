#pragma once
// The date-time type of the design: days since 1899-12-30 as a double, the time of day as the
// fraction. Helpers convert to and from QDateTime (local time, as the program shows it).
#include <QDateTime>

namespace tarvik {

using TDateTime = double;

constexpr double kSecondsPerDay = 86400.0;
constexpr double kMillisecondsPerDay = 86400000.0;

TDateTime ToTDateTime(const QDateTime& value);
QDateTime FromTDateTime(TDateTime value);
TDateTime Now();
// Stops the clock at `value` (tests that compare a decoded session with a stored one); 0 lets it run.
void PinNow(TDateTime value);
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);

}  // namespace tarvik
