/*
 * Turns times, speeds and differences into cell texts, with the session's units and decimals fixed
 * at construction. Times are whole units of a millisecond divided by the time factor, and nothing
 * here guards against a zero divisor, so callers check first.
 */
#include "grids/live_sections_formats.h"

#include <algorithm>

#include "common/fixed_format.h"
#include "common/time_format.h"

namespace tarvik {

namespace {

constexpr double kKilometresPerMile = 1.609344;
constexpr int kPrecision = 7;

}  // namespace

// With 4 session digits and 3 requested, times get 3 decimals; negative settings become 0.
LiveSectionsFormats::LiveSectionsFormats(const TSessionInfo& session, int liveSectionDigits, bool showMinutes)
    : time_factor_(std::max(session.TimeFactor, 1)),
      time_decimals_(std::max(std::min(session.TimeDigits, liveSectionDigits), 0)),
      speed_decimals_(std::max(std::min(liveSectionDigits, 3), 0)),
      metric_(session.Metric),
      show_minutes_(showMinutes) {}

QString LiveSectionsFormats::SecondsForm(int64_t time) const {
  return FormatFixed(Seconds(time), kPrecision, time_decimals_);
}

QString LiveSectionsFormats::MinutesForm(int64_t time) const {
  return FormatSeconds(Seconds(time), true, time_decimals_);
}

QString LiveSectionsFormats::TimeText(int64_t time) const {
  return show_minutes_ ? MinutesForm(time) : SecondsForm(time);
}

QString LiveSectionsFormats::SecondsWithDecimals(int64_t time, int decimals) const {
  return FormatFixed(Seconds(time), kPrecision, std::max(decimals, 0));
}

QString LiveSectionsFormats::TimeTextOfSeconds(double seconds) const {
  return show_minutes_ ? FormatSeconds(seconds, true, time_decimals_)
                       : FormatFixed(seconds, kPrecision, time_decimals_);
}

QString LiveSectionsFormats::Speed(int64_t time, double miles) const {
  const double distance = metric_ ? miles * kKilometresPerMile : miles;
  // At factor 1, 2.5 miles in 45000 gives 200 mph, or about 321.9 km/h when metric.
  return FormatFixed(distance / double(time) * 3600000.0 * time_factor_, kPrecision, speed_decimals_);
}

QString LiveSectionsFormats::SpeedDifference(int64_t time, int64_t reference, double miles) const {
  const double distance = metric_ ? miles * kKilometresPerMile : miles;
  // Positive when the car is faster, unlike a time difference: 45000 against 50000 over 2.5 miles
  // gives +20.
  const double difference =
      distance * (1.0 / double(time) - 1.0 / double(reference)) * 3600000.0 * time_factor_;
  return FormatFixed(difference, kPrecision, speed_decimals_);
}

QString LiveSectionsFormats::Percent(int64_t value, int64_t base) const {
  // A value of 200 on a base of 20000 gives 1 percent.
  return FormatFixed(double(value) / double(base) * 100.0, kPrecision, speed_decimals_);
}

}  // namespace tarvik
