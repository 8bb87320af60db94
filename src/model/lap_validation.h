#pragma once
// Lap validation under the tow filter: for every car of the view table, its fastest lap driven out of
// the slipstream (NTFTime, NTFLap, NTFLapData), its optimal lap from valid section times, the minimum
// gaps of each lap, and the session-best sections. Also the plain lap-time average and the diagnostic
// text sink.
#include <QString>
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// Recomputes, for every car of ViewCompetitors, the non-tow fastest lap, the optimal lap and each lap's
// MinimumGap and MinGapOnStraights, then SessionBestLap. The feed's best lap (FastTime) is never
// changed here.
void ValidateLaps();

// ValidateLaps one car at a time, so that a long rebuild can let the event loop run between cars:
// made before the first car (the session-best sections start over), Validate for each car of
// ViewCompetitors, then Finish (SessionBestLap's lap time, the non-tow ranks and the ranks of the best lap
// records).
class LapValidationPass {
 public:
  LapValidationPass();
  void Validate(TCompetitorInfo& car);
  void Finish();

 private:
  int32_t oneHour_;
  TLapTimes blankLap_;
};

// The rounded mean of the lap times of at least 1 and below `limit` (0: MaxLapTime), counting only laps
// whose TrackStatus equals a non-empty `flag` and whose LapStatus equals a non-empty `status` (both
// without regard to case); 0 when no lap counts.
int32_t CalcAverageLapTime(const TLapTimesArray& laps, int32_t limit, const QString& flag,
                           const QString& status);

// Accepts a diagnostic text and does nothing with it.
void DebugLog(const QString& text);

}  // namespace tarvik
