#include "model/lap_data_preparation.h"

#include <algorithm>
#include <limits>

#include "model/competitor_registry.h"
#include "common/fixed_format.h"
#include "model/model_globals.h"
#include "model/session_database.h"

namespace tarvik {
namespace {

// The crossing log rows (by id) stamped in one step.
constexpr int kCrossingRowsPerStep = 2000;

// The flag in force at `elapsed`, or null before the first period.
const TFlagInfo* PeriodInForce(int64_t elapsed) {
  const int32_t period = FlagPeriodAfter(elapsed) - 1;
  return period >= 0 ? &FlagPeriods.at(period) : nullptr;
}

template <typename Item>
bool Restamped(const Item& item) {
  const TFlagInfo* period = PeriodInForce(item.ElapsedTime);
  return period != nullptr && period->TrackStatus != item.TrackStatus;
}

// Gives each item the flag in force at its time. A frozen list is thawed only when one of its items
// changes (a long race keeps most of its laps frozen).
template <typename List>
void StampItems(List& items) {
  if (std::none_of(std::as_const(items).begin(), std::as_const(items).end(),
                   Restamped<typename List::value_type>))
    return;
  for (auto& item : items) {
    if (const TFlagInfo* period = PeriodInForce(item.ElapsedTime)) item.TrackStatus = period->TrackStatus;
  }
}

// A lap takes the flag of the period it ended in.
void StampLapFlag(TLapTimes& lap) {
  if (const TFlagInfo* period = PeriodInForce(lap.ElapsedTime)) lap.TrackStatus = period->TrackStatus;
}

bool HasLeader(qsizetype lap) { return lap < LapPositions.size() && LapPositions.at(lap).size() > 1; }

void WriteGapTexts(TLapTimes& lap, qsizetype j) {
  if (lap.Rank == 1) {
    lap.LeaderLap = static_cast<int32_t>(j);
    lap.TimeBLeader.clear();
    lap.TimeBPrec.clear();
    return;
  }
  if (lap.Rank < 0 || j >= LapPositions.size() || LapPositions.at(j).size() < lap.Rank + 1) return;
  qsizetype k = j;
  while (HasLeader(k) && LapPositions.at(k).at(1).ElapsedTime < lap.ElapsedTime) ++k;
  lap.LeaderLap = static_cast<int32_t>(k - 1);
  if (k - 1 > j) {
    lap.TimeBLeader = QString::number(k - j - 1) + u'L';
  } else if (HasLeader(j)) {
    const double seconds = static_cast<double>(lap.ElapsedTime - LapPositions.at(j).at(1).ElapsedTime) /
                           1000.0 / qMax(LiveSessionInfo.TimeFactor, 1);
    lap.TimeBLeader = FormatDecimals(seconds, qBound(0, LiveSessionInfo.TimeDigits, 12));
  }
}

void PrepareCar(TCompetitorInfo& car) {
  for (qsizetype j = 0; j < car.LapTimes.size(); ++j) {
    TLapTimes& lap = car.LapTimes[j];
    StampLapFlag(lap);
    StampItems(lap.Crossings);
    StampItems(lap.Sections);
    WriteGapTexts(lap, j);
  }
}

bool CrossingLogOpen() { return SessionDatabase.IsOpen() && LineCrossingLogTable.IsOpen(); }

}  // namespace

int32_t FlagPeriodAfter(int64_t elapsed) {
  for (int32_t i = 0; i < FlagPeriods.size(); ++i) {
    if (FlagPeriods.at(i).StartElapsed > elapsed) return i;
  }
  return static_cast<int32_t>(FlagPeriods.size());
}

LapDataPreparation::LapDataPreparation() : sessionCode_(LiveSessionInfo.SessionCode) {
  for (const TCompetitorInfo& car : std::as_const(Competitors)) cars_.append(car.Number);
  if (!CrossingLogOpen()) return;
  try {
    lastRow_ =
        SessionDatabase.QueryValue(QStringLiteral("SELECT MAX(IDX) FROM LineCrossingLog")).toLongLong();
  } catch (const DatabaseError&) {
    lastRow_ = 0;  // a log that cannot be read is not stamped
  }
}

bool LapDataPreparation::RunSteps(std::chrono::nanoseconds budget) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  while (stage_ != Stage::kDone) {
    RunStep();
    if (std::chrono::steady_clock::now() >= deadline) break;
  }
  return stage_ == Stage::kDone;
}

void LapDataPreparation::RunStep() {
  switch (stage_) {
    case Stage::kCars:
      if (next_ < cars_.size()) {
        const int32_t slot = FindCompetitor(cars_.at(next_++));
        if (slot >= 0) PrepareCar(Competitors[slot]);
        return;
      }
      next_ = 0;
      stage_ = Stage::kLapDetails;
      return;
    case Stage::kLapDetails:
      // The timing lines' lists (LineCrossings) name the laps' crossings, so they take the flags above.
      if (next_ < LapDetails.size()) {
        for (TLineCrossings& car : LapDetails[next_++].LineCrossings) StampItems(car.Crossings);
        return;
      }
      stage_ = Stage::kCrossingLog;
      return;
    case Stage::kCrossingLog:
      StampCrossingLogRows();
      return;
    case Stage::kDone:
      return;
  }
}

// The next rows of the crossing log that belong to the open session take the first letter of the flag
// in force at their time, one statement per flag period over the rows' ids. A database failure ends
// the stamping; the model's stamps stay.
void LapDataPreparation::StampCrossingLogRows() {
  if (stampedRow_ >= lastRow_ || !CrossingLogOpen()) {
    stage_ = Stage::kDone;
    return;
  }
  const int64_t last = std::min(lastRow_, stampedRow_ + kCrossingRowsPerStep);
  try {
    Statement stamp = SessionDatabase.Prepare(QStringLiteral(
        "UPDATE LineCrossingLog SET TrackStatus = ?1 WHERE IDX > ?2 AND IDX <= ?3 AND SessionCode IS ?4 AND "
        "ElapsedTime > 0 AND ElapsedTime >= ?5 AND ElapsedTime < ?6 AND TrackStatus IS NOT ?1"));
    for (qsizetype i = 0; i < FlagPeriods.size(); ++i) {
      const TFlagInfo& period = FlagPeriods.at(i);
      if (period.TrackStatus.isEmpty()) continue;
      stamp.BindText(1, period.TrackStatus.left(1));
      stamp.BindInt64(2, stampedRow_);
      stamp.BindInt64(3, last);
      stamp.BindText(4, sessionCode_);
      stamp.BindInt64(5, period.StartElapsed);
      stamp.BindInt64(6, i + 1 < FlagPeriods.size() ? FlagPeriods.at(i + 1).StartElapsed
                                                    : std::numeric_limits<int64_t>::max());
      stamp.Execute();
    }
  } catch (const DatabaseError&) {
    stage_ = Stage::kDone;
    return;
  }
  stampedRow_ = last;
}

void PrepareLapData() {
  LapDataPreparation preparation;
  while (!preparation.RunSteps(std::chrono::hours(1))) {
  }
}

}  // namespace tarvik
