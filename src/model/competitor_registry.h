#pragma once
// The way into the competitor table: find a car by its number and optional keys, or add it. A key of
// -1 (any negative value) means "any". Slots are valid only until the table is re-sorted.
#include <QString>
#include <cstdint>
#include <span>

#include "model/competitor_records.h"

namespace tarvik {

// Slot of the car, or -1. The last matching slot wins. A stored key counts as unknown (and matches any
// wanted value) when TransponderID is -1, QualID is below 1 or ClassNr is -1. With addIfMissing a
// missing car gets a new slot at the end, whose side files are read (never for "PPS"); loadSideFiles
// reads them again for a car that was found. An empty or all-blank number gives -1 and adds nothing.
int32_t FindOrAddCompetitor(const QString& number, int32_t classKey, bool addIfMissing,
                            int32_t transponderKey = -1, int32_t qualIdKey = -1, bool loadSideFiles = false);

// The find-only form for display and typed numbers: never adds a car, never reads side files.
int32_t FindCompetitor(const QString& number, int32_t transponderKey = -1, int32_t qualIdKey = -1);

// Collects every matching slot in slot order into `output` (as many as it holds) and returns how many
// matched, which may exceed output.size(). Any negative stored transponder and any QualID below 1
// match every wanted value.
int32_t FindCompetitorSlots(const QString& number, std::span<int32_t> output, int32_t classKey = -1,
                            int32_t transponderKey = -1, int32_t qualIdKey = -1);

// Index of the driver named `displayName` (exact) in car.TeamDrivers, appended when missing.
int32_t FindOrAddTeamDriver(const QString& displayName, TCompetitorInfo& car);

// Slot of the last car on the lead lap in OnTrackOrder, or -1.
int32_t FindLastCarOnLap();

// Empties the competitor table and the class registry (a new or cleared session); the running and
// fast-lap orders are left with only their unused element 0.
void ClearCompetitors();

}  // namespace tarvik
