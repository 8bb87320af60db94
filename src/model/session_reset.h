#pragma once

namespace tarvik {

// Resets the live session record for a new session and empties the class registry. Weather, track
// length, event and run names, thresholds, a set series and a set time factor survive.
void ResetSessionInfo();

// Empties the live model for a new session: the competitors and their orders, the line crossings,
// the session record, the flag periods, the lap chart, the session best and reference laps, the
// team car's laps and the track definition (sections, timed sections, timing lines and their texts),
// so the next session's track definition is applied afresh. Settings, class colours and menus, the
// list of team cars and the weather table survive.
void ClearSessionData();

}  // namespace tarvik
