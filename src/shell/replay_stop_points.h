#pragma once
// The replay's stop points: a leader lap, a session elapsed time, a time of day and a track flag. Any
// combination may be armed; a reached stop point pauses the replay (or ends a jump) and disarms
// itself. The text the user types for one ("12", "1:05:00", "TOD=14:05:00", "Y") is read here too.
#include <QString>
#include <cstdint>
#include <optional>

#include "model/session_records.h"

namespace tarvik {

struct ReplayStopPoints {
  int32_t Lap = -1;      // leader lap count; -1 none
  int32_t Elapsed = -1;  // session elapsed seconds; -1 none
  int32_t TOD = -1;      // seconds since midnight; -1 none
  QString Flag;          // "G", "Y", "K", "R", "C" or a whole status text; empty none

  void Clear() { *this = ReplayStopPoints{}; }
  bool Armed() const { return Lap >= 0 || Elapsed >= 0 || TOD >= 0 || !Flag.isEmpty(); }
};

// Which stop point a text armed.
enum class StopPointKind { Lap, Elapsed, TimeOfDay, Flag };

// Reads a stop point text and arms (or, when unreadable, disarms) the stop point it names: "TOD=" and a
// time sets the time of day; a text with ":" the elapsed time; a text starting with C, G, K, R or Y
// (upper case) the flag; anything else the lap. The other stop points are kept.
StopPointKind ReadStopPoint(const QString& text, ReplayStopPoints& stops);

// The text both prompts start with: the lap, replaced by the elapsed time, by the time of day (without
// "TOD=") and by the flag, each when armed.
QString StopPointPrefill(const ReplayStopPoints& stops);

// True when a flag stop matches a track status: one letter against the status's first letter, a
// longer text against the whole status, both ignoring case.
bool FlagStopMatches(const QString& stop, const QString& trackStatus);

// The first stop point the session has reached (lap, elapsed, flag, time of day in that order),
// disarmed; its message up to the run time ("Replay paused on Lap 12"). Nothing when none is reached.
std::optional<QString> TakeReachedStopPoint(ReplayStopPoints& stops, const TSessionInfo& session);

}  // namespace tarvik
