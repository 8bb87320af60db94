#pragma once
// The heat-map colour table for differences (results cells, best splits and best laps analyses).
#include "model/session_records.h"

namespace tarvik {

// The 14 rows, thresholds ascending, red for the largest losses to dark green for the largest gains.
ArrayOfHeatMap BuildHeatMap();

// The row for a difference: from row 0, move on while there is a next row and the value exceeds
// that row's threshold. -1 for an empty table.
qsizetype HeatMapRow(const ArrayOfHeatMap& table, double difference);

}  // namespace tarvik
