#pragma once
// Rules of the track definition message that other code and tests use on their own.
#include <QString>

namespace tarvik {

// The type a received section gets from its name and lines: "P" for the pit lane section; "S" split,
// "L" long (a two-character "S" name whose "A" part is already listed), "T" timed, "I" in/out; with
// "P" appended when the name or a line contains "P". The "A" lookup sees TrackData.SectionList.
QString TrackSectionType(const QString& name, const QString& start, const QString& end);

}  // namespace tarvik
