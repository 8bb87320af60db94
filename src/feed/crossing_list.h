#pragma once
// The crossings of each timing line in time order (LineCrossings, one entry per timeline), and the
// passes that a crossing arriving after a later one of the same line reveals in a race.
#include <cstdint>

#include "model/competitor_records.h"

namespace tarvik {

// Files crossing c of car slot e, stored with lap f, in the list of timeline d. Each crossing that
// has to move up to make room was made later but arrived earlier; in a race it is checked for a
// pass by car e.
void FileLineCrossing(int32_t d, int32_t f, int32_t e, const TCrossingInfo& c);

}  // namespace tarvik
