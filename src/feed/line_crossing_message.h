#pragma once
// The line crossing message "$L", read before the handler changes anything.
#include <QByteArray>
#include <cstdint>
#include <optional>

namespace tarvik {

struct TLineCrossingMessage {
  QByteArray SessionCode;            // field 4 as it came
  QByteArray Number;                 // field 5
  int32_t TransponderID = -1;        // field 6; -1 when it is no number
  bool TransponderMinusOne = false;  // field 6 is the text "-1"
  bool AbsoluteTime = false;         // field 9 counts microseconds since 1970 (field 6 "-1" or 9+ digits)
  QByteArray TimeLine;               // field 7
  QByteArray Source;                 // field 8
  int64_t Time = 0;                  // field 9: elapsed time units, or microseconds in the absolute form
  QByteArray TrackStatus;            // field 10
  QByteArray CrossingStatus;         // field 11; "P" for a line whose name holds "P", else "T", when empty
};

// Reads a "$L" message. A relative time that is no number reads as 0; an absolute time that is no
// number (or beyond 16 hexadecimal digits) gives nothing.
std::optional<TLineCrossingMessage> ReadLineCrossingMessage(const QByteArray& message);

}  // namespace tarvik
