#pragma once
// Small rules about sections and time units that the best-section, delta and validation routines share.
#include <QList>
#include <QString>
#include <cstdint>

#include "model/competitor_records.h"
#include "model/session_records.h"

namespace tarvik {

// One hour in time units (time factor x 3,600,000): the "no time yet" value of best-time searches.
// A factor below 1 counts as 1.
int32_t OneHourOfTimeUnits(int32_t timeFactor);

// A split section that adds to a lap time: its type contains "S" and no "P".
bool CountsTowardLapTime(const TSectionData& section);

// Sum of the section times of `sections` over the track's lap-time sections (CountsTowardLapTime), or
// 0 when one of them is missing or below 1. With `upperBound` above 0, a time at or above it also
// makes the sum 0.
int64_t SumOfLapTimeSections(const QList<TSectionTimes>& sections, int64_t upperBound = 0);

// The pseudo-section that holds each car's pit stop (stationary) times by lap, filled only by the pit
// stop time message. It names the blend line "PO" as its start and end for the track model's files, but
// no line crossing ever opens, closes or times it: every car crosses "PO" on track once a lap.
inline const QString& StopTimeSectionName() {
  static const QString name = QStringLiteral("STOPTIME");
  return name;
}
bool IsStopTimeSection(const TSectionData& section);
// The sections of the track's definition: TrackData's sections but the pit stop time section, which the
// pit stop time message adds later. The session file lists these and the live sections grid shows them,
// so that they are the same whenever the stop times came (a copy that pulls the session after them).
QList<TSectionData> DefinedSections();

// The whole-lap section: on a track with a section named "LAP", each lap's entry of it holds the lap
// itself. The completed lap fills it, and a restore fills it again from the lap's row, so that the lap
// counts among the car's best sections both ways.
inline const QString& WholeLapSectionName() {
  static const QString name = QStringLiteral("LAP");
  return name;
}
// Fills `section` from the lap: its time, elapsed time and time of day, its start and end, its flag
// and position, and the status letter of the car's status ("T" on track, "P" in the pit, else "U").
void FillWholeLapSection(TSectionTimes& section, const TLapTimes& lap, const QString& carStatus);

// Grows `sections` (a QList or a lap's list) to `count` entries when shorter (never shrinks); a lap's
// frozen list that is long enough stays frozen.
template <typename SectionList>
void GrowSections(SectionList& sections, qsizetype count) {
  if (sections.size() < count) sections.resize(count);
}

}  // namespace tarvik
