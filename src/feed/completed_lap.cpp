// The completed-lap message "$C": the car update that every message with car fields makes, and the
// handler that runs the steps in order.
#include <QLatin1String>

#include "common/rounding.h"
#include "feed/completed_lap_steps.h"
#include "feed/feed_cars.h"
#include "feed/feed_session_code.h"
#include "feed/kastrow.h"
#include "feed/shared_feed_text.h"
#include "model/deleted_pit_stops.h"
#include "model/lap_speed.h"
#include "model/model_globals.h"
#include "model/struck_laps.h"
#include "model/track_registry.h"
#include "platform/database.h"

namespace tarvik {
namespace {

// A lap key no feed field can equal (feed text is Latin-1): a car whose lap could not be stored gets
// it, so that the same lap sent again counts as new.
const QString kUnrecordedLapKey(QChar(0xFFFF));

bool IsRace() { return LiveSessionInfo.RunType == QLatin1String("R"); }

// Meaningful only for a valid slot of the running order's leader.
const TCompetitorInfo* RunningOrderLeader() {
  if (LiveRunningOrder.size() <= 1) return nullptr;
  const int32_t slot = LiveRunningOrder[1].Slot;
  return slot >= 0 && slot < Competitors.size() ? &Competitors[slot] : nullptr;
}

bool IsNewLap(const TCompetitorInfo& car, const TCompletedLapMessage& m) {
  return car.Laps < m.Laps || car.LapMessageKey != QString::fromLatin1(m.LapKey) ||
         car.ElapsedTime < m.ElapsedTime || car.LapTime != m.LapTime;
}

// The car's position at the previous lap: from the lap record at the old lap count, else the one
// before it, else its position before this message.
int32_t PreviousRank(const TCompetitorInfo& car, int32_t oldRank) {
  const int32_t laps = car.Laps;
  if (laps >= 0 && laps < car.LapTimes.size() && car.LapTimes[laps].Rank > 0) return car.LapTimes[laps].Rank;
  if (laps > 0 && laps - 1 < car.LapTimes.size() && car.LapTimes[laps - 1].Rank > 0) {
    return car.LapTimes[laps - 1].Rank;
  }
  return oldRank;
}

void UpdateLapsBehindLeader(TCompetitorInfo& car) {
  if (!IsRace()) {
    LiveSessionInfo.LeaderLap = std::max(LiveSessionInfo.LeaderLap, car.CurrentLap);
    car.LapsBLeader = 0;
    return;
  }
  if (car.Rank == 1) {
    LiveSessionInfo.LeaderLap = car.CurrentLap;
    car.LapsBLeader = 0;
    return;
  }
  const TCompetitorInfo* leader = LiveRunningOrder.size() > 1 ? RunningOrderLeader() : nullptr;
  const bool stopped = car.Status != QLatin1String("Active") &&
                       car.Status.compare(QLatin1String("IN PIT"), Qt::CaseInsensitive) != 0;
  const int32_t behind = LiveSessionInfo.LeaderLap - car.CurrentLap;
  if (leader != nullptr && LiveSessionInfo.LeaderLap > 1 &&
      (car.ElapsedTime >= leader->ElapsedTime || stopped)) {
    car.LapsBLeader = std::max(0, behind);
  } else {
    car.LapsBLeader = std::max(0, behind - 1);
  }
}

void UpdateTimesAtLine(TCompetitorInfo& car, const TCompletedLapMessage& m) {
  if (m.Flag == "U") {
    car.ElapsedTime = -1;
    car.TOD = LiveSessionInfo.TODTime;
    car.CurrentLap = 0;
    return;
  }
  const int32_t factor = FeedTimeFactor();
  car.ElapsedTime = m.ElapsedTime;
  car.TOD = car.ElapsedTime + LiveSessionInfo.StartTime + Round(LiveSessionInfo.RedTime * factor * 1000);
  car.CurrentLap = car.Laps + 1;
  UpdateLapsBehindLeader(car);
  car.TimeBLeaderValue = m.TimeBLeader;
  car.TimeBPrecValue = m.TimeBPrec;
}

// A feed "Active" leaves the statuses the program set itself; "Unknown" never replaces a status.
void UpdateStatus(TCompetitorInfo& car, const QByteArray& status) {
  if (status == "Unknown") return;
  if (status == "Active" &&
      (car.Status == QLatin1String("(Active)") || car.Status == QLatin1String("Off-Track") ||
       car.Status.compare(QLatin1String("IN PIT"), Qt::CaseInsensitive) == 0)) {
    return;
  }
  car.Status = QString::fromLatin1(status);
}

// Returns the lap status as the lap counts it ("P" for a lap slower than the longest on-track lap).
QByteArray UpdatePitStops(TCompetitorInfo& car, const TCompletedLapMessage& m) {
  QByteArray lapStatus = m.LapStatus;
  if (m.PitStops) {
    car.PitStops = PitStopsLessDeleted(car, *m.PitStops);
    return lapStatus;
  }
  if (TrackData.Sections < 3 && car.Laps > 0 && car.LapTime > MaxTrackTime && car.LastPitLap != car.Laps) {
    car.PitStops += 1;
    car.LastPitLap = car.Laps;
  }
  if (car.Laps > 0 && car.LastPitLap == car.Laps) lapStatus = "P";
  return lapStatus;
}

void AppendFeedPitStop(TCompetitorInfo& car, const TCompletedLapMessage& m) {
  // A stop the engineer deleted stays deleted: the car keeps the last pit lap of the stops it has.
  if (!m.LastPitLap || IsDeletedPitStop(car, *m.LastPitLap)) return;
  car.LastPitLap = *m.LastPitLap;
  if (car.PitStops <= 0) return;
  if (!car.PitStopTimes.isEmpty() && car.PitStopTimes.last().SectionIndex >= car.LastPitLap) return;
  TSectionTimes stop;
  stop.SectionIndex = static_cast<int32_t>(car.LastPitLap);
  stop.TOD = m.ElapsedTime;
  stop.Status = car.Status;
  stop.TrackStatus = LiveSessionInfo.TrackStatus;
  stop.GapOnTrack = car.GapOnTrack;
  stop.PriorCar = car.PriorCar;
  car.PitStopTimes.append(stop);
}

void UpdateStartPosition(TCompetitorInfo& car, int32_t start) {
  car.StartPosition = start;
  if (car.BestPosition == 0 || car.BestPosition > start) car.BestPosition = start;
  if (car.WorstPosition == 0 || car.WorstPosition < start) car.WorstPosition = start;
}

}  // namespace

TCompetitorInfo& CompletedLapStep::Car() const { return Competitors[Slot]; }

int32_t FeedTimeFactor() { return std::max(1, LiveSessionInfo.TimeFactor); }

void UpdateCarFromLap(CompletedLapStep& step) {
  const TCompletedLapMessage& m = step.Message;
  TCompetitorInfo& car = step.Car();
  car.Number = SharedFeedText(m.Number);
  step.OldRank = car.Rank;
  const bool keepsQualifyingPosition =
      TrackData.Oval && LiveSessionInfo.RunType == QLatin1String("Q") && !car.QStatus.isEmpty();
  if (!keepsQualifyingPosition) car.Rank = m.Position;
  if (car.QRank == 0 || car.QStatus.isEmpty()) car.QRank = m.Position;

  step.NewLap = IsNewLap(car, m);
  if (step.NewLap) car.PrevRank = PreviousRank(car, step.OldRank);
  const int32_t heldLap = car.FastLap;
  const int64_t heldTime = car.FastTime;
  car.Laps = m.Laps;
  car.LapTime = m.LapTime;
  car.FastTime = m.FastTime;
  car.FastLap = m.FastLap;

  car.LastSpeed = LapSpeed(car.LapTime);
  if (const TCompetitorInfo* leader = RunningOrderLeader()) {
    car.Pace = car.LastSpeed > 0 ? car.LastSpeed - leader->LastSpeed : 0;
  }
  car.BestSpeed = LapSpeed(car.FastTime);

  UpdateTimesAtLine(car, m);
  if (m.OverallRank) car.OverallRank = *m.OverallRank;
  if (m.OverallBestTime) car.OverallBestTime = *m.OverallBestTime;
  step.BestReplaced = KeepStruckLapOutOfBest(car, heldLap, heldTime);
  UpdateStatus(car, m.Status);
  step.LapStatus = UpdatePitStops(car, m);
  if (!step.LapStatus.isEmpty()) car.LapStatus = QString::fromLatin1(step.LapStatus);
  AppendFeedPitStop(car, m);
  if (m.StartPosition) UpdateStartPosition(car, *m.StartPosition);
  car.LapsLed = m.LapsLed;
  if (!m.Driver.isEmpty()) car.Driver = SharedFeedText(m.Driver);
  if (m.PushToPass) car.PushToPass = *m.PushToPass == kNoFeedValue ? 0 : *m.PushToPass;
  if (car.Status == QLatin1String("IN PIT")) {
    car.Telemetry.SectionIndex = FindSection(PitLane);
    car.Telemetry.TimeLineIndex = std::max(0, PitInLineIndex);
  }
}

int32_t TKastrow::ProcessCompletedLap(const QByteArray& message) {
  // The series' overall, qualifying and heartbeat messages keep the overall order while they are on.
  const bool readsOverallRank = !IsOn(swOverall) && !IsOn(swQualifying) && !IsOn(swSeriesHeartbeat);
  const std::optional<TCompletedLapMessage> read = ReadCompletedLapMessage(message, readsOverallRank);
  if (!read) return pmNoMessage;
  if (!read->HasCarFields) return read->Action == "U" ? pmStandings : pmNoMessage;
  const TCompletedLapMessage& m = *read;
  const int32_t slot = FindOrAddFeedCar(*this, QString::fromLatin1(m.Number), -1, true, m.TransponderID);
  if (slot < 0) return pmNoMessage;
  CompletedLapStep step{*this, m, RowSessionCode(m.SessionCode), slot};
  const QString oldKey = step.Car().LapMessageKey;
  UpdateCarFromLap(step);
  // Until the lap is recorded the car holds a key no message carries, so a lap whose storing fails stays
  // new for the same message sent again; once its SessionLog row is posted (WriteLapRows) it is a repeat.
  step.Car().LapMessageKey = kUnrecordedLapKey;
  try {
    if (step.NewLap) {
      StoreLapRecord(step);
      UpdateBestLaps(step);
    } else if (!IsRace() || step.Car().Status != QLatin1String("Active")) {
      RefreshRepeatedGaps(step);
    }
    PlaceCarInOrders(step);
    const bool rowsWritten = !UpdateDatabase || WriteLapRows(step);
    step.RecordLapKey();
    if (!rowsWritten) return CarChangedResult(slot);
    MarkOverdueCar(step);
  } catch (const std::exception&) {
    if (!step.NewLap) step.Car().LapMessageKey = oldKey;
    ++ErrorCount;
    return pmNoMessage;
  }
  return CarChangedResult(slot);
}

}  // namespace tarvik
