#pragma once
// The column writers of the standings, times, speeds, gaps, identity and team-car codes. Each turns
// one value of the car (a copy of its view record) into a cell text; the car ahead and the leader are
// looked up in the live table through the live orders.
#include "grids/results_field_codes.h"

namespace tarvik::column_writers {

std::optional<QString> Selected(const ColumnContext& c);               // "CK"
std::optional<QString> Position(const ColumnContext& c);               // "P"
std::optional<QString> PreviousPosition(const ColumnContext& c);       // "PR"
std::optional<QString> BestPosition(const ColumnContext& c);           // "BP"
std::optional<QString> CarNumber(const ColumnContext& c);              // "Nr"
std::optional<QString> DriverName(const ColumnContext& c);             // "Name"
std::optional<QString> FastLap(const ColumnContext& c);                // "FL"
std::optional<QString> FastTime(const ColumnContext& c);               // "FastTime"
std::optional<QString> BestSpeed(const ColumnContext& c);              // "BestSpeed"
std::optional<QString> LastLapTime(const ColumnContext& c);            // "LapTime", "LastTime"
std::optional<QString> Laps(const ColumnContext& c);                   // "Laps"
std::optional<QString> LastSpeed(const ColumnContext& c);              // "LastSpeed"
std::optional<QString> Pace(const ColumnContext& c);                   // "Pace"
std::optional<QString> LastMinusBest(const ColumnContext& c);          // "± FLT"
std::optional<QString> GapAhead(const ColumnContext& c);               // "Gap"
std::optional<QString> ClassGapAhead(const ColumnContext& c);          // "CLSGap"
std::optional<QString> SpeedGapAhead(const ColumnContext& c);          // "Gap SPD"
std::optional<QString> CrossingTimeOfDay(const ColumnContext& c);      // "TOD"
std::optional<QString> CrossingElapsed(const ColumnContext& c);        // "ElapsedTime"
std::optional<QString> Points(const ColumnContext& c);                 // "PTS"
std::optional<QString> PreviousBest(const ColumnContext& c);           // "PTime"
std::optional<QString> LastMinusPreviousBest(const ColumnContext& c);  // "± PT"
std::optional<QString> ClassName(const ColumnContext& c);              // "CLASS"
std::optional<QString> GapToLeader(const ColumnContext& c);            // "Diff"
std::optional<QString> ClassGapToLeader(const ColumnContext& c);       // "CLSDiff"
std::optional<QString> SpeedGapToLeader(const ColumnContext& c);       // "Diff SPD"
std::optional<QString> Gap2Us(const ColumnContext& c);                 // "Gap2Us"
std::optional<QString> TrackGap2Us(const ColumnContext& c);            // "TrackGap2Us"
std::optional<QString> BehindUs(const ColumnContext& c);               // "BehindUs"
std::optional<QString> AheadUs(const ColumnContext& c);                // "AheadUs"
std::optional<QString> LapsDown(const ColumnContext& c);               // "LapsDown", "LD"
std::optional<QString> OverallRank(const ColumnContext& c);            // "OR"
std::optional<QString> OverallBestTime(const ColumnContext& c);        // "BestTime"
std::optional<QString> Status(const ColumnContext& c);                 // "Status"
std::optional<QString> StartPosition(const ColumnContext& c);          // "St"
std::optional<QString> LapsLed(const ColumnContext& c);                // "Led"
std::optional<QString> KeepText(const ColumnContext& c);               // "MNT"
std::optional<QString> PushToPass(const ColumnContext& c);             // "P2P"
std::optional<QString> TireType(const ColumnContext& c);               // "Tire"
std::optional<QString> QualifyingLap(const ColumnContext& c);          // "QWU", "QL1" .. "QL4" (Number = lap)
std::optional<QString> Chassis(const ColumnContext& c);                // "Chassis"
std::optional<QString> Aero(const ColumnContext& c);                   // "Aero"
std::optional<QString> TireSupplier(const ColumnContext& c);           // "TireSupplier"
std::optional<QString> BestRollingLap(const ColumnContext& c);         // "BRollLap"
std::optional<QString> OptimalLap(const ColumnContext& c);             // "Optimal"
std::optional<QString> EntrantPoints(const ColumnContext& c);          // "EntrantPTS"
std::optional<QString> EnginePoints(const ColumnContext& c);           // "EnginePTS"
std::optional<QString> ChassisPoints(const ColumnContext& c);          // "ChassisPTS"
std::optional<QString> PositionsGained(const ColumnContext& c);        // "Imp"

// Codes whose writers are not part of this unit yet (qualifying totals, projections, lap lists,
// entrants, pit stops, stints, sections, track position, fuel): their cells stay empty until those
// writers are added to the field-code table.
std::optional<QString> NotShownYet(const ColumnContext& c);

}  // namespace tarvik::column_writers
