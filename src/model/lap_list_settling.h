#pragma once
// Between two drains of the feed, when no reference into a lap's lists is held: drops the caches of the
// frozen lists that no read used since the last call and freezes the section and crossing lists of every car's
// completed laps (see TRecordList and TLapList::FreezeCompletedLaps). The work follows the laps
// completed and the frozen lists read since the last call, not the length of the race.
namespace tarvik {

void SettleLapLists();

}  // namespace tarvik
