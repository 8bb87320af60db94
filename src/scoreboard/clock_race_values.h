#pragma once
// The clock values that follow the race and the team car: laps to go and the end-of-race projection,
// lap counts, most improved, fueling, pit timers and the weather line. Parts of UpdateClock.
#include <QString>

#include "model/competitor_records.h"
#include "scoreboard/clock_display.h"

namespace tarvik {

// The leader in the view (element 1 of the view running order), or none.
const TCompetitorInfo* ViewLeader();

void LapsToGo(const ClockOptions& options, ClockFace& face);
void TeamLapsToGo(const ClockOptions& options, ClockFace& face);
QString CurrentTotalLapsText();
QString TeamCurrentTotalLapsText();
void MostImproved(ClockFace& face);
void Fueling(ClockFace& face);
void PitTimer(ClockFace& face);
// "Leave Pit Box Timer for Car #n, Pit Time:..., Box To Out:..." of the targets.
QString PitLaunchCaption(const ClockTargets& targets);
void PitLaunchTimer(const ClockTargets& targets, const ClockOptions& options, ClockFace& face);
// The weather line; the text shown when a value cannot be formatted.
QString WeatherText(const QString& shown);

}  // namespace tarvik
