/*
 * Chooses from replay speed, elapsed time and buffered bytes whether to go on, yield or sleep
 * after a line.
 */
#include "shell/replay_pacing.h"

#include "common/rounding.h"

namespace tarvik {

PaceStep PaceAfterLine(double speed, int64_t msSinceClock, bool heartbeatLine, qsizetype bufferBytes) {
  if (speed >= 50 && msSinceClock <= 5000) return {};
  if (speed >= 40 && msSinceClock <= 1000) return {};
  if (speed >= 40) return {PaceAction::Yield, 0, true};
  if (speed > 20) return {PaceAction::Yield, 0, false};
  const bool pause = (heartbeatLine && speed < 20) || bufferBytes > kPauseBufferBytes;
  if (!pause) return {};
  // At speed 2 with 200 ms gone, 800 / 2 = 400 ms remain, cut to whole rounds.
  const int64_t rounds = Trunc((1000.0 - double(msSinceClock)) / speed / kPauseRoundMs);
  if (rounds < 1) return {PaceAction::NextLine, 0, true};
  return {PaceAction::Sleep, int32_t(rounds * kPauseRoundMs), true};
}

}  // namespace tarvik
