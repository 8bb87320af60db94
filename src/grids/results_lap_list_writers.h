#pragma once
// The column writers of a car's laps: ranked and numbered laps, averages of the best laps, the best
// lap among laps of one kind, the non-tow best lap, tyre laps and the lap counts of the projection.
#include "grids/results_field_codes.h"

namespace tarvik::column_writers {

std::optional<QString> NonTowFastLap(const ColumnContext& c);             // "NTFLap"
std::optional<QString> NonTowFastTime(const ColumnContext& c);            // "NTFTime"
std::optional<QString> NonTowFastSpeed(const ColumnContext& c);           // "NTFSpeed"
std::optional<QString> NonTowRank(const ColumnContext& c);                // "NTR"
std::optional<QString> RollingAverage(const ColumnContext& c);            // "RollAvg"
std::optional<QString> SecondBestLap(const ColumnContext& c);             // "2ndFTime"
std::optional<QString> NthBestLap(const ColumnContext& c);                // "<n>thFTime" (Number = n)
std::optional<QString> LapTimeOfLap(const ColumnContext& c);              // "LAP_<n>"
std::optional<QString> RankAtLap(const ColumnContext& c);                 // "LRank_<n>"
std::optional<QString> QualifyingRankAtLap(const ColumnContext& c);       // "QRank_<n>"
std::optional<QString> BestLapsAverage(const ColumnContext& c);           // "TOP_<n>", "TOP_<p>%"
std::optional<QString> BestLapOnOtherTires(const ColumnContext& c);       // "FTwoA"
std::optional<QString> BestLapWithPushToPass(const ColumnContext& c);     // "FTwOT"
std::optional<QString> BestLapWithoutPushToPass(const ColumnContext& c);  // "FTwoOT"
std::optional<QString> TireLaps(const ColumnContext& c);                  // "TireLaps"
std::optional<QString> Passes(const ColumnContext& c);                    // "Passes"
std::optional<QString> LapsToGo(const ColumnContext& c);                  // "L2G"
std::optional<QString> MaximumLaps(const ColumnContext& c);               // "MaxL"
std::optional<QString> Marker(const ColumnContext& c);                    // "MKR"

}  // namespace tarvik::column_writers
