#pragma once
// The track of the current session kept with the session: its "SessionInfo" row (venue, length,
// section count, name), its sections in "SectionInfo" and the section aliases in the track definition
// file beside the map.
namespace tarvik {

// Writes the session's "SessionInfo" row (found by session code, added when missing), replaces the
// session's "SectionInfo" rows by the sections of TrackData (other sessions' rows stay), writes every
// section's alias to [Alias] of the track definition file when a map file is set, and sets
// TrackData.Complete unless a section lacks a start or end line. Database errors reach the caller.
void SaveTrackConfiguration();

}  // namespace tarvik
