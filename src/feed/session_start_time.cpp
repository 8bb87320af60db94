#include "feed/session_start_time.h"

#include "model/model_globals.h"

namespace tarvik {

bool SessionStartTimeKnown() { return LiveSessionInfo.StartTimeKnown || LiveSessionInfo.StartTime > 0; }

void LearnSessionStartTime(int64_t startTime) {
  LiveSessionInfo.StartTime = static_cast<int32_t>(startTime);
  LiveSessionInfo.StartTimeKnown = true;
}

}  // namespace tarvik
