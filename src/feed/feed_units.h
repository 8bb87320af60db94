#pragma once
// Units of the feed: distances arrive in inches and are kept in miles (sections) or metres (lines).
#include <QByteArray>
#include <cmath>
#include <optional>

namespace tarvik {

constexpr double kInchesPerMile = 63360.0;
constexpr double kMetresPerMile = 1609.344;

// Adds whole laps to a negative distance (giving 0 up to a lap) and takes whole laps off one beyond a
// lap (giving above 0 up to a lap). Works in one step whatever the distance, so a corrupt lap length or
// distance cannot keep it looping. A lap of 0 or less, or not finite, leaves the distance alone.
inline double WrapIntoLap(double distance, double lap) {
  if (!(lap > 0) || !std::isfinite(lap) || !std::isfinite(distance)) return distance;
  if (distance < 0) {
    distance = std::fmod(distance, lap);
    if (distance < 0) distance += lap;
  }
  if (distance > lap) {
    distance = std::fmod(distance, lap);
    if (distance == 0) distance = lap;
  }
  return distance;
}

// A decimal fraction from the feed (readings, speeds, lengths): a finite number with "." as decimal
// mark, whatever the user's locale.
std::optional<double> ReadFeedFraction(const QByteArray& text);
// A number from the feed as written, finite or not ("inf", "nan", and a number beyond a double's range
// as infinite), so that the track's checks refuse it with its reason; nothing when the text is no number.
std::optional<double> ReadFeedNumber(const QByteArray& text);
// A lap length in miles from the feed.
inline std::optional<double> ReadLapLength(const QByteArray& text) { return ReadFeedNumber(text); }

}  // namespace tarvik
