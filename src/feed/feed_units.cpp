#include "feed/feed_units.h"

#include <QString>

#include "platform/number_conversion.h"

namespace tarvik {

std::optional<double> ReadLapLength(const QByteArray& text) {
  const std::optional<double> length = TryStrToFloat(QString::fromLatin1(text));
  if (!length || !std::isfinite(*length)) return std::nullopt;
  return length;
}

}  // namespace tarvik
