/*
 * Assembles a feed line in one growing buffer: the typed field methods convert their value and
 * pass it to the byte-array Text, which puts the separator before it.
 */
#include "feed_line.h"

namespace tarvik {

QByteArray FeedHex(int64_t value) {
  // The cast to 32 bits comes first, so -1 gives FFFFFFFF and not sixteen digits.
  const uint64_t bits = value < 0 ? static_cast<uint32_t>(value) : static_cast<uint64_t>(value);
  return QByteArray::number(static_cast<qulonglong>(bits), 16).toUpper();
}

QByteArray FeedText(const QString& text) {
  QByteArray bytes = text.toLatin1();
  for (char& byte : bytes) {
    if (byte == '\r' || byte == '\n' || byte == kFeedSeparator) byte = ' ';
    if (byte == '"') byte = '\'';
  }
  return bytes;
}

FeedLine::FeedLine(char tag) {
  line_.reserve(96);
  line_.append('$').append(tag);
}

// Bytes are appended as they are; only the QString overload cleans its text through FeedText.
FeedLine& FeedLine::Text(const QByteArray& field) {
  line_.append(kFeedSeparator).append(field);
  return *this;
}

FeedLine& FeedLine::Text(const QString& field) { return Text(FeedText(field)); }

FeedLine& FeedLine::Hex(int64_t value) { return Text(FeedHex(value)); }

FeedLine& FeedLine::Decimal(int64_t value) { return Text(QByteArray::number(static_cast<qlonglong>(value))); }

FeedLine& FeedLine::Empty() { return Text(QByteArray()); }

QByteArray FeedLine::Finish() const { return line_ + "\r\n"; }

}  // namespace tarvik
