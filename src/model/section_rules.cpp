#include "model/section_rules.h"

#include "model/model_globals.h"

namespace tarvik {

int32_t OneHourOfTimeUnits(int32_t timeFactor) { return qMax(timeFactor, 1) * 3600000; }

bool CountsTowardLapTime(const TSectionData& section) {
  return section.SectionType.contains(u'S') && !section.SectionType.contains(u'P');
}

int64_t SumOfLapTimeSections(const QList<TSectionTimes>& sections, int64_t upperBound) {
  const QList<TSectionData>& track = TrackData.SectionList;
  int64_t sum = 0;
  for (qsizetype i = 0; i < track.size(); ++i) {
    if (!CountsTowardLapTime(track.at(i))) continue;
    if (i >= sections.size()) return 0;
    const int64_t time = sections.at(i).SectionTime;
    if (time < 1 || (upperBound > 0 && time >= upperBound)) return 0;
    sum += time;
  }
  return sum;
}

void GrowSections(QList<TSectionTimes>& sections, qsizetype count) {
  if (sections.size() < count) sections.resize(count);
}

}  // namespace tarvik
