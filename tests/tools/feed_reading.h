#pragma once
// Reading feed lines back in the tests: fields split at the broken bar, numbers read by the feed's
// own rule (hexadecimal digits only, at most 8 significant digits for a 32-bit field).
#include <QByteArray>
#include <QList>
#include <cstdint>
#include <optional>

namespace tarvik::test {

// The fields of a line without its CR LF; field 0 is the tag ("$C").
inline QList<QByteArray> Fields(const QByteArray& line) {
  QByteArray body = line;
  if (body.endsWith("\r\n")) body.chop(2);
  return body.split('\xA6');
}

inline std::optional<int64_t> ParseFeedHex(const QByteArray& text, int maxDigits = 8) {
  if (text.isEmpty()) return std::nullopt;
  int64_t value = 0;
  int significant = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    if (value != 0 || digit != 0) ++significant;
    if (significant > maxDigits) return std::nullopt;
    value = value * 16 + digit;
  }
  return value;
}

inline int64_t Hex(const QByteArray& text) { return ParseFeedHex(text, 16).value_or(-1); }

}  // namespace tarvik::test
