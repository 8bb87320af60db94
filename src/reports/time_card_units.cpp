/*
 * Turns raw times, distances and weather readings into the values a time card shows. The
 * constructor takes the time factor, metric flag and track length, and the methods change none of
 * them, so one object converts a whole session alike. Lap and section speeds both go through
 * Speed(), which guards against lengths and times that are not above 0.
 */
#include "reports/time_card_units.h"

#include "common/rounding.h"
#include "model/gap_text.h"
#include "model/humidity.h"
#include "setup/fuel_units.h"

namespace tarvik {
namespace {

constexpr double kHectopascalsPerInchOfMercury = 3.386389;
constexpr double kMillisecondsPerHour = 3600000.0;
constexpr int64_t kMillisecondsInADay = 86400000;

// Rounds to a whole degree: 70 °F is 21.1 and becomes 21.
int32_t Celsius(double fahrenheit) { return static_cast<int32_t>(Round((fahrenheit - 32) * 5 / 9)); }

}  // namespace

TimeCardUnits::TimeCardUnits(const TSessionInfo& session)
    : time_factor_(TimeUnitsPerMillisecond(session.TimeFactor)),
      metric_(session.Metric),
      track_length_(session.TrackLength) {}

double TimeCardUnits::SecondsOfDay(int64_t timeOfDay) const {
  const int64_t day = kMillisecondsInADay * time_factor_;
  int64_t wrapped = timeOfDay % day;
  // The remainder keeps the sign of a negative time, so one day is added: at factor 1, -1000
  // becomes 86,399,000, which is 86,399 seconds.
  if (wrapped < 0) wrapped += day;
  return Seconds(wrapped);
}

int64_t TimeCardUnits::TimeUnits(double seconds) const { return Round(seconds * 1000.0 * time_factor_); }

double TimeCardUnits::Speed(double miles, int64_t time) const {
  if (miles <= 0 || time <= 0) return 0;
  // At factor 1, 2.5 miles in 45,000 units give 200 mph.
  const double speed = miles / double(time) * kMillisecondsPerHour * time_factor_;
  return metric_ ? speed * kKilometresPerMile : speed;
}

double TimeCardUnits::LapSpeed(int64_t lapTime) const { return Speed(track_length_, lapTime); }

std::optional<double> TimeCardUnits::SectionValue(int64_t time, double miles, bool asSpeed) const {
  // The bound lies one unit below the hour: at factor 1, 3,599,998 is the longest time that still
  // gives a value.
  if (time <= 0 || time >= int64_t(kMillisecondsPerHour) * time_factor_ - 1) return std::nullopt;
  if (asSpeed && miles > 0) return Speed(miles, time);
  return Seconds(time);
}

double TimeCardUnits::Fuel(double gallons) const { return metric_ ? gallons * kLitresPerGallon : gallons; }

TimeCardWeather TimeCardUnits::Weather(double trackTemp, double ambientTemp, double humidity, double pressure,
                                       double windSpeed) const {
  TimeCardWeather weather;
  weather.Humidity = static_cast<int32_t>(Round(HumidityPercent(humidity)));
  if (metric_) {
    weather.Track = Celsius(trackTemp);
    weather.Ambient = Celsius(ambientTemp);
    weather.Pressure = pressure * kHectopascalsPerInchOfMercury;
    weather.WindSpeed = windSpeed * kKilometresPerMile;
  } else {
    weather.Track = static_cast<int32_t>(Round(trackTemp));
    weather.Ambient = static_cast<int32_t>(Round(ambientTemp));
    weather.Pressure = pressure;
    weather.WindSpeed = windSpeed;
  }
  return weather;
}

}  // namespace tarvik
