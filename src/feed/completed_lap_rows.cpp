// The end of the completed-lap message: gap figures of a repeated message, the car's place in the
// fast-lap and running orders, the team car and in/out-lap copies, the Session and SessionLog rows,
// the lap event and the overdue mark.
#include "feed/completed_lap_steps.h"
#include "feed/feed_orders.h"
#include "feed/kastrow.h"
#include "feed/team_car.h"
#include "model/class_positions.h"
#include "model/columns_of.h"
#include "model/gap_text.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/standings.h"
#include "model/struck_laps.h"
#include "platform/date_time.h"

namespace tarvik {
namespace {

constexpr int32_t kLongestUsableSection = 36000000;

bool IsLapsBehind(int32_t laps) { return laps >= 1 && laps < kNoFeedValue; }

// Lengthens an order so that it has index `position`; new places hold no car.
void EnsurePlace(TArrayOfScoreboard& order, int32_t position) {
  while (order.size() < position + 1) order.append(TScoreboard{-1, 0});
}

// The lap, when its section entry `index` holds a usable time.
const TLapTimes* LapWithUsableSection(const CompletedLapStep& step, int32_t index) {
  if (index < 0 || !step.HasLap()) return nullptr;
  const TLapTimes& lap = std::as_const(step.Car().LapTimes)[step.L()];
  if (index >= lap.Sections.size()) return nullptr;
  const int32_t time = lap.Sections[index].SectionTime;
  return time > 0 && time < kLongestUsableSection ? &lap : nullptr;
}

// The columns the Session row and the SessionLog row share, in the order BindCommonColumns binds them.
QStringList CommonColumnNames() {
  return {"SessionCode",    "Number",      "TransponderID", "Rank",       "Class",         "Laps",
          "ElapsedTime",    "TOD",         "LapTime",       "LapStatus",  "FastTime",      "FastLap",
          "TimeBLeader",    "LapsBLeader", "TimeBPrec",     "LapsBPrec",  "OverallRank",   "OverallBestTime",
          "Status",         "TrackStatus", "PitStops",      "LastPitLap", "StartPosition", "LapsLed",
          "GreenFlagStops", "PushToPass",  "TireType",      "TimeStamp"};
}

void BindCommonColumns(CapturedRow& row, const CompletedLapStep& step) {
  const TCompletedLapMessage& m = step.Message;
  const TCompetitorInfo& car = step.Car();
  row.Text(step.SessionCode).Text(QString::fromLatin1(m.Number)).Int(m.TransponderID).Int(car.Rank);
  row.Text(car.Class).Int(car.Laps).Int(car.ElapsedTime);
  row.Int(car.ElapsedTime + LiveSessionInfo.StartTime + LiveSessionInfo.ElapsedOffset);
  row.Int(car.LapTime).Text(car.LapStatus).Int(car.FastTime).Int(car.FastLap);
  row.Int(m.TimeBLeader).Int(m.LapsBLeader).Int(m.TimeBPrec).Int(m.LapsBPrec);
  row.Int(car.OverallRank).Int(car.OverallBestTime).Text(QString::fromLatin1(m.Status)).Text(car.TrackStatus);
  row.Int(car.PitStops).Int(car.LastPitLap).Int(car.StartPosition).Int(car.LapsLed);
  row.Int(car.GreenFlagStops).Int(car.PushToPass).Text(car.TireType).Real(Now());
}

// The lap's leader lap comes before these in both rows (and the push-to-pass change in the SessionLog
// row).
QStringList WeatherColumnNames() {
  return {"TrackTemp",     "AmbTemp",   "Humidity", "Pressure", "WindSpeed",
          "WindDirection", "WindChill", "DewPoint", "HeatIndex"};
}

void BindWeatherColumns(CapturedRow& row, const TLapTimes& lap) {
  row.Real(lap.TrackTemp).Real(lap.AmbTemp).Real(lap.Humidity).Real(lap.Pressure).Real(lap.WindSpeed);
  row.Text(lap.WindDirection).Real(lap.WindChill).Real(lap.DewPoint).Real(lap.HeatIndex);
}

const QString& SessionName() {
  static const QString name = QStringLiteral("Session");
  return name;
}

const QString& SessionLogName() {
  static const QString name = QStringLiteral("SessionLog");
  return name;
}

// A car's Session row is found by its number and transponder (WriteSessionRow), which its update
// keeps. The session code is written again: a row found under the live session code takes the
// message's.
const QStringList& SessionRowKey() {
  static const QStringList key{"Number", "TransponderID"};
  return key;
}

// The Session row's columns: the shared ones, and the lap's leader lap and weather when the car has
// the lap.

const ColumnsOf& SessionColumns(bool withLap) {
  static const ColumnsOf common(SessionName(), CommonColumnNames(), SessionRowKey());
  static const ColumnsOf lap(
      SessionName(), CommonColumnNames() + QStringList{"LeaderLap"} + WeatherColumnNames(), SessionRowKey());
  return withLap ? lap : common;
}

void BindSessionRow(CapturedRow& row, const CompletedLapStep& step) {
  BindCommonColumns(row, step);
  if (!step.HasLap()) return;
  const TLapTimes& lap = std::as_const(step.Car().LapTimes)[step.L()];
  row.Int(lap.LeaderLap);
  BindWeatherColumns(row, lap);
}

// The id of the first row (in row order) whose `keyColumns` hold the values of `key`, or nothing.
std::optional<int64_t> FindRow(const ColumnsOf& keyColumns, const CapturedRow& key) {
  Statement find = keyColumns.FirstRow(SessionDatabase);
  ColumnBinder binder(keyColumns, find);
  key.BindTo(binder);
  if (!find.Step()) return std::nullopt;
  return find.ColumnInt64(0);
}

// Writes `row` over the row found by `key`, or inserts it when there is none.
void WriteOverFoundRow(const ColumnsOf& columns, const ColumnsOf& keyColumns, const CapturedRow& key,
                       const CapturedRow& row) {
  const std::optional<int64_t> rowId = FindRow(keyColumns, key);
  Statement write = rowId ? columns.Update(SessionDatabase) : columns.Insert(SessionDatabase);
  ColumnBinder binder(columns, write);
  row.BindTo(binder);
  if (rowId) write.BindInt64(binder.Next(), *rowId);
  write.Execute();
}

// A lap row that cannot be written counts as a decoding error; the model keeps the lap.
std::function<void()> CountLostRow(const CompletedLapStep& step) {
  return [&decoder = step.Decoder] { ++decoder.ErrorCount; };
}

// The car's Session row of the session is found by session code, number and transponder.
void WriteSessionRow(const CompletedLapStep& step) {
  static const ColumnsOf keyColumns(SessionName(), {"SessionCode", "Number", "TransponderID"});
  const ColumnsOf& columns = SessionColumns(step.HasLap());
  CapturedRow key;
  key.Text(LiveSessionInfo.SessionCode)
      .Text(QString::fromLatin1(step.Message.Number))
      .Int(step.Message.TransponderID);
  CapturedRow row;
  BindSessionRow(row, step);
  SessionDatabase.Defer([&columns, key = std::move(key),
                         row = std::move(row)] { WriteOverFoundRow(columns, keyColumns, key, row); },
                        CountLostRow(step));
}

// The SessionLog row's columns: the shared ones and the car's gap columns, then the lap's class
// position, leader lap, push-to-pass change (from the lap before) and weather when the car has the lap.
QStringList SessionLogCarColumnNames() {
  return CommonColumnNames() +
         QStringList{"Driver", "GapOnTrack", "PriorCar", "MinimumGap", "MinGapOnStraights"};
}

// A car's lap has one SessionLog row: a lap the server sends again (after a restart of its feed, or of
// this program) is written over the row of the same session code, car, transponder and lap.
const QStringList& SessionLogRowKey() {
  static const QStringList key{"SessionCode", "Number", "TransponderID", "Laps"};
  return key;
}

const ColumnsOf& SessionLogColumns(bool withLap, bool withLapBefore) {
  static const ColumnsOf common(SessionLogName(), SessionLogCarColumnNames(), SessionLogRowKey());
  static const ColumnsOf lap(
      SessionLogName(),
      SessionLogCarColumnNames() + QStringList{"ClassRank", "LeaderLap"} + WeatherColumnNames(),
      SessionLogRowKey());
  static const ColumnsOf lapAfterLap(
      SessionLogName(),
      SessionLogCarColumnNames() + QStringList{"ClassRank", "LeaderLap", "DP2P"} + WeatherColumnNames(),
      SessionLogRowKey());
  if (!withLap) return common;
  return withLapBefore ? lapAfterLap : lap;
}

void WriteSessionLogRow(const CompletedLapStep& step) {
  const TCompetitorInfo& car = step.Car();
  const ColumnsOf& columns = SessionLogColumns(step.HasLap(), step.HasLap() && step.L() > 0);
  CapturedRow row;
  BindCommonColumns(row, step);
  row.Text(car.Driver).Int(car.GapOnTrack).Text(car.PriorCar).Int(car.MinimumGap).Int(car.MinGapOnStraights);
  if (step.HasLap()) {
    const TLapTimes& lap = std::as_const(car.LapTimes)[step.L()];
    row.Int(lap.ClassPosition).Int(lap.LeaderLap);
    if (step.L() > 0) row.Int(car.LapTimes.at(step.L() - 1).PushToPass - lap.PushToPass);
    BindWeatherColumns(row, lap);
  }
  static const ColumnsOf keyColumns(SessionLogName(), SessionLogRowKey());
  CapturedRow key;
  key.Text(step.SessionCode).Text(QString::fromLatin1(step.Message.Number)).Int(step.Message.TransponderID);
  key.Int(car.Laps);
  SessionDatabase.Defer([&columns, key = std::move(key),
                         row = std::move(row)] { WriteOverFoundRow(columns, keyColumns, key, row); },
                        CountLostRow(step));
}

}  // namespace

void RefreshRepeatedGaps(const CompletedLapStep& step) {
  const TCompletedLapMessage& m = step.Message;
  TCompetitorInfo& car = step.Car();
  const int32_t digits = std::min(ResultsDigits, LiveSessionInfo.TimeDigits);
  if (IsLapsBehind(m.LapsBLeader)) {
    car.LapsBLeader = m.LapsBLeader;
  } else {
    car.TimeBLeaderValue = m.TimeBLeaderText == "0" ? 0 : m.TimeBLeader;
  }
  car.TimeBLeader = GapText(m.LapsBLeader, m.TimeBLeaderText == "0", m.TimeBLeader, 6, digits);
  if (IsLapsBehind(m.LapsBPrec)) {
    car.LapsBPrec = m.LapsBPrec;
    car.TimeBPrecValue = m.TimeBPrec;
  } else {
    car.TimeBPrecValue = m.TimeBPrecText == "0" ? 0 : m.TimeBPrec;
  }
  car.TimeBPrec = GapText(m.LapsBPrec, m.TimeBPrecText == "0", m.TimeBPrec, 7, digits);
}

void PlaceCarInOrders(const CompletedLapStep& step) {
  const TCompletedLapMessage& m = step.Message;
  TCompetitorInfo& car = step.Car();
  const int32_t overallRank = car.OverallRank;
  bool runningOrderBuilt = false;
  if (FastLapRanksFromTimes) {
    // The feed ranks by best laps that count a lap the user struck: the orders are built from the times.
    runningOrderBuilt = PlaceCarsByBestLapTimes();
  } else if (m.OverallRank && overallRank >= 0 && overallRank <= kMaxPosition) {
    EnsurePlace(FastLapOrder, overallRank);
    FastLapOrder[overallRank].Slot = step.Slot;
  }
  if (!runningOrderBuilt && car.Rank >= 0 && car.Rank <= kMaxPosition) {
    EnsurePlace(LiveRunningOrder, car.Rank);
    if (car.Rank >= 1) TakeRunningOrderPlace(step.Slot, car.Rank).Value = car.Laps;
  }
  UpdateClassLeaders(LiveRunningOrder, Competitors);
  RefreshTeamCarCopy(car);
  if (const TLapTimes* lap = LapWithUsableSection(step, TrackData.InLapIndex)) car.LastLapL4 = *lap;
  if (const TLapTimes* lap = LapWithUsableSection(step, TrackData.OutLapIndex)) car.LastLapL3 = *lap;
}

bool WriteLapRows(const CompletedLapStep& step) {
  if (!SessionTable.IsOpen() || step.Car().Class.isEmpty()) return false;
  WriteSessionRow(step);
  if (!step.NewLap) return true;
  if (!SessionLogTable.IsOpen()) return false;
  WriteSessionLogRow(step);
  step.RecordLapKey();
  TCompetitorInfo& car = step.Car();
  // A lap the user struck, sent again, keeps its mark in its row too.
  if (step.HasLap() && IsStruckLap(std::as_const(car.LapTimes)[step.L()])) StoreLapStatus(car, step.L());
  car.MinimumGap = car.GapOnTrack;
  car.MinGapOnStraights = car.GapOnTrack;
  if (step.Decoder.OnLapCompleted) step.Decoder.OnLapCompleted(car, car.Laps);
  return true;
}

void MarkOverdueCar(const CompletedLapStep& step) {
  TCompetitorInfo& car = step.Car();
  if (!HideInactive || car.Status != QLatin1String("Active") || car.LapTime <= 0) return;
  const double since = LiveSessionInfo.ElapsedTime * 1000.0 * FeedTimeFactor() - car.ElapsedTime;
  const bool fewLines = TrackData.TimeLines.size() < 3;
  const bool overdue =
      since > 3.0 * car.LapTime ||
      (fewLines && (since > 1.5 * car.LapTime || (car.FastTime > 0 && since > 1.5 * car.FastTime)));
  if (overdue && car.LastPitLap < car.Laps) car.Status = QStringLiteral("(Active)");
}

}  // namespace tarvik
