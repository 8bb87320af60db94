#pragma once
// The two sources of a time card's lap rows and its session summary rows. The live source reads the
// live competitor table; the database source reads the session database's SessionLog and SectionLog
// (it also shows invalidated laps). Both write the same columns in the same units, so a lap looks the
// same whichever source wrote it, and both key a lap row by car and elapsed time: a lap already on
// the card is left as it is by the live source and updated by the database source.
#include <QString>
#include <cstdint>
#include <optional>

#include "reports/time_card_table.h"

namespace tarvik {

class Database;

// What the live source has seen on the card's laps: push-to-pass left, a tyre other than "P".
struct TimeCardSightings {
  bool HasPushToPass = false;
  bool HasOtherTireType = false;
};

// Rows for the laps of every slot holding the car number (at most 10). A lap without elapsed time but
// with a time of day gets elapsed time = time of day - session start, in the live record too. Returns
// the last slot found, or -1 when the number is unknown.
int32_t FillTimeCardFromLiveLaps(TimeCardTable& card, const QString& car, bool showSpeed,
                                 TimeCardSightings& sightings);

// Rows for the car's laps in the session database (raises the database's errors). Returns the car's
// slot, found without adding a car, or -1.
int32_t FillTimeCardFromDatabase(TimeCardTable& card, Database& db, const QString& car, bool showSpeed);

// The session summary rows of a card showing one car (`carSlot`, -1 when it is not in the live table):
// the best theoretical lap ("BTL"), P1's theoretical and best laps ("P1TL", "P1BL") and the car's
// differences to each ("VsTL", "VsP1TL", "VsP1BL"). The rows comparing with the car are left out
// when the car has no slot; the P1 rows when there is no P1.
void WriteTimeCardSummary(TimeCardTable& card, int32_t carSlot);

// A section column's value (time or speed) for section `section` of the section list and time `time`;
// nothing when the time is not a usable section time.
std::optional<double> TimeCardSectionValue(int32_t section, int64_t time, bool showSpeed);

}  // namespace tarvik
