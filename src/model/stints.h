#pragma once
// Driver stints: a car's continuous runs with one driver, kept in TCompetitorInfo.Stints (oldest
// first, the last possibly running) and mirrored in the "Stints" table of the session database.
//
// Arguments below zero select the default: "now" for a time is the car's last line time less the
// session start and offset; a lap defaults to the car's CurrentLap, a rank to its Rank, a time of day
// to the session start plus the time, a stint index to the last stint. A stint runs while its EndTime
// is 0 or less. Rows are found by session code, car number and start lap (several sessions can share
// one file); a running row has Status "RUNNING" and null end columns, a completed one "COMPLETED".
// While the "Stints" table is not open only the model changes.
#include <QString>
#include <cstdint>

#include "model/competitor_records.h"
#include "platform/date_time.h"

namespace tarvik {

inline constexpr char kStintRunning[] = "RUNNING";
inline constexpr char kStintCompleted[] = "COMPLETED";

// Starts a stint (completing a running one first); returns its index, or -1 when a lap-0 start finds
// the car already has a stint.
int32_t StartStint(TCompetitorInfo& car, int32_t elapsedTime, int32_t lap, TDateTime tod, int32_t rank);

// Brings a stint (normally the running one) up to date; starts one when the car has none.
void UpdateStint(TCompetitorInfo& car, const QString& driverName, int32_t stintIndex, int32_t startTime,
                 int32_t startLap, int32_t startRank, TDateTime startTOD);

// Completes a stint. In a timed session the end is cut to the session length.
void CompleteStint(TCompetitorInfo& car, int32_t endTime, int32_t endLap, TDateTime endTOD, int32_t endRank,
                   int32_t stintIndex);

// Recomputes the lap statistics of every stint from the car's laps (times in seconds).
void UpdateStintStats(TCompetitorInfo& car);

// The car's new driver takes over: a running stint not yet into its first lap becomes the new
// driver's; otherwise the running stint ends and one starts for the new driver at the current lap.
void ApplyDriverChange(TCompetitorInfo& car);

// Writes every stint of every car to the table (one row per car and start lap); emptyFirst first
// removes the current session's rows. One transaction: a failure leaves the table as it was and is
// raised.
void SaveStints(bool emptyFirst);

// The laps driven in a stint: from its start lap (lap 0, the grid, is no lap driven) to its end lap, or
// for a running stint to the last lap completed before `currentLap`, the lap in progress.
int32_t StintLapsDriven(const TStint& stint, int32_t currentLap);

// "Now" for a car: its last line time less the session's start time and elapsed offset (time units).
int32_t DefaultElapsedTime(const TCompetitorInfo& car);

}  // namespace tarvik
