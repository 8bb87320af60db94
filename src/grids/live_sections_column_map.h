#pragma once
// The columns of the live sections grid that the fill writes, each found once per refresh by its
// header (the first column with exactly that text), rather than by a search for every cell.
#include <QList>
#include <QString>
#include <cstdint>

#include "grids/live_sections_columns.h"
#include "model/session_records.h"

namespace tarvik {

struct LiveColumn {
  int Index = -1;
  bool InUse = false;  // it exists and its width is above 0
  bool Exists() const { return Index >= 0; }
};

// A column found by one header, else by a second one that shows the value as speed ("Time", else
// "LapSpeed").
struct LiveValueColumn {
  LiveColumn Column;
  bool Speed = false;
};

// One section's columns, in the order of the track's section list.
struct LiveSectionColumns {
  const TSectionData* Section = nullptr;
  int32_t Position = -1;  // FindSection of its name
  LiveValueColumn Time;   // its name (speed for a trap section), else its name + "*"
  LiveColumn Difference;  // "D" + its name
  LiveColumn Cleared;     // the difference column that a new lap blanks ("D" + name + "%" with "Delta %")
};

struct LiveSectionsColumnMap {
  LiveSectionsColumnMap(const GridColumnSet& columns, bool deltaPercentage);

  LiveColumn P, Nr, Name, PPlus, Gap, Lap, FL, FLT, P1, P6, Rolling, Delta;
  LiveValueColumn Time, Proj, FastTime, QTotal;
  QList<LiveSectionColumns> Sections;
};

}  // namespace tarvik
