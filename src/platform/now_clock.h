#pragma once
// A seam for the clock Now() reads (platform/date_time.h).
#include "platform/date_time.h"

namespace tarvik {

// Makes Now() read `clock` instead of the system clock (nullptr: the system clock again). Tests that
// compare two decodes of one feed freeze the clock, so both stamp the same arrival times.
void SetNowClock(TDateTime (*clock)());

}  // namespace tarvik
