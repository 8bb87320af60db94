// The end of the completed-lap message: gap figures of a repeated message, the car's place in the
// fast-lap and running orders, the team car and in/out-lap copies, the Session and SessionLog rows,
// the lap event and the overdue mark.
#include "feed/completed_lap_steps.h"
#include "feed/kastrow.h"
#include "feed/lap_gap_text.h"
#include "feed/team_car.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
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

// The columns the Session row and the SessionLog row share.
RowValues CommonColumns(const CompletedLapStep& step) {
  const TCompletedLapMessage& m = step.Message;
  const TCompetitorInfo& car = step.Car();
  RowValues row;
  row.Set("SessionCode", step.SessionCode);
  row.Set("Number", QString::fromLatin1(m.Number));
  row.Set("TransponderID", m.TransponderID);
  row.Set("Rank", car.Rank);
  row.Set("Class", car.Class);
  row.Set("Laps", car.Laps);
  row.Set("ElapsedTime", qint64(car.ElapsedTime));
  row.Set("TOD", qint64(car.ElapsedTime + LiveSessionInfo.StartTime + LiveSessionInfo.ElapsedOffset));
  row.Set("LapTime", qint64(car.LapTime));
  row.Set("LapStatus", car.LapStatus);
  row.Set("FastTime", qint64(car.FastTime));
  row.Set("FastLap", car.FastLap);
  row.Set("TimeBLeader", m.TimeBLeader);
  row.Set("LapsBLeader", m.LapsBLeader);
  row.Set("TimeBPrec", m.TimeBPrec);
  row.Set("LapsBPrec", m.LapsBPrec);
  row.Set("OverallRank", car.OverallRank);
  row.Set("OverallBestTime", qint64(car.OverallBestTime));
  row.Set("Status", QString::fromLatin1(m.Status));
  row.Set("TrackStatus", car.TrackStatus);
  row.Set("PitStops", qint64(car.PitStops));
  row.Set("LastPitLap", qint64(car.LastPitLap));
  row.Set("StartPosition", qint64(car.StartPosition));
  row.Set("LapsLed", qint64(car.LapsLed));
  row.Set("GreenFlagStops", car.GreenFlagStops);
  row.Set("PushToPass", car.PushToPass);
  row.Set("TireType", car.TireType);
  row.Set("TimeStamp", Now());
  return row;
}

void AddWeatherColumns(RowValues& row, const TLapTimes& lap) {
  row.Set("TrackTemp", lap.TrackTemp);
  row.Set("AmbTemp", lap.AmbTemp);
  row.Set("Humidity", lap.Humidity);
  row.Set("Pressure", lap.Pressure);
  row.Set("WindSpeed", lap.WindSpeed);
  row.Set("WindDirection", lap.WindDirection);
  row.Set("WindChill", lap.WindChill);
  row.Set("DewPoint", lap.DewPoint);
  row.Set("HeatIndex", lap.HeatIndex);
}

void WriteSessionRow(const CompletedLapStep& step) {
  RowValues row = CommonColumns(step);
  if (step.HasLap()) {
    const TLapTimes& lap = std::as_const(step.Car().LapTimes)[step.L()];
    row.Set("LeaderLap", lap.LeaderLap);
    AddWeatherColumns(row, lap);
  }
  UpsertRow(
      SessionDatabase, QStringLiteral("Session"),
      {QStringLiteral("SessionCode"), QStringLiteral("Number"), QStringLiteral("TransponderID")},
      {LiveSessionInfo.SessionCode, QString::fromLatin1(step.Message.Number), step.Message.TransponderID},
      row.Columns, row.Values);
}

void WriteSessionLogRow(const CompletedLapStep& step) {
  const TCompetitorInfo& car = step.Car();
  RowValues row = CommonColumns(step);
  row.Set("Driver", car.Driver);
  row.Set("GapOnTrack", car.GapOnTrack);
  row.Set("PriorCar", car.PriorCar);
  row.Set("MinimumGap", car.MinimumGap);
  row.Set("MinGapOnStraights", car.MinGapOnStraights);
  if (step.HasLap()) {
    const TLapTimes& lap = std::as_const(car.LapTimes)[step.L()];
    row.Set("LeaderLap", lap.LeaderLap);
    if (step.L() > 0) row.Set("DP2P", car.LapTimes.at(step.L() - 1).PushToPass - lap.PushToPass);
    AddWeatherColumns(row, lap);
  }
  InsertRow(SessionDatabase, QStringLiteral("SessionLog"), row.Columns, row.Values);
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
  car.TimeBLeader = GapText(m.LapsBLeader, m.TimeBLeaderText, m.TimeBLeader, 6, digits);
  if (IsLapsBehind(m.LapsBPrec)) {
    car.LapsBPrec = m.LapsBPrec;
    car.TimeBPrecValue = m.TimeBPrec;
  } else {
    car.TimeBPrecValue = m.TimeBPrecText == "0" ? 0 : m.TimeBPrec;
  }
  car.TimeBPrec = GapText(m.LapsBPrec, m.TimeBPrecText, m.TimeBPrec, 7, digits);
}

void PlaceCarInOrders(const CompletedLapStep& step) {
  const TCompletedLapMessage& m = step.Message;
  TCompetitorInfo& car = step.Car();
  const int32_t overallRank = car.OverallRank;
  if (m.OverallRank && overallRank >= 0 && overallRank <= kMaxPosition) {
    EnsurePlace(FastLapOrder, overallRank);
    FastLapOrder[overallRank].Slot = step.Slot;
  }
  if (car.Rank >= 0 && car.Rank <= kMaxPosition) {
    EnsurePlace(LiveRunningOrder, car.Rank);
    if (car.Rank >= 1) LiveRunningOrder[car.Rank] = TScoreboard{step.Slot, car.Laps};
  }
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
