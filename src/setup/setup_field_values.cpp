#include "setup/setup_field_values.h"

#include <algorithm>

#include "platform/number_conversion.h"

namespace tarvik {

std::optional<LapsToAverageChoice> ReadLapsToAverage(const QString& text) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  LapsToAverageChoice choice;
  if (text.contains(u'%')) {
    const std::optional<double> percent =
        TryStrToFloatLocale(QString(text).remove(text.indexOf(u'%'), 1).trimmed());
    if (!percent) return std::nullopt;
    choice.fraction = *percent / 100;
  } else {
    const std::optional<int32_t> laps = TryStrToInt(text.trimmed());
    if (!laps) return std::nullopt;
    choice.laps = *laps;
  }
  return choice;
}

std::optional<int> ReadRowsToShade(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty() || trimmed == u"0") return std::nullopt;
  const std::optional<int32_t> rows = TryStrToInt(trimmed);
  if (!rows) return std::nullopt;
  return std::max(*rows, 1);
}

}  // namespace tarvik
