/*
 * Finds sections and timing lines in the shared TrackData by linear search, and uses line
 * positions to decide whether a crossing counts as in the pit.
 */
#include "model/track_registry.h"

#include "model/model_globals.h"

namespace tarvik {

int32_t FindSectionByAlias(const QString& alias) {
  const QList<TSectionData>& sections = TrackData.SectionList;
  for (int32_t i = 0; i < sections.size(); ++i) {
    if (sections.at(i).Alias == alias) return i;
  }
  return -1;
}

int32_t FindSection(const QString& name) {
  const QList<TSectionData>& sections = TrackData.SectionList;
  for (int32_t i = 0; i < sections.size(); ++i) {
    if (sections.at(i).Name.compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  // Aliases are tried only after all names, so an alias early in the list cannot hide a later
  // section of that name.
  return FindSectionByAlias(name);
}

int32_t FindOrAddTimeLine(const QString& name, bool addIfMissing) {
  if (name.isEmpty()) return -1;
  QList<TTimeLine>& lines = TrackData.TimeLines;
  for (int32_t i = 0; i < lines.size(); ++i) {
    if (lines.at(i).Name == name) return i;
  }
  if (!addIfMissing) return -1;
  // A new line starts active with no misses: only the timeline validation switches a line off.
  TTimeLine line;
  line.Name = name;
  line.Distance = -1.0;
  line.Active = true;
  lines.append(line);
  return static_cast<int32_t>(lines.size() - 1);
}

int32_t FindTimeLine(const QString& name) { return FindOrAddTimeLine(name, false); }

bool PitLinesCover(int32_t d) {
  if (TrackData.Oval || PitOutLineIndex == PitInLineIndex) return true;
  if (PitOutLineIndex > PitInLineIndex) return PitInLineIndex <= d && d < PitOutLineIndex;
  // The lane spans the control line: in 8 and out 2 cover 8 onwards, then 0 and 1.
  return d < PitOutLineIndex || d >= PitInLineIndex;
}

std::optional<QString> StatusAtCrossing(QByteArrayView trackStatus, QByteArrayView crossingStatus,
                                        int32_t d) {
  // Emptiness is tested first because front() needs a character.
  if (trackStatus.isEmpty() || !QByteArrayView("GKRUY").contains(trackStatus.front())) return std::nullopt;
  const bool inPit = crossingStatus == "P" && PitLinesCover(d);
  return inPit ? QStringLiteral("In Pit") : QStringLiteral("Active");
}

}  // namespace tarvik
