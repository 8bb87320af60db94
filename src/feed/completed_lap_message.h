#pragma once
// The completed-lap message "$C", read and checked as a whole before the handler changes anything, so
// a message with a bad field leaves the model as it was and the same lap sent again is still decoded.
#include <QByteArray>
#include <cstdint>
#include <optional>

namespace tarvik {

// Positions and ranks above this size the running order, the fast-lap order and the lap chart; a
// feed position beyond it (other than 65535, "none") rejects the message.
constexpr int32_t kMaxPosition = 999;
// The feed's "no value" for 16-bit counts (positions, laps behind, push-to-pass).
constexpr int32_t kNoFeedValue = 65535;

struct TCompletedLapMessage {
  QByteArray Action;          // field 2
  QByteArray LapKey;          // field 3
  QByteArray SessionCode;     // field 4 as it came
  bool HasCarFields = false;  // field 25 is present; nothing below is set otherwise

  int32_t Position = 0;        // field 5
  QByteArray Number;           // field 6
  int32_t TransponderID = -1;  // field 7; -1 when empty or not hexadecimal
  int32_t Laps = 0;            // field 8
  int32_t ElapsedTime = 0;     // field 9
  int32_t LapTime = 0;         // field 10
  QByteArray LapStatus;        // field 11
  int32_t FastTime = 0;        // field 12
  int32_t FastLap = 0;         // field 13
  int32_t TimeBLeader = 0;     // field 14
  QByteArray TimeBLeaderText;
  int32_t LapsBLeader = 0;  // field 15
  int32_t TimeBPrec = 0;    // field 16
  QByteArray TimeBPrecText;
  int32_t LapsBPrec = 0;                   // field 17
  std::optional<int32_t> OverallRank;      // field 18; read only while the series orders are off
  std::optional<int32_t> OverallBestTime;  // field 19
  QByteArray Status;                       // field 20; "Active" when empty
  QByteArray Flag;                         // field 21
  std::optional<int32_t> PitStops;         // field 22; nothing when empty or "0"
  std::optional<int32_t> LastPitLap;       // field 23; nothing when empty, "0" or the flag not G, R or Y
  std::optional<int32_t> StartPosition;    // field 24
  int32_t LapsLed = 0;                     // field 25
  QByteArray Driver;                       // field 26
  std::optional<int32_t> PushToPass;       // field 27
};

// Reads a "$C" message. Nothing when a field that the handler reads and that must be a number is not
// one, when the lap count is negative or beyond the longest lap list, or when a position or rank would
// size an order beyond kMaxPosition. Field 18 is read only with readsOverallRank (the series' own
// orders are off) and field 23 only under a green, red or yellow flag, so a field the handler leaves
// alone never refuses the message. A message cut off before field 25 reads with HasCarFields false.
std::optional<TCompletedLapMessage> ReadCompletedLapMessage(const QByteArray& message, bool readsOverallRank);

}  // namespace tarvik
