/*
 * Cuts a message into fields by moving one offset through it. The readers go through NextInPlace,
 * which returns a view into the message, and then copy, convert or drop that view. The trimming
 * and upper-casing helpers work on plain bytes and need no reader.
 */
#include "feed/feed_fields.h"

#include "feed/kastrow.h"

namespace tarvik {

std::optional<QByteArrayView> FeedFields::NextInPlace() {
  if (ended_) return std::nullopt;
  QByteArrayView rest = QByteArrayView(message_).sliced(at_);
  const bool quoted = !rest.isEmpty() && rest.front() == '"';
  if (quoted) {
    rest = rest.sliced(1);
    // Keeps at_ level with rest; otherwise the step past the separator below would fall one byte
    // short.
    ++at_;
  }
  // A field ends at the separator, a quoted one at a quote before it.
  static const QByteArray quotedSeparator = '"' + FeedFieldSeparator();
  const QByteArray& separator = quoted ? quotedSeparator : FeedFieldSeparator();
  // A quoted field with no closing quote before a separator runs to the end of the message,
  // separators included. After a trailing separator ended_ is still false, so one more empty field
  // can be read.
  if (const qsizetype end = rest.indexOf(separator); end >= 0) {
    at_ += end + separator.size();
    return rest.first(end);
  }
  ended_ = true;
  at_ = message_.size();
  // An unterminated last field: drop its closing quote.
  if (quoted && !rest.isEmpty() && rest.back() == '"') return rest.chopped(1);
  return rest;
}

QByteArray FeedFields::Next() {
  const std::optional<QByteArrayView> field = NextInPlace();
  return field ? field->toByteArray() : QByteArray();
}

void FeedFields::Skip(int count) {
  for (int i = 0; i < count; ++i) NextInPlace();
}

QString FeedFields::NextText() {
  const std::optional<QByteArrayView> field = NextInPlace();
  return field ? QString::fromLatin1(*field) : QString();
}

int32_t FeedFields::NextHex() {
  // A missing field becomes an empty view, which ParseNumber refuses by throwing.
  return TKastrow::ParseNumber(NextInPlace().value_or(QByteArrayView()), true);
}

std::optional<int32_t> FeedFields::TryNextHex() {
  try {
    return NextHex();
  } catch (const FeedNumberError&) {
    return std::nullopt;
  }
}

QList<QByteArray> NumberedFields(const QByteArray& message, int count) {
  FeedFields fields(message);
  QList<QByteArray> numbered(count + 1);
  for (int i = 1; i <= count; ++i) numbered[i] = fields.Next();
  return numbered;
}

QByteArrayView TrimFeedView(QByteArrayView text) {
  // Bytes are compared unsigned, since Latin-1 letters above 0x7F could be negative as char and
  // would be trimmed too.
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && static_cast<uint8_t>(text[begin]) <= ' ') ++begin;
  while (end > begin && static_cast<uint8_t>(text[end - 1]) <= ' ') --end;
  return text.sliced(begin, end - begin);
}

QByteArray TrimFeedText(const QByteArray& text) {
  const QByteArrayView trimmed = TrimFeedView(text);
  return trimmed.size() == text.size() ? text : trimmed.toByteArray();
}

QByteArray AsciiUpper(QByteArray text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace tarvik
