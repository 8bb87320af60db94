#pragma once
// Times and dates written in the user's format settings, as the runtime's TimeToStr and DateTimeToStr
// write them: the locale's long time format (without a time zone, which a date-time of the design
// does not carry) and its short date format.
#include <QString>
#include <optional>

#include "platform/date_time.h"

namespace tarvik {

QString TimeToStr(TDateTime value);
// The short date, a blank and the long time.
QString DateTimeToStr(TDateTime value);
// Reads a time of day typed or received as text ("14:30", "2:30:15.5", "2:30 PM", "2:30:00 am"): hours,
// minutes, optional seconds with a fraction, an optional AM/PM mark. A date in the locale's short
// format may come first, which adds its day number; without one the result is the fraction of a day.
// Nothing for a text that is no time.
std::optional<TDateTime> TryStrToDateTime(const QString& text);

// A time pattern of QTime and QDateTime ("hh:mm:ss.zzz") whose "." before the milliseconds becomes the
// program's decimal separator, as every other fraction shown is written.
QString WithDecimalSeparator(const QString& pattern);

}  // namespace tarvik
