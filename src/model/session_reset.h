#pragma once

namespace tarvik {

// Resets the live session record for a new session and empties the class registry. Weather, track
// length, event and run names, thresholds, a set series and a set time factor survive.
void ResetSessionInfo();

}  // namespace tarvik
