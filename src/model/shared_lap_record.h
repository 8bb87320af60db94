#pragma once
// Whether a copy of a lap record is still the lap as it is now, without reading its texts and lists:
// a copy shares every text and list with its source until one of them is written, and writing one
// gives it new data, so a copy whose texts and lists all point at its source's data (and whose plain
// fields are equal) holds the same values.
#include "model/competitor_records.h"

namespace tarvik {

// True when every field of copy shares its data with (texts and lists) or equals (plain fields) the
// same field of source. False does not mean the values differ: a field written with an equal value
// counts as changed.
bool SharesEveryField(const TLapTimes& copy, const TLapTimes& source);

}  // namespace tarvik
