#pragma once
// Times as the program shows them and reads them back: seconds to "h:mm:ss.fff" text, typed or
// imported time texts to milliseconds or seconds. Fractions use the program's decimal separator.
// Nothing here throws: a text that does not convert gives 0.
#include <QString>
#include <cstdint>

#include "platform/date_time.h"

namespace tarvik {

// Seconds as text, rounded half to even to the given number of decimals. Compact drops leading zero
// fields ("1:23.457"); the full form always writes "hh:mm:ss" ("00:01:23.457"). From 25 hours on a
// day prefix is written and forces the full form ("1d01:00:00"); whole 365-day years above the first
// are dropped. A negative input keeps its "-" even when it rounds to zero.
QString FormatSeconds(double seconds, bool compact, int decimals);

// Reads "[d]h:mm:ss.fff", "m:ss.f", "ss" and the like ("'" may stand for ":", blanks are ignored, a
// "-" anywhere negates) into milliseconds. More than three fraction digits are cut, not rounded.
int32_t ParseTimeText(const QString& text);

// Reads a time or gap text into seconds: the colon form of ParseTimeText (negatable) or the unit forms
// "1H 2M 3.5S", "2m30", "1.5H" (never negative). "N/A" and any text with "<" give 0.
double TimeTextToSeconds(const QString& text);

// A time text rewritten with whole hours, two-digit minutes and seconds and exactly three decimals,
// leading zero fields dropped ("00:01:23.456" gives "1:23.456").
QString NormalizeTimeText(const QString& text);

// Unix seconds (since 1970-01-01 00:00:00) as a date-time, and a date-time as whole unix seconds.
TDateTime UnixTimeToDateTime(int32_t unix_seconds);
int64_t DateTimeToUnixTime(TDateTime value);

// The time of day of unix seconds as "h:mm:ss", moved by offsetHours: the session clock's text.
QString TimeOfDayText(int64_t unixSeconds, int32_t offsetHours);

}  // namespace tarvik
