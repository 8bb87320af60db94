#include "model/section_lap_scans.h"

#include <algorithm>

namespace tarvik {
namespace {

const TSectionTimes* LapSection(const TCompetitorInfo& car, qsizetype lap, int32_t section) {
  const QList<TSectionTimes>& sections = car.LapTimes.at(lap).Sections;
  return section < sections.size() ? &sections.at(section) : nullptr;
}

// Laps before the first written lap are unchanged, so a last lap found among them still holds for
// them; one that was written is looked for again.
void ForgetWrittenLaps(qsizetype unchanged, qsizetype& through, qsizetype& last) {
  if (through <= unchanged) return;
  through = last <= unchanged ? unchanged : 0;
  if (through == 0) last = 0;
}

// The last lap among 1..upTo that `holds` accepts (0: none). `last` is the last among 1..through;
// laps after `through` are read from upTo down, and the scan then covers 1..upTo. A lap before the
// scan's end is answered from it when it can be, else by reading down from it.
template <typename Holds>
qsizetype LastLapWhere(qsizetype& through, qsizetype& last, qsizetype upTo, Holds holds) {
  if (upTo <= through) {
    if (last <= upTo) return last;
    for (qsizetype lap = upTo; lap >= 1; --lap) {
      if (holds(lap)) return lap;
    }
    return 0;
  }
  for (qsizetype lap = upTo; lap > through; --lap) {
    if (!holds(lap)) continue;
    last = lap;
    break;
  }
  through = upTo;
  return last;
}

}  // namespace

TSectionLapScan& SectionLapScan(TCompetitorInfo& car, int32_t section) {
  const qsizetype firstWritten = car.LapTimes.TakeFirstWritten(TLapReader::SectionScans);
  if (firstWritten != TLapList::kNoneWritten) {
    const qsizetype unchanged = std::max<qsizetype>(firstWritten - 1, 0);
    for (TSectionLapScan& scan : car.SectionLapScans) {
      ForgetWrittenLaps(unchanged, scan.TimedThrough, scan.LastTimedLap);
      ForgetWrittenLaps(unchanged, scan.StartedThrough, scan.LastStartedLap);
      scan.NoCautionLapThrough = std::min(scan.NoCautionLapThrough, unchanged);
    }
  }
  if (car.SectionLapScans.size() <= section) car.SectionLapScans.resize(section + 1);
  return car.SectionLapScans[section];
}

qsizetype LastTimedLap(TCompetitorInfo& car, int32_t section) {
  TSectionLapScan& scan = SectionLapScan(car, section);
  return LastLapWhere(scan.TimedThrough, scan.LastTimedLap, car.LapTimes.size() - 1, [&](qsizetype lap) {
    const TSectionTimes* times = LapSection(car, lap, section);
    return times && times->SectionTime >= 1;
  });
}

int32_t LastStartedLap(TCompetitorInfo& car, int32_t section, int32_t lap) {
  if (lap < 1 || lap >= car.LapTimes.size()) return lap;
  TSectionLapScan& scan = SectionLapScan(car, section);
  return static_cast<int32_t>(LastLapWhere(scan.StartedThrough, scan.LastStartedLap, lap, [&](qsizetype k) {
    const TSectionTimes* times = LapSection(car, k, section);
    return times && times->StartElapsed != 0;
  }));
}

}  // namespace tarvik
