// The qualifying message "$Q" of the series: one car's qualifying state (positions, best, last and
// qualifying lap times, status, gaps, pit stops, names, class, makers, points, its attempt, day and
// qualifying id). It updates the car, files it in the running and qualifying orders and writes the
// car's Session row. The feed sends it in four layouts that place the attempt fields differently.
#include <QLatin1String>

#include "feed/feed_cars.h"
#include "feed/feed_fields.h"
#include "feed/kastrow.h"
#include "feed/maker_codes.h"
#include "feed/qualifying_steps.h"
#include "model/deleted_pit_stops.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "model/struck_laps.h"
#include "platform/date_time.h"

namespace tarvik {
namespace {

constexpr int kFieldCount = 55;
constexpr int kOffTrackField = 42;
constexpr int kNoField = 0;

// Which fields carry the attempt, flag, qualifying id, day and driver index (kNoField: none).
struct QualifyingLayout {
  int Attempt;
  int Flag;
  int Id;
  int Day;
  int DriverIndex;
  bool StatusAsText;
};

// Told apart by fields 46, 51, 52 and 54: short, standard, long and text-status layouts.
QualifyingLayout LayoutOf(const QList<QByteArray>& f) {
  if (f[46].isEmpty()) return {42, 43, 44, 45, kNoField, false};
  const bool hasId = !f[52].isEmpty();
  const bool hasLongTail = !f[54].isEmpty();
  if (hasId && !hasLongTail) return {50, 51, 52, 53, kNoField, false};
  if (hasId && f[51].contains('.')) return {52, 53, 54, 55, 50, false};
  return {kNoField, kNoField, kNoField, 53, 51, true};
}

const QByteArray& FieldOf(const QList<QByteArray>& f, int field) {
  static const QByteArray none;
  return field == kNoField ? none : f[field];
}

int32_t Hex(const QByteArray& text) { return TKastrow::ParseNumber(text, true); }

std::optional<int32_t> TryHex(const QByteArray& text) {
  try {
    return Hex(text);
  } catch (const FeedNumberError&) {
    return std::nullopt;
  }
}

// The car's keys: transponder and qualifying id (both -1 when either is no number) and the day (1
// when it is none). A day above 4 with an id below 4 are the two values exchanged.
struct QualifyingKeys {
  int32_t Transponder = -1;
  int32_t Id = -1;
  int32_t Day = 1;
};

QualifyingKeys KeysOf(const QList<QByteArray>& f, const QualifyingLayout& layout) {
  QualifyingKeys keys;
  const QByteArray& id = FieldOf(f, layout.Id);
  const std::optional<int32_t> transponder = TryHex(f[5]);
  const std::optional<int32_t> idNumber = id.isEmpty() ? std::optional<int32_t>(-1) : TryHex(id);
  if (transponder && idNumber) {
    keys.Transponder = *transponder;
    keys.Id = *idNumber;
  }
  keys.Day = TryHex(FieldOf(f, layout.Day)).value_or(1);
  if (keys.Day > 4 && keys.Id < 4) std::swap(keys.Day, keys.Id);
  return keys;
}

// Pit figures stay as they are when the feed sends exactly "0"; stops the engineer deleted stay
// deleted.
void SetPitFigures(TCompetitorInfo& car, const QByteArray& stops, const QByteArray& lastPitLap) {
  if (stops != "0") car.PitStops = PitStopsLessDeleted(car, Hex(stops));
  if (lastPitLap == "0") return;
  const int64_t lap = Hex(lastPitLap);
  if (!IsDeletedPitStop(car, lap)) car.LastPitLap = lap;
}

void SetIfSet(int32_t& target, const QByteArray& text) {
  if (!text.isEmpty()) target = Hex(text);
}

void IgnoreFailure(int32_t& target, const std::optional<int32_t>& value) {
  if (value) target = *value;
}

void ApplyPositions(TCompetitorInfo& car, const QList<QByteArray>& f) {
  const int32_t rankBefore = car.Rank;
  if (!f[9].isEmpty()) IgnoreFailure(car.QRank, TryHex(f[9]));
  if (car.QRank == 0 && LiveSessionInfo.RunType == QLatin1String("Q") && TrackData.Oval)
    car.QRank = rankBefore;
  if (f[10].isEmpty()) return;
  const int32_t start = Hex(f[10]);
  car.StartPosition = start;
  if (car.BestPosition == 0 || car.BestPosition > start) car.BestPosition = start;
  if (car.WorstPosition == 0 || car.WorstPosition < start) car.WorstPosition = start;
}

void ApplyQualifyingLaps(TCompetitorInfo& car, const QList<QByteArray>& f) {
  SetIfSet(car.QLaps, f[14]);
  TLapTimesArray& laps = QualifyingLapTimes(car);
  for (int lap = 0; lap < kQualifyingLapsKept; ++lap) {
    const QByteArray& time = f[16 + lap];
    if (!time.isEmpty()) laps[lap].LapTime = Hex(time);
  }
  SetIfSet(car.QTime, f[21]);
}

void ApplyTimesAndPits(TCompetitorInfo& car, const QList<QByteArray>& f) {
  car.Rank = Hex(f[8]);
  const int32_t heldLap = car.FastLap;
  const int64_t heldTime = car.FastTime;
  car.FastTime = Hex(f[11]);
  car.FastLap = Hex(f[12]);
  KeepStruckLapOutOfBest(car, heldLap, heldTime);
  car.LapTime = Hex(f[13]);
  car.ElapsedTime = std::max<int64_t>(car.ElapsedTime, Hex(f[15]));
  SetPitFigures(car, f[26], f[27]);
}

void ApplyEntrant(TCompetitorInfo& car, const QList<QByteArray>& f) {
  car.Class = QString::fromLatin1(f[33]);
  const QByteArray maker = TrimFeedText(f[34]);
  car.Make = QString::fromLatin1(maker);
  ApplyMakerCode(maker, car, true);
  car.Rookie = f[35] == "Rookie";
  car.TeamName = QString::fromLatin1(f[36]);
  car.Points = Hex(f[38]);
  ApplyFeedNames(car, f[31], f[32]);
}

void ApplyAttempt(TCompetitorInfo& car, const QList<QByteArray>& f, const QualifyingLayout& layout,
                  const QualifyingKeys& keys) {
  SetIfSet(car.QAttempt, FieldOf(f, layout.Attempt));
  car.QFlag = FieldOf(f, layout.Flag) == "1";
  car.QDay = keys.Day;
  car.QualID = keys.Id;
}

void ApplyPointsAndDriver(const TKastrow& decoder, TCompetitorInfo& car, const QList<QByteArray>& f,
                          const QualifyingLayout& layout) {
  if (!f[47].isEmpty()) IgnoreFailure(car.QExtra, TrySeriesNumber(decoder, f[47]));
  if (!f[38].isEmpty()) IgnoreFailure(car.UnshownPTS, TryHex(f[38]));
  if (!f[37].isEmpty()) IgnoreFailure(car.EntrantPTS, TryHex(f[37]));
  if (!f[40].isEmpty()) IgnoreFailure(car.ChassisPTS, TryHex(f[40]));
  if (!f[41].isEmpty()) IgnoreFailure(car.EnginePTS, TryHex(f[41]));
  const QByteArray& driverIndex = FieldOf(f, layout.DriverIndex);
  if (driverIndex.isEmpty()) return;
  try {
    car.DriverIndex = TKastrow::ParseNumber(driverIndex, false);
  } catch (const FeedNumberError&) {
  }
}

void WriteQualifyingRow(const TCompetitorInfo& car, const QByteArray& number, int32_t transponder,
                        std::optional<int32_t> statusCode) {
  const TLapTimesArray& laps = car.QLapTimes;
  UpsertRow(
      SessionDatabase, QStringLiteral("Session"),
      {QStringLiteral("SessionCode"), QStringLiteral("Number"), QStringLiteral("TransponderID")},
      {LiveSessionInfo.SessionCode, QString::fromLatin1(number), transponder},
      {QStringLiteral("QRank"), QStringLiteral("WUTime"), QStringLiteral("L1Time"), QStringLiteral("L2Time"),
       QStringLiteral("L3Time"), QStringLiteral("L4Time"), QStringLiteral("QTime"), QStringLiteral("QLaps"),
       QStringLiteral("QStatus"), QStringLiteral("TimeStamp")},
      {car.QRank, qint64(laps[0].LapTime), qint64(laps[1].LapTime), qint64(laps[2].LapTime),
       qint64(laps[3].LapTime), qint64(laps[4].LapTime), car.QTime, car.QLaps, statusCode.value_or(-1),
       Now()});
}

}  // namespace

int32_t TKastrow::ProcessQualifying(const QByteArray& message) {
  const QString& runType = LiveSessionInfo.RunType;
  if (!runType.isEmpty() && runType != QLatin1String("Q")) return pmHandled;
  const QList<QByteArray> f = NumberedFields(message, kFieldCount);
  if (f[kOffTrackField].isEmpty()) return pmNoMessage;
  const QualifyingLayout layout = LayoutOf(f);
  const QualifyingKeys keys = KeysOf(f, layout);
  const int32_t slot =
      FindOrAddFeedCar(*this, QString::fromLatin1(TrimFeedText(f[30])), -1, true, keys.Transponder, keys.Id);
  // A message without a car number names no car: nothing changes.
  if (slot < 0) return pmHandled;

  std::optional<int32_t> statusCode;
  try {
    TCompetitorInfo& car = Competitors[slot];
    ApplyPositions(car, f);
    ApplyQualifyingLaps(car, f);
    statusCode = ApplyQualifyingStatus(*this, slot, f[22], layout.StatusAsText);
    ApplyGapTexts(car, f[23], f[24]);
    ApplyTimesAndPits(car, f);
    ApplyEntrant(car, f);
    ApplyAttempt(car, f, layout, keys);
    ApplyPointsAndDriver(*this, car, f, layout);
    ApplyOffTrack(car, f[kOffTrackField]);
    PlaceInQualifyingOrders(slot);
    if (FastLapRanksFromTimes) PlaceCarsByBestLapTimes();
  } catch (const FeedNumberError&) {
    return pmNoMessage;  // what was applied before the bad number stays
  }

  // "Disable DB" keeps the session database untouched.
  if (SessionRowsWanted(SessionTable)) {
    try {
      WriteQualifyingRow(Competitors.at(slot), f[30], keys.Transponder, statusCode);
    } catch (const DatabaseError&) {
      ++ErrorCount;  // the row is lost, the car's update is not
    }
  }
  return CarChangedResult(slot);
}

}  // namespace tarvik
