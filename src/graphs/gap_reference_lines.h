#pragma once
// The reference lines of the gap analysis chart, drawn after the car lines from the window's virtual
// car entries: a car shifted by a number of seconds ("12G1.5"), the lines one, two or more laps down on
// a car ("7L"), and the lines laps down on the race leader ("L"). They take the reference of the car
// lines' pass (the reference car, the average lap and its caution offsets, the largest gaps drawn).
#include <QtGlobal>
#include <cstdint>
#include <optional>

namespace tarvik {

struct RefreshContext;

// The car that led a lap of the lap chart: none when the lap has no car, -1 when its car is unknown.
std::optional<int32_t> LapLeaderSlot(qsizetype lap);

void DrawReferenceLines(RefreshContext& context);

}  // namespace tarvik
