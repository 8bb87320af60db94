/*
 * Turns the text of one line crossing message into a record. The fields are taken strictly in
 * order, so each read depends on those before it. Which form the time has is settled once the
 * transponder and time texts are both in hand, and a bad absolute time is the one thing that makes
 * the read fail.
 */
#include "feed/line_crossing_message.h"

#include "feed/feed_fields.h"
#include "feed/kastrow.h"

namespace tarvik {
namespace {

// Relative times have at most this many hexadecimal digits; more select the absolute form.
constexpr qsizetype kLongestRelativeTime = 8;
constexpr int kLongestAbsoluteTime = 16;

// Leading zeros do not count toward the limit; a 17th significant digit would push bits out of the
// 64-bit value, so it fails instead. "01F" builds up as 0, 1, 31.
std::optional<int64_t> Hex64(const QByteArray& text) {
  if (text.isEmpty()) return std::nullopt;
  uint64_t value = 0;
  int significant = 0;
  for (char c : text) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    if (significant > 0 || digit > 0) ++significant;
    if (significant > kLongestAbsoluteTime) return std::nullopt;
    value = value << 4 | static_cast<uint64_t>(digit);
  }
  return static_cast<int64_t>(value);
}

}  // namespace

std::optional<TLineCrossingMessage> ReadLineCrossingMessage(const QByteArray& message) {
  FeedFields fields(message);
  fields.Skip(3);
  TLineCrossingMessage crossing;
  crossing.SessionCode = fields.Next();
  crossing.Number = fields.Next();
  const QByteArray transponder = fields.Next();
  crossing.TransponderID = FeedFields(TrimFeedText(transponder)).TryNextHex().value_or(-1);
  crossing.TimeLine = fields.Next();
  crossing.Source = fields.Next();
  const QByteArray time = fields.Next();
  crossing.TrackStatus = fields.Next();
  crossing.CrossingStatus = fields.Next();
  if (crossing.CrossingStatus.isEmpty())
    crossing.CrossingStatus = crossing.TimeLine.contains('P') ? "P" : "T";
  crossing.TransponderMinusOne = transponder == "-1";
  // The length counts characters as sent, leading zeros included: "000000001" has nine and is read
  // as absolute.
  crossing.AbsoluteTime = crossing.TransponderMinusOne || time.size() > kLongestRelativeTime;
  if (crossing.AbsoluteTime) {
    const std::optional<int64_t> microseconds = Hex64(time);
    if (!microseconds) return std::nullopt;
    crossing.Time = *microseconds;
  } else {
    crossing.Time = FeedFields(time).TryNextHex().value_or(0);
  }
  return crossing;
}

}  // namespace tarvik
