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

// Grows `sections` to `count` entries when shorter (never shrinks).
void GrowSections(QList<TSectionTimes>& sections, qsizetype count);

}  // namespace tarvik
