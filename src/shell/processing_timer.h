#pragma once
// The processing timer: every 125 ms, on the main thread, the input dispatcher drains whatever the
// input thread has buffered since the last tick.
#include <chrono>
#include <cstdint>

#include "common/brelvin_timer.h"
#include "shell/input_dispatcher.h"

namespace tarvik {

constexpr uint32_t kProcessingInterval = 125;  // ms
// A tick's drain ends once it has run this long; the rest waits for the next tick. Between the ticks
// the main thread relays the feed, paints and serves the network, also while a flood of the feed
// (a server catching up, a fast replay over the relay) comes faster than it is decoded.
constexpr std::chrono::milliseconds kTickDrainBudget{100};

// Gives the timer its interval, a higher thread priority and the dispatcher's tick as handler, and
// enables it. The dispatcher must outlive the timer's ticks.
void StartProcessingTimer(TBrelvinTimer& timer, TInputDispatcher& dispatcher);

// Holds the processing timer still for its lifetime: a restore from the session database or a
// snapshot load replaces and rebuilds the live tables (and its progress display may let the event
// loop run), so no feed message may be decoded meanwhile. The feed waits in the input buffer and is
// decoded once the pause ends; a timer that was off stays off.
class ProcessingPause {
 public:
  explicit ProcessingPause(TBrelvinTimer& timer);
  ~ProcessingPause();
  ProcessingPause(const ProcessingPause&) = delete;
  ProcessingPause& operator=(const ProcessingPause&) = delete;

 private:
  TBrelvinTimer& timer_;
  bool wasEnabled_;
};

// Holds the dispatcher's re-entry guard for a scope and puts it back as it was, also on failure: no
// drain runs meanwhile, whether the processing timer or a replay asks for it.
class ProcessingScope {
 public:
  explicit ProcessingScope(TInputDispatcher* dispatcher);
  ~ProcessingScope();
  ProcessingScope(const ProcessingScope&) = delete;
  ProcessingScope& operator=(const ProcessingScope&) = delete;

 private:
  TInputDispatcher* dispatcher_;
  bool was_;
};

}  // namespace tarvik
