#pragma once
// The column writers of sections and timing lines (section times with their flag letters and best
// marks, best-lap and best sections against a reference car, trap and section speeds, the current
// section and last line) and of the car's place on the circuit (gaps on track, the tow it got, laps
// until it meets the first team car).
#include "grids/results_field_codes.h"

namespace tarvik::column_writers {

std::optional<QString> SectionTime(const ColumnContext& c);          // a section name (Section = index)
std::optional<QString> BestLapSection(const ColumnContext& c);       // "BL_" + section
std::optional<QString> BestSection(const ColumnContext& c);          // "BS_" + section
std::optional<QString> BestLapSectionDelta(const ColumnContext& c);  // "BLD_" + section
std::optional<QString> BestSectionDelta(const ColumnContext& c);     // "BSD_" + section
std::optional<QString> TopSpeed(const ColumnContext& c);             // "TopSpeed"
std::optional<QString> LastTrapSpeed(const ColumnContext& c);        // "LastTrap"
std::optional<QString> SectionSpeed(const ColumnContext& c);         // "SectionSpeed", "SecSpd"
std::optional<QString> CurrentSection(const ColumnContext& c);       // "CurrentSection", "Section", "Sec"
std::optional<QString> LastLine(const ColumnContext& c);             // "LastLine", "Line"
std::optional<QString> GapOnTrack(const ColumnContext& c);           // "GapOnTrack"
std::optional<QString> GapToNext(const ColumnContext& c);            // "GapToNext"
std::optional<QString> TowOnFastLap(const ColumnContext& c);         // "Tow FL"
std::optional<QString> TowOnLastLap(const ColumnContext& c);         // "Tow LL"
std::optional<QString> LapsToPass(const ColumnContext& c);           // "L2Pass"

}  // namespace tarvik::column_writers
