/*
 * Totals a lap from its split sections, turns a completed lap into a section entry and lists the
 * track's sections, working from the shared TrackData and LiveSessionInfo. A lap's section list
 * runs parallel to TrackData.SectionList: entry i is judged by the type of track section i, so
 * both must be in the same order.
 */
#include "model/section_rules.h"

#include <algorithm>

#include "model/model_globals.h"

namespace tarvik {

// The product fits int32_t up to a factor of 596 (2,145,600,000).
int32_t OneHourOfTimeUnits(int32_t timeFactor) { return qMax(timeFactor, 1) * 3600000; }

bool CountsTowardLapTime(const TSectionData& section) {
  return section.SectionType.contains(u'S') && !section.SectionType.contains(u'P');
}

int64_t SumOfLapTimeSections(const QList<TSectionTimes>& sections, int64_t upperBound) {
  const QList<TSectionData>& track = TrackData.SectionList;
  int64_t sum = 0;
  for (qsizetype i = 0; i < track.size(); ++i) {
    if (!CountsTowardLapTime(track.at(i))) continue;
    // Tested after the type, so a list that ends early still gives a sum when only sections that
    // don't count are missing.
    if (i >= sections.size()) return 0;
    const int64_t time = sections.at(i).SectionTime;
    if (time < 1 || (upperBound > 0 && time >= upperBound)) return 0;
    sum += time;
  }
  return sum;
}

void FillWholeLapSection(TSectionTimes& section, const TLapTimes& lap, const QString& carStatus) {
  // Time units in a day, as the date-times count in days: at factor 10 it is 864,000,000, so
  // 432,000,000 units elapsed add 0.5. The floor of 1 keeps a factor of 0 from dividing by zero.
  const double day = 86400000.0 * std::max(1, LiveSessionInfo.TimeFactor);
  section.SectionIndex = lap.Lap;
  section.Name = WholeLapSectionName();
  section.SectionTime = static_cast<int32_t>(lap.LapTime);
  section.ElapsedTime = static_cast<int32_t>(lap.ElapsedTime);
  section.TOD = lap.TOD;
  section.StartElapsed = static_cast<int32_t>(lap.ElapsedTime - lap.LapTime);
  section.EndElapsed = static_cast<int32_t>(lap.ElapsedTime);
  section.StartDateTime = LiveSessionInfo.StartDateTime + (lap.ElapsedTime - lap.LapTime) / day;
  section.EndDateTime = LiveSessionInfo.StartDateTime + lap.ElapsedTime / day;
  section.Status = carStatus == QLatin1String("Active")   ? QStringLiteral("T")
                   : carStatus == QLatin1String("In Pit") ? QStringLiteral("P")
                                                          : QStringLiteral("U");
  section.TrackStatus = lap.TrackStatus;
  section.Rank = lap.Rank;
}

bool IsStopTimeSection(const TSectionData& section) {
  return section.Name.compare(StopTimeSectionName(), Qt::CaseInsensitive) == 0;
}

// Sections after one left out move up, so an index into the result may not fit
// TrackData.SectionList.
QList<TSectionData> DefinedSections() {
  QList<TSectionData> sections;
  for (const TSectionData& section : std::as_const(TrackData.SectionList))
    if (!IsStopTimeSection(section)) sections.append(section);
  return sections;
}

}  // namespace tarvik
