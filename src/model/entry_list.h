#pragma once
// Entry lists: what the feed does not send about a car (team, make, sponsor, drivers with home town,
// nationality and grade, chassis, engine and tyre makers), from a file per class in the data folder:
// the class name (the part before a "/") made a valid file name, with ".ini" (the form the entry list
// editor writes) or else ".txt" (one line per car, separated by "|", tabs or commas); when neither
// exists, the same two under the name the program's own entry list writer gives the class (blanks as
// "-", "/" as "_").
#include "model/competitor_records.h"

namespace tarvik {

// Fills the car's entry fields from its class's entry list. A car without a class, a class without a
// file and a file without the car change nothing; an ini file is used whenever it exists, even
// without a section for the car.
void LoadEntryList(TCompetitorInfo& car);

}  // namespace tarvik
