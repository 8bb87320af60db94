#pragma once
// Lookups in the track's sections (TrackData.SectionList) and timing lines (TrackData.TimeLines).
// Not found is -1.
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>

namespace tarvik {

// A section by its name without regard to case, else by its alias exactly.
int32_t FindSection(const QString& name);
// A section by its alias alone (exact).
int32_t FindSectionByAlias(const QString& alias);

// A timing line by its exact name; with addIfMissing a missing line is appended with distance -1.
// An empty name gives -1.
int32_t FindOrAddTimeLine(const QString& name, bool addIfMissing);
// The find-only form: never adds a line.
int32_t FindTimeLine(const QString& name);

// Whether timing line `d` lies in the pit lane: between the pit-in and pit-out lines (the lane may span
// the control line), on any line when there are no pit lines, and always on an oval.
bool PitLinesCover(int32_t d);

// The status a crossing of line `d` gives a moving car: "In Pit" for a pit-lane crossing ("P") of a
// line in the pit lane, else "Active"; nothing under a track status that does not say where cars are
// (anything but green, chequered, red, unflagged and yellow).
std::optional<QString> StatusAtCrossing(QByteArrayView trackStatus, QByteArrayView crossingStatus, int32_t d);

}  // namespace tarvik
