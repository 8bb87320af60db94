#pragma once
// The processing timer: every 125 ms, on the main thread, the input dispatcher drains whatever the
// input thread has buffered since the last tick.
#include <cstdint>

#include "common/brelvin_timer.h"
#include "shell/input_dispatcher.h"

namespace tarvik {

constexpr uint32_t kProcessingInterval = 125;  // ms

// Gives the timer its interval, a higher thread priority and the dispatcher's tick as handler, and
// enables it. The dispatcher must outlive the timer's ticks.
void StartProcessingTimer(TBrelvinTimer& timer, TInputDispatcher& dispatcher);

}  // namespace tarvik
