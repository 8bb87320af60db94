#pragma once
// The values one car writes into its scoreboard row: every field of the table, computed from the
// view copy. Kept apart from the table so that each rule is tested on a single car.
#include <QVariant>
#include <array>

#include "model/competitor_records.h"
#include "model/session_records.h"
#include "scoreboard/scoreboard_fields.h"

namespace tarvik {

// What a refresh works out once before it writes the cars (the reference lap of the oval speed
// differences and the qualifying leader).
struct ScoreboardRefreshContext {
  TLapTimes SpeedReferenceLap;
  // The qualifying leader's slot, -1 when there is none; without qualifying laps of its own the
  // leader counts as having no qualifying laps and time.
  int32_t QualifyingLeaderSlot = -1;
  bool LeaderHasQualifying = false;
};

// The reference lap and qualifying leader from ViewRunningOrder, FastLapOrder and SessionBestLap.
ScoreboardRefreshContext MakeScoreboardRefreshContext(const TSessionInfo& session);

// One value per field; an invalid QVariant leaves the row's field as it was.
using ScoreboardRowValues = std::array<QVariant, kScoreboardFieldCount>;

ScoreboardRowValues ScoreboardValuesOf(const TCompetitorInfo& car, const TSessionInfo& session,
                                       const ScoreboardRefreshContext& context);

// "Nr": the number right-aligned in three characters, longer numbers cut to their first three.
QString ScoreboardCarNumber(const QString& number);

// Green laps of the car from lap `first` to lap `last`, judged by the lap chart's leader laps when it
// has them, else by the car's own laps.
int32_t CountGreenLaps(const TCompetitorInfo& car, int64_t first, int64_t last);

}  // namespace tarvik
