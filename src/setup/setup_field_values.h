#pragma once
// Values typed into the settings dialog that need more than a number conversion.
#include <QString>
#include <optional>

namespace tarvik {

// The F3 lap times' averaging: "25%" (or " 12.5 % ") is a share of the laps, anything else a lap count.
struct LapsToAverageChoice {
  std::optional<double> fraction;  // set for a share; the count then stays
  std::optional<int> laps;         // set for a count; the share becomes 0
};
// None when the text is empty or not a number.
std::optional<LapsToAverageChoice> ReadLapsToAverage(const QString& text);

// "Rows to Group": none for an empty text, "0" or what is not a whole number (the setting stays); a
// number below 1 gives 1.
std::optional<int> ReadRowsToShade(const QString& text);

}  // namespace tarvik
