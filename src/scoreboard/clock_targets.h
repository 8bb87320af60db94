#pragma once
// Reading what the user types into a clock's target prompts.
#include <QString>
#include <optional>

#include "scoreboard/clock_display.h"

namespace tarvik {

// "Countdown to ...": an answer with "A", "P" or "M" is a time of day (with a date when one is given);
// any other is an elapsed session time, counted once the session start is known. False when a time of
// day cannot be read (the targets are then unchanged).
bool SetCountdownTarget(const QString& answer, ClockTargets& targets);

// A duration typed as "h:mm:ss" (or "m:ss", "ss"), in days; nothing for a text without digits or one
// of a day or more.
std::optional<TDateTime> ReadClockDuration(const QString& answer);

// A number of colour stages: 0 to kMaxClockStages; nothing for any other text.
std::optional<int> ReadStageCount(const QString& answer);

}  // namespace tarvik
