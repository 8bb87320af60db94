/*
 * Turns the text of a feed number into a 32-bit integer, or throws FeedNumberError with the text
 * and gives no partial value. ParseNumber chooses between the hexadecimal and the decimal reader,
 * and both refuse empty text and stray characters, trailing blanks included.
 */
#include <limits>

#include "feed/kastrow.h"

namespace tarvik {

FeedNumberError::FeedNumberError(const QByteArray& text)
    : std::runtime_error("'" + text.toStdString() + "' is not a valid integer value") {}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int32_t ParseHex(QByteArrayView text) {
  if (text.isEmpty()) throw FeedNumberError(text.toByteArray());
  uint32_t value = 0;
  int significant = 0;
  for (char c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) throw FeedNumberError(text.toByteArray());
    // Leading zeros do not count towards the eight digits: "000000001F" gives 31, while
    // "100000000" throws before the shift could lose its top digit.
    if (significant > 0 || digit > 0) ++significant;
    if (significant > 8) throw FeedNumberError(text.toByteArray());
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return static_cast<int32_t>(value);  // eight digits with the top bit set read as a negative number
}

int32_t ParseDecimal(QByteArrayView text) {
  qsizetype at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  if (at == text.size()) throw FeedNumberError(text.toByteArray());
  int64_t value = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c < '0' || c > '9') throw FeedNumberError(text.toByteArray());
    value = value * 10 + (c - '0');
    // The limit is one above the largest int32_t so that "-2147483648" can pass. Testing after
    // each digit also keeps value from overflowing on long input.
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) throw FeedNumberError(text.toByteArray());
  }
  if (negative) value = -value;
  // Catches 2147483648 without a minus, which the loop let through.
  if (value > std::numeric_limits<int32_t>::max()) throw FeedNumberError(text.toByteArray());
  return static_cast<int32_t>(value);
}

}  // namespace

int32_t TKastrow::ParseNumber(QByteArrayView text, bool isHex) {
  return isHex ? ParseHex(text) : ParseDecimal(text);
}

bool TKastrow::SeriesNumbersAreHex() const { return SeriesVersion < QByteArrayLiteral("1.5.3"); }

}  // namespace tarvik
