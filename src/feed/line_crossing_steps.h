#pragma once
// The steps of the line crossing handler after the crossing is matched to a car, a line and a lap.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "feed/line_crossing_message.h"
#include "model/competitor_records.h"

namespace tarvik {

class TKastrow;

struct LineCrossingStep {
  LineCrossingStep(TKastrow& decoder, const TLineCrossingMessage& message)
      : Decoder(decoder), Message(message) {}

  TKastrow& Decoder;
  const TLineCrossingMessage& Message;
  QString Line;         // the timeline's name
  int32_t D = -1;       // timeline index
  int32_t E = -1;       // competitor slot
  int32_t F = 0;        // lap index of the crossing
  int64_t Elapsed = 0;  // elapsed time of the crossing
  int64_t Gap = 0;      // gap on track to the car that crossed before (0 after a later crossing)
  QString PriorCar;     // that car (empty after a later crossing)
  QString LastCar;      // the line's last car before this message, whatever its time
  QByteArray TrackStatus;
  QByteArray CrossingStatus;
  QString SessionCode;  // of the log row
  TCrossingInfo Crossing;
  // The crossing may have a LineCrossingLog row already (see ProcessLineCrossing).
  bool MayBeWritten = false;
  // The car's lap holds this crossing already: the server sent it again, or the session was restored.
  bool Held = false;

  TCompetitorInfo& Car() const;
};

// Makes sure the car's lap list has lap f and that lap's crossing list has slot d.
void EnsureCrossingSlot(TCompetitorInfo& car, int32_t f, int32_t d);
// The car's place in time: lap start, completed lap, next lap, on-track or in-pit, the crossing record.
void AdvanceCarInTime(LineCrossingStep& step);
// The LineCrossingLog row; false when the handler ends here (no log table).
bool WriteCrossingRow(const LineCrossingStep& step);
// A new crossing of a line of known distance moves the car on the track; an older or repeated one
// only finds the lap it belongs to.
void UpdatePositionOrRepeat(LineCrossingStep& step, const QByteArray& message);

}  // namespace tarvik
