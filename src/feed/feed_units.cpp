/*
 * Two readers of decimal text: one drops infinite and NaN values, the other passes them on.
 */
#include "feed/feed_units.h"

#include <QLocale>
#include <QString>

#include "platform/number_conversion.h"

namespace tarvik {

std::optional<double> ReadFeedFraction(const QByteArray& text) {
  const std::optional<double> value = TryStrToFloat(QString::fromLatin1(text));
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<double> ReadFeedNumber(const QByteArray& text) {
  bool ok = false;
  const double value = QLocale::c().toDouble(QString::fromLatin1(text), &ok);
  if (ok || std::isinf(value)) return value;
  return std::nullopt;
}

}  // namespace tarvik
