#pragma once
// How a replay paces itself after each line, by the replay speed (a factor on real time). Fast speeds
// decode line after line and give the user interface a turn only now and then; speeds up to 20 follow
// the session clock, closing each heartbeat's stretch of about 1000 / speed ms of wall time.
#include <QtGlobal>
#include <cstdint>

namespace tarvik {

enum class PaceAction {
  NextLine,  // the next line at once
  Yield,     // the user interface gets a turn, then the next line
  Sleep,     // wait sleepMs of wall time (the user interface answers meanwhile), then the next line
};

struct PaceStep {
  PaceAction action = PaceAction::NextLine;
  int32_t sleepMs = 0;
  bool resetClock = false;  // the pacing clock restarts (after the sleep, for Sleep)
  bool operator==(const PaceStep&) const = default;
};

// A replay speed that always decodes as fast as it can and refreshes no display meanwhile.
inline constexpr double kFastestReplaySpeed = 99;
// A heartbeat pause is taken in rounds of this many milliseconds.
inline constexpr int32_t kPauseRoundMs = 10;
// Input waiting beyond this many bytes makes a slow replay pause even without a heartbeat.
inline constexpr qsizetype kPauseBufferBytes = 32000;

// The step after a line: `msSinceClock` is the wall time since the pacing clock was last set,
// `heartbeatLine` whether the line holds the heartbeat tag, `bufferBytes` the input waiting.
PaceStep PaceAfterLine(double speed, int64_t msSinceClock, bool heartbeatLine, qsizetype bufferBytes);

}  // namespace tarvik
