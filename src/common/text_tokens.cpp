#include "common/text_tokens.h"

#include <limits>

#include "platform/number_conversion.h"

namespace tarvik {
namespace {

// One body for wide and single-byte text: both string types offer the same calls.
template <typename Text>
Text TakeToken(Text delimiter, Text& text) {
  if (!text.isEmpty() && text.front() == '"') {
    delimiter.prepend('"');
    text.remove(0, 1);
  }
  const qsizetype at = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
  Text token;
  if (at >= 0) {
    token = text.left(at);
    text.remove(0, at + delimiter.size());
    return token;
  }
  // An unterminated last field: drop its closing quote.
  if (delimiter.size() > 1 && delimiter.front() == '"' && !text.isEmpty() && text.back() == '"')
    token = text.chopped(1);
  else
    token = text;
  text.clear();
  return token;
}

// Repetitions of fill needed to cover count characters, never more than limit.
qsizetype RepetitionsFor(qsizetype count, qsizetype fill_size, qsizetype limit) {
  return std::min(limit, (count + fill_size - 1) / fill_size);
}

}  // namespace

QString NextToken(const QString& delimiter, QString& text) { return TakeToken(delimiter, text); }

QByteArray NextTokenAnsi(const QByteArray& delimiter, QByteArray& text) { return TakeToken(delimiter, text); }

QString PadLeft(const QString& text, int width, const QString& fill) {
  if (width <= 0) return {};
  const qsizetype missing = width - text.size();
  if (missing <= 0 || fill.isEmpty()) return text.left(width);
  return (fill.repeated(RepetitionsFor(width, fill.size(), missing)) + text).left(width);
}

QString PadRight(const QString& text, int width, const QString& fill) {
  if (width <= 0) return {};
  const qsizetype missing = width - text.size();
  if (missing <= 0 || fill.isEmpty()) return text.left(width);
  return (text + fill.repeated(RepetitionsFor(missing, fill.size(), missing))).left(width);
}

QString IntegerPart(const QString& text) {
  const qsizetype at = text.indexOf(DecimalSeparator());
  return at > 0 ? text.left(at) : text;
}

std::optional<int32_t> TryDecimalDigitsToInt(QStringView text) {
  if (text.isEmpty()) return std::nullopt;
  int64_t value = 0;
  for (QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
    if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

}  // namespace tarvik
