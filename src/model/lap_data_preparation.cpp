#include "model/lap_data_preparation.h"

#include "common/fixed_format.h"
#include "model/model_globals.h"
#include "model/session_database.h"

namespace tarvik {
namespace {

// A lap takes the flag of the period it ended in.
void StampLapFlag(TLapTimes& lap) {
  const int32_t period = FlagPeriodAfter(lap.ElapsedTime) - 1;
  if (period >= 0) lap.TrackStatus = FlagPeriods.at(period).TrackStatus;
}

// Crossings and section times take the flag of the period after their time.
void StampItemFlag(TInternedText& trackStatus, int64_t elapsed) {
  const int32_t period = FlagPeriodAfter(elapsed);
  if (period < FlagPeriods.size() && FlagPeriods.at(period).TrackStatus != trackStatus) {
    trackStatus = FlagPeriods.at(period).TrackStatus;
  }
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

void StampCrossings(QList<TCrossingInfo>& crossings) {
  for (TCrossingInfo& crossing : crossings) StampItemFlag(crossing.TrackStatus, crossing.ElapsedTime);
}

// The crossing log rows take the first letter of the flag of the period after their time. A database
// failure ends the stamping; the model's stamps stay.
void StampCrossingLogRows() {
  Table& log = LineCrossingLogTable;
  if (!log.IsOpen()) return;
  try {
    for (bool onRow = log.First(); onRow; onRow = log.Next()) {
      const int64_t elapsed = log.Field(QStringLiteral("ElapsedTime")).toLongLong();
      if (elapsed <= 0) continue;
      const int32_t period = FlagPeriodAfter(elapsed);
      if (period >= FlagPeriods.size() || FlagPeriods.at(period).TrackStatus.isEmpty()) continue;
      const QString flag = FlagPeriods.at(period).TrackStatus.left(1);
      if (flag == log.Field(QStringLiteral("TrackStatus")).toString()) continue;
      log.Edit();
      log.SetField(QStringLiteral("TrackStatus"), flag);
      log.Post();
    }
  } catch (const DatabaseError&) {
    try {
      log.Cancel();  // leave no half-edited row behind for the crossing writer
    } catch (const DatabaseError&) {
    }
  }
}

}  // namespace

int32_t FlagPeriodAfter(int64_t elapsed) {
  for (int32_t i = 0; i < FlagPeriods.size(); ++i) {
    if (FlagPeriods.at(i).StartElapsed > elapsed) return i;
  }
  return static_cast<int32_t>(FlagPeriods.size());
}

void PrepareLapData() {
  for (TCompetitorInfo& car : Competitors) {
    for (qsizetype j = 0; j < car.LapTimes.size(); ++j) {
      TLapTimes& lap = car.LapTimes[j];
      StampLapFlag(lap);
      StampCrossings(lap.Crossings.Edit());
      for (TSectionTimes& section : lap.Sections) StampItemFlag(section.TrackStatus, section.ElapsedTime);
      WriteGapTexts(lap, j);
    }
  }
  // The timing lines' lists (LineCrossings) name the laps' crossings, so they take the flags above.
  for (TLapDetails& details : LapDetails) {
    for (TLineCrossings& car : details.LineCrossings) StampCrossings(car.Crossings);
  }
  StampCrossingLogRows();
}

}  // namespace tarvik
