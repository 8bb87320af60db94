#pragma once
// The column writers of a car's qualifying run, its projected lap and positions and its ranks by
// progress through the timing lines.
#include "grids/results_field_codes.h"

namespace tarvik::column_writers {

std::optional<QString> QualifyingLaps(const ColumnContext& c);            // "QLaps"
std::optional<QString> QualifyingRank(const ColumnContext& c);            // "QRank"
std::optional<QString> QualifyingAttempt(const ColumnContext& c);         // "QAttempt"
std::optional<QString> QualifyingDay(const ColumnContext& c);             // "QDay"
std::optional<QString> QualifyingStatus(const ColumnContext& c);          // "QStatus"
std::optional<QString> QualifyingTotal(const ColumnContext& c);           // "QTotal"
std::optional<QString> QualifyingSpeed(const ColumnContext& c);           // "QSpeed"
std::optional<QString> QualifyingLapTime(const ColumnContext& c);         // "QLTime"
std::optional<QString> ProjectedQualifyingTotal(const ColumnContext& c);  // "QTotal+"
// The lap time the car now on its attempt must average to equal this car's total.
std::optional<QString> QualifyingTarget(const ColumnContext& c);        // "QTarget"
std::optional<QString> ProjectedLap(const ColumnContext& c);            // "Proj."
std::optional<QString> ProjectedPosition(const ColumnContext& c);       // "P+"
std::optional<QString> ProjectedClassPosition(const ColumnContext& c);  // "PIC+"
std::optional<QString> LinePositionRank(const ColumnContext& c);        // "LP+"
std::optional<QString> LastLapRank(const ColumnContext& c);             // "LLR"

}  // namespace tarvik::column_writers
