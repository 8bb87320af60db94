#include "common/text_tokens.h"

#include <limits>

#include "platform/number_conversion.h"

namespace tarvik {
namespace {

// One body for wide and single-byte text, on views: the field is a view into text and text moves
// past it, so nothing is copied. Owned is the string type that holds a quoted field's delimiter.
template <typename Owned, typename View>
View TakeTokenInPlace(View delimiter, View& text) {
  Owned quotedDelimiter;
  if (!text.isEmpty() && text.front() == '"') {
    quotedDelimiter = Owned(1, '"');
    quotedDelimiter.append(delimiter);
    delimiter = quotedDelimiter;
    text = text.sliced(1);
  }
  const qsizetype at = delimiter.isEmpty() ? -1 : text.indexOf(delimiter);
  if (at >= 0) {
    const View token = text.first(at);
    text = text.sliced(at + delimiter.size());
    return token;
  }
  View token = text;
  text = View();
  // An unterminated last field: drop its closing quote.
  if (delimiter.size() > 1 && delimiter.front() == '"' && !token.isEmpty() && token.back() == '"')
    token.chop(1);
  return token;
}

QString Owning(QStringView text) { return text.toString(); }
QByteArray Owning(QByteArrayView text) { return text.toByteArray(); }

// The owning form: text keeps what follows the field, and becomes null once a last field (one without
// a delimiter after it) used it up, so that a field past the end reads as a null text.
template <typename Owned, typename View>
Owned TakeToken(const Owned& delimiter, Owned& text) {
  View rest(text);
  const Owned token = Owning(TakeTokenInPlace<Owned, View>(View(delimiter), rest));
  if (rest.isNull())
    text.clear();
  else
    text.remove(0, text.size() - rest.size());
  return token;
}

// Repetitions of fill needed to cover count characters, never more than limit.
qsizetype RepetitionsFor(qsizetype count, qsizetype fill_size, qsizetype limit) {
  return std::min(limit, (count + fill_size - 1) / fill_size);
}

}  // namespace

QString NextToken(const QString& delimiter, QString& text) {
  return TakeToken<QString, QStringView>(delimiter, text);
}

QByteArray NextTokenAnsi(const QByteArray& delimiter, QByteArray& text) {
  return TakeToken<QByteArray, QByteArrayView>(delimiter, text);
}

QByteArrayView NextTokenInPlace(QByteArrayView delimiter, QByteArrayView& text) {
  return TakeTokenInPlace<QByteArray>(delimiter, text);
}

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
