#pragma once
// The track definition text of TrackData when no definition from the feed is applied.
#include <QLatin1StringView>

#include "model/session_records.h"

namespace tarvik {

// Put in TrackData.TrackDefinitionText when the track's lines came from elsewhere (a map loaded or
// rebased, File > New > Track): the feed's next definition is applied even when it repeats the last.
inline constexpr QLatin1StringView kTrackDefinitionPending{"X"};

// True when the track holds a definition from the feed: neither the empty text that clearing leaves
// nor the pending mark. Only such a track names a session and its files.
inline bool HasTrackDefinition(const TTrackData& track) {
  return !track.TrackDefinitionText.isEmpty() && track.TrackDefinitionText != kTrackDefinitionPending;
}

}  // namespace tarvik
