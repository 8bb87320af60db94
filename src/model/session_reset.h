#pragma once

namespace tarvik {

// Resets the live session record for a new session and empties the class registry. Weather, track
// length, event and run names, thresholds, a set series and a set time factor survive.
void ResetSessionInfo();

// Empties what the live model holds of the session shown: the competitors and their orders, the line
// crossings, the session record (elapsed time and flag statistics included), the flag periods, the lap
// chart, the session best and reference laps and the team car's laps. The track definition, settings,
// class colours and menus, the list of team cars and the weather table survive.
void ClearSessionRecords();

// Empties the track definition (sections, timed sections, timing lines and their texts), so that the
// next session's track definition is applied afresh.
void ClearTrackDefinition();

}  // namespace tarvik
