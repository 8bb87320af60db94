#pragma once
// Where a section lies along the outline, in whole metres from the control line (one outline point per
// metre): the stretch the map colours and labels.
#include <cstdint>

#include "common/rounding.h"
#include "feed/feed_units.h"
#include "model/model_globals.h"
#include "model/session_records.h"
#include "model/track_registry.h"
#include "trackmap/map_options.h"

namespace tarvik {

struct TSectionStretch {
  int64_t start = 0;
  int64_t end = 0;
  int64_t mid = 0;
};

inline int64_t WholeLapMetres() { return Trunc(TrackData.TrackLength * kMetresPerMile); }

// The section's length up to its end (an end of 0 is the lap's end); a section over the control line
// starts before 0.
inline TSectionStretch SectionStretch(const TSectionData& section) {
  TSectionStretch s;
  s.end = section.EndDistance == 0 ? WholeLapMetres() : Trunc(section.EndDistance);
  s.start = Trunc(static_cast<double>(s.end) - section.Length * kMetresPerMile);
  s.mid = s.start + (s.end - s.start) / 2;
  return s;
}

// The same with a start before the control line moved onto this lap (the middle is left to the caller).
inline TSectionStretch WrappedSectionStretch(const TSectionData& section) {
  TSectionStretch s = SectionStretch(section);
  if (s.start < 0) s.start += WholeLapMetres();
  return s;
}

// A section whose end is not known yet takes its distances from its end line, when that line is
// known, so that a later drawing can place it.
inline void RepairSectionEnd(TSectionData& section) {
  const int32_t line = FindOrAddTimeLine(section.End, false);
  if (line < 0 || line >= TrackData.TimeLines.size()) return;
  section.EndDistance = TrackData.TimeLines.at(line).Distance;
  section.StartDistance = section.EndDistance - section.Length * kMetresPerMile;
}

// A section the map shows: its type is one of the checked kinds (split, custom, intermediate).
inline bool IsShownSection(const TSectionData& section, const TMapOptions& options) {
  const QString& type = section.SectionType;
  return (type.contains(u'S') && options.StandardSections) ||
         (type.contains(u'C') && options.CustomSections) ||
         (type.contains(u'I') && options.IntermediateSections);
}

// A speed trap with a label: a timed section whose name is not a pit name ("P" and more).
inline bool IsLabelledTrap(const TSectionData& trap) {
  return !(trap.Name.size() >= 2 && trap.Name.startsWith(u'P'));
}

}  // namespace tarvik
