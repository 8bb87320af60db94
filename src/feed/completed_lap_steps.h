#pragma once
// The steps of the completed-lap handler, in the order they run: the car update, then for a new lap
// the lap record and the best laps, then for every message the orders, rows and overdue check.
#include <QString>
#include <cstdint>
#include <utility>

#include "feed/completed_lap_message.h"
#include "model/competitor_records.h"

namespace tarvik {

class TKastrow;

struct CompletedLapStep {
  CompletedLapStep(TKastrow& decoder, const TCompletedLapMessage& message, QString sessionCode, int32_t slot)
      : Decoder(decoder), Message(message), SessionCode(std::move(sessionCode)), Slot(slot) {}

  TKastrow& Decoder;
  const TCompletedLapMessage& Message;
  QString SessionCode;  // of the rows
  int32_t Slot = -1;
  bool NewLap = false;
  int32_t OldRank = 0;
  // Field 11 as the lap counts it: "P" for a pit stop that the handler itself detects.
  QByteArray LapStatus;
  // The feed's best lap named a lap the user struck, and the car keeps its own best (struck_laps.h).
  bool BestReplaced = false;

  TCompetitorInfo& Car() const;
  // The car's completed laps L, the index of its lap record.
  int32_t L() const { return Car().Laps; }
  // The lap record L; only while the lap list holds it.
  bool HasLap() const { return L() >= 0 && L() < Car().LapTimes.size(); }
  TLapTimes& Lap() const { return Car().LapTimes[L()]; }
  // The car holds the message's lap key: the same message sent again is a repeat.
  void RecordLapKey() const { Car().LapMessageKey = QString::fromLatin1(Message.LapKey); }
};

// Time units per millisecond; never 0, so that it can divide.
int32_t FeedTimeFactor();

void UpdateCarFromLap(CompletedLapStep& step);           // fields, position, times, status, pit stops
void StoreLapRecord(const CompletedLapStep& step);       // lap record, gaps and fuel of a new lap
void UpdateBestLaps(const CompletedLapStep& step);       // best laps, lap chart, leader, reference lap
void RefreshRepeatedGaps(const CompletedLapStep& step);  // gap figures of a repeated message
void PlaceCarInOrders(const CompletedLapStep& step);
// Writes the Session row and, for a new lap, the SessionLog row, and calls the lap event. False when
// the handler ends here (no table, no class).
bool WriteLapRows(const CompletedLapStep& step);
void MarkOverdueCar(const CompletedLapStep& step);

}  // namespace tarvik
