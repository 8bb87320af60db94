#pragma once
// Times and dates written in the user's format settings, as the runtime's TimeToStr and DateTimeToStr
// write them: the locale's long time format (without a time zone, which a date-time of the design
// does not carry) and its short date format.
#include <QString>

#include "platform/date_time.h"

namespace tarvik {

QString TimeToStr(TDateTime value);
// The short date, a blank and the long time.
QString DateTimeToStr(TDateTime value);

}  // namespace tarvik
