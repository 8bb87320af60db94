#include "feed/completed_lap_message.h"

#include "feed/feed_fields.h"
#include "feed/feed_limits.h"
#include "feed/kastrow.h"

namespace tarvik {
namespace {

// Elapsed and lap times longer than this many characters read as 0.
constexpr qsizetype kLongestTimeField = 15;

int32_t Hex(const QByteArray& field) { return TKastrow::ParseNumber(field, true); }

std::optional<int32_t> OptionalHex(const QByteArray& field) {
  if (field.isEmpty()) return std::nullopt;
  return Hex(field);
}

// An empty or "0" field leaves its value alone.
std::optional<int32_t> NonZeroHex(const QByteArray& field) {
  if (field.isEmpty() || field == "0") return std::nullopt;
  return Hex(field);
}

QByteArray TimeField(const QByteArray& field) { return field.size() > kLongestTimeField ? "0" : field; }

// A bad transponder never fails the message.
int32_t TransponderOrNone(const QByteArray& field) {
  try {
    return Hex(TrimFeedText(field));
  } catch (const FeedNumberError&) {
    return -1;
  }
}

bool PlacesInOrder(int32_t position) { return position <= kMaxPosition || position == kNoFeedValue; }

bool IsRacingFlag(const QByteArray& flag) {
  return !flag.isEmpty() && QByteArrayLiteral("GRY").contains(flag[0]);
}

}  // namespace

std::optional<TCompletedLapMessage> ReadCompletedLapMessage(const QByteArray& message,
                                                            bool readsOverallRank) {
  FeedFields fields(message);
  QByteArray f[28];
  for (int i = 1; i <= 25; ++i) f[i] = fields.Next();
  TCompletedLapMessage lap;
  lap.Action = f[2];
  lap.LapKey = f[3];
  lap.SessionCode = f[4];
  if (f[25].isEmpty()) return lap;
  f[26] = fields.Next();
  f[27] = fields.Next();
  try {
    lap.Position = Hex(f[5]);
    lap.Number = f[6];
    lap.TransponderID = TransponderOrNone(f[7]);
    lap.Laps = Hex(f[8]);
    lap.ElapsedTime = Hex(TimeField(f[9]));
    lap.LapTime = Hex(TimeField(f[10]));
    lap.LapStatus = f[11];
    lap.FastTime = Hex(f[12]);
    lap.FastLap = Hex(f[13]);
    lap.TimeBLeader = Hex(f[14]);
    lap.TimeBLeaderText = f[14];
    lap.LapsBLeader = Hex(f[15]);
    lap.TimeBPrec = Hex(f[16]);
    lap.TimeBPrecText = f[16];
    lap.LapsBPrec = Hex(f[17]);
    if (readsOverallRank) lap.OverallRank = OptionalHex(f[18]);
    lap.OverallBestTime = OptionalHex(f[19]);
    lap.Status = f[20].isEmpty() ? QByteArray("Active") : f[20];
    lap.Flag = f[21];
    lap.PitStops = NonZeroHex(f[22]);
    if (IsRacingFlag(lap.Flag)) lap.LastPitLap = NonZeroHex(f[23]);
    lap.StartPosition = OptionalHex(f[24]);
    lap.LapsLed = Hex(f[25]);
    lap.Driver = f[26];
    lap.PushToPass = OptionalHex(f[27]);
  } catch (const FeedNumberError&) {
    return std::nullopt;
  }
  if (lap.Laps < 0 || lap.Laps > kMaxLapNumber) return std::nullopt;
  if (!PlacesInOrder(lap.Position) || !PlacesInOrder(lap.OverallRank.value_or(0))) return std::nullopt;
  lap.HasCarFields = true;
  return lap;
}

}  // namespace tarvik
