/*
 * Builds a colour table in ascending threshold order, which the linear row search relies on.
 */
#include "shell/heat_map.h"

namespace tarvik {

ArrayOfHeatMap BuildHeatMap() {
  ArrayOfHeatMap table;
  // Red is the low byte of a colour, so 0x0000FF is pure red.
  for (const auto& [threshold, color] : std::initializer_list<std::pair<double, TColor>>{
           {-100, 0x0000FF},
           {-10, 0x0045FF},
           {-5, 0x008CFF},
           {-2, 0x00A5FF},
           {-1, 0x00D7FF},
           {-0.5, 0x00FFFF},
           {-0.0000001, 0x800080},
           {0, 0x98FB98},
           {0.5, 0x32CD32},
           {1, 0x00FF00},
           {2, 0x7FFF00},
           {5, 0x9AFA00},
           {10, 0x008000},
           {100, 0x006400},
       }) {
    THeatMap row;
    row.Threshold = threshold;
    row.Color = color;
    table.append(row);
  }
  return table;
}

qsizetype HeatMapRow(const ArrayOfHeatMap& table, double difference) {
  if (table.isEmpty()) return -1;
  // The comparison is strict: a difference of 0 exceeds -0.0000001 but not 0, so it stops at row
  // 6, while 0.3 reaches row 7.
  qsizetype row = 0;
  while (row + 1 < table.size() && difference > table[row + 1].Threshold) ++row;
  return row;
}

}  // namespace tarvik
