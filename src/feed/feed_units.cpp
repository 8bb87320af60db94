#include "feed/feed_units.h"

#include <QString>

#include "platform/number_conversion.h"

namespace tarvik {

std::optional<double> ReadFeedFraction(const QByteArray& text) {
  const std::optional<double> value = TryStrToFloat(QString::fromLatin1(text));
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace tarvik
