#pragma once
// The conversions every time card source uses, so that a card filled from the live laps and one filled
// from the session database show the same units: times in seconds, lap and section speeds (mph, or
// km/h in a metric session), and the weather of a lap (°C, hPa and km/h in a metric session).
#include <cstdint>
#include <optional>

#include "model/session_records.h"

namespace tarvik {

// The weather columns of one lap as the card shows them.
struct TimeCardWeather {
  int32_t Track = 0;
  int32_t Ambient = 0;
  int32_t Humidity = 0;  // percent
  double Pressure = 0;
  double WindSpeed = 0;
};

class TimeCardUnits {
 public:
  // Takes the time factor (a session without one counts as milliseconds), metric flag and track
  // length of the session record.
  explicit TimeCardUnits(const TSessionInfo& session);

  int32_t TimeFactor() const { return time_factor_; }
  bool Metric() const { return metric_; }
  double Seconds(int64_t time) const { return double(time) / 1000.0 / time_factor_; }
  // Time units as seconds of the day: wrapped into one day first, so a time of day past midnight
  // reads as the next morning's.
  double SecondsOfDay(int64_t timeOfDay) const;
  // Seconds (from a typed time) as whole time units, rounded half to even.
  int64_t TimeUnits(double seconds) const;

  // Average speed of a lap over the track length; 0 when the length or the time is not above 0.
  double LapSpeed(int64_t lapTime) const;
  // Speed through a distance of `miles` in `time` units; 0 when either is not above 0.
  double Speed(double miles, int64_t time) const;
  // A section column's value for the section time `time`: nothing when the time is not above 0 or is
  // an hour or more; the section's speed when its length is above 0 and it is shown as a speed; else
  // the time in seconds.
  std::optional<double> SectionValue(int64_t time, double miles, bool asSpeed) const;
  // Fuel counted in US gallons as the card shows it: litres in a metric session.
  double Fuel(double gallons) const;
  // The weather columns from the values as the feed records them (°F, fraction, inHg, mph).
  TimeCardWeather Weather(double trackTemp, double ambientTemp, double humidity, double pressure,
                          double windSpeed) const;

 private:
  int32_t time_factor_;
  bool metric_;
  double track_length_;
};

}  // namespace tarvik
