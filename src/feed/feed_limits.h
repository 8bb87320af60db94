#pragma once
// Upper bounds on the counts that feed messages give. Each count sizes a list in the model, so a
// count beyond its bound (a corrupt or hostile line such as 7FFFFFFF sections) rejects the message
// instead of allocating without limit. Every bound is far above any real track, field or race.
#include <cstdint>

namespace tarvik {

// Sections of one track definition, and timing lines of one track timeline message.
constexpr int32_t kMaxTrackSections = 512;
constexpr int32_t kMaxTimeLines = 512;
// Stop entries of one pit stop time message.
constexpr int32_t kMaxPitStopEntries = 1000;
// Entry fields of one entry message: a few dozen at most in any series.
constexpr int32_t kMaxEntryFields = 256;
// Announcement numbers: the announcement list is indexed by them.
constexpr int32_t kMaxAnnouncementNumber = 9999;
// Lap numbers a car's lap list may be grown to: 20 000 laps is a 24-hour race on a quarter-mile oval.
constexpr int32_t kMaxLapNumber = 20000;

// Name and value pairs of the session (the series' manufacturer points): a few makers in any series.
constexpr int32_t kMaxValuePairs = 256;
// Team drivers of one car the driver message may name: a 24-hour race has four or five.
constexpr int32_t kMaxTeamDriverIndex = 99;

}  // namespace tarvik
