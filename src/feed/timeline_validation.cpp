// Watching the timing lines: a line not crossed for too long is switched off together with its
// sections, and a combined section bridges the gap between its active neighbours so that section
// times stay complete; a line crossed again comes back with its sections.
#include "common/rounding.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/section_rules.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

// The section time of a mile at 250 mph, in seconds.
constexpr double kSecondsPerMileAt250Mph = 0.06944444444444445;

QList<TTimeLine>& Lines() { return TrackData.TimeLines; }

// Time of day of the line's latest crossing; 0 when it was never crossed.
int64_t LastTimeOfDay(const TTimeLine& line) {
  return line.LastElapsed > 0 ? line.LastElapsed + LiveSessionInfo.StartTime : 0;
}

bool TouchesLine(const TSectionData& section, const QString& line) {
  return section.Start == line || section.End == line;
}

void SwitchOffSections(const QString& line) {
  for (TSectionData& section : TrackData.SectionList) {
    if (!TouchesLine(section, line)) continue;
    section.Active = false;
    if (section.SectionType.contains(u'S')) section.SectionType = QStringLiteral("X");
  }
}

bool LineIsActive(const QString& name) {
  const int32_t index = FindTimeLine(name);
  return index >= 0 && Lines().at(index).Active;
}

void SwitchOnSections(const QString& line) {
  for (TSectionData& section : TrackData.SectionList) {
    if (!TouchesLine(section, line) || !LineIsActive(section.Start) || !LineIsActive(section.End)) continue;
    section.Active = true;
    if (section.SectionType == QLatin1String("X")) section.SectionType = QStringLiteral("S");
  }
}

// Counts a miss or a crossing of each line but the last; true when a line changed state.
bool CountMisses(int32_t threshold, int32_t missThreshold) {
  const int32_t hardLimit = std::max<int32_t>(20, 2 * (static_cast<int32_t>(Competitors.size()) - 1));
  bool changed = false;
  for (qsizetype i = 0; i + 1 < Lines().size(); ++i) {
    TTimeLine& line = Lines()[i];
    if (LastTimeOfDay(line) >= threshold) {
      line.MissCount = 0;
      line.Active = true;
      changed = true;
      SwitchOnSections(line.Name);
      continue;
    }
    ++line.MissCount;
    const bool crossed = line.LastElapsed > 0;
    const bool lost = (crossed && line.MissCount > missThreshold) || line.MissCount > hardLimit;
    const bool neverSeen = !crossed && line.MissCount > missThreshold;
    if ((lost || neverSeen) && line.Active) {
      SwitchOffSections(line.Name);
      changed = true;
    }
    if (lost || neverSeen) line.Active = false;
  }
  return changed;
}

bool IsBridgeEnd(const TTimeLine& line) { return line.Active && !line.HasTrackTimeLine; }

// The nearest active track line before and after line j; the lap wraps to line 0.
std::pair<int32_t, int32_t> Neighbours(int32_t j) {
  int32_t before = 0;
  for (int32_t i = j - 1; i >= 0; --i)
    if (IsBridgeEnd(Lines().at(i))) {
      before = i;
      break;
    }
  int32_t after = 0;
  for (int32_t i = j + 1; i < Lines().size(); ++i)
    if (IsBridgeEnd(Lines().at(i))) {
      after = i;
      break;
    }
  return {before, after};
}

// A split section or a combined section of an earlier validation already bridges the two lines.
bool IsBridged(const QString& start, const QString& end) {
  for (const TSectionData& section : TrackData.SectionList) {
    const bool bridges = section.Name.startsWith(u'S') || section.SectionType == QLatin1String("C");
    if (bridges && section.Start == start && section.End == end) return true;
  }
  return false;
}

// Position of the combined section: after the last section (from the second on) that starts at the
// line before the gap, else after the first section.
qsizetype InsertPosition(const QString& start) {
  for (qsizetype i = TrackData.SectionList.size() - 1; i >= 1; --i)
    if (TrackData.SectionList.at(i).Start == start) return i + 1;
  return 1;
}

TSectionData CombinedSection(const TSectionData& after, const TTimeLine& start, const TTimeLine& end) {
  TSectionData section;
  section.Name = after.Name + u'+';
  section.Start = start.Name;
  section.End = end.Name;
  section.Active = true;
  section.SectionType = QStringLiteral("C");
  section.StartDistance = start.Distance;
  section.EndDistance = end.Distance;
  section.Length = (section.EndDistance - section.StartDistance) / 1609.344;
  section.Alias = after.Alias;
  section.X = after.X;
  section.Y = after.Y;
  return section;
}

bool Crossed(const QList<TCrossingInfo>& crossings, int32_t line) {
  return line < crossings.size() && crossings.at(line).ElapsedTime > 0;
}

// The combined section's record of one lap, from the lap's crossings of the two lines. When the
// bridge wraps past the control line, its end is crossed in the next lap.
TSectionTimes BridgeRecord(const TLapTimesArray& laps, qsizetype lap, int32_t start, int32_t end,
                           const QString& name) {
  TSectionTimes record;
  record.Name = name;
  record.SectionIndex = -1;
  const qsizetype endLap = end <= start ? lap + 1 : lap;
  if (endLap >= laps.size()) return record;
  const QList<TCrossingInfo>& startCrossings = laps.at(lap).Crossings;
  const QList<TCrossingInfo>& endCrossings = laps.at(endLap).Crossings;
  if (!Crossed(startCrossings, start) || !Crossed(endCrossings, end)) return record;
  const TCrossingInfo& from = startCrossings.at(start);
  const TCrossingInfo& to = endCrossings.at(end);
  record.StartElapsed = static_cast<int32_t>(from.ElapsedTime);
  record.EndElapsed = static_cast<int32_t>(to.ElapsedTime);
  record.StartDateTime = from.CrossingDateTime;
  record.EndDateTime = to.CrossingDateTime;
  record.SectionTime = static_cast<int32_t>(to.ElapsedTime - from.ElapsedTime);
  record.SectionIndex = static_cast<int32_t>(lap);
  record.PushToPass = to.OT_Remain;
  record.P2PUsed = from.OT_Remain - to.OT_Remain;
  return record;
}

// Makes room at h in a lap's non-empty section list and puts the record there.
void InsertRecord(QList<TSectionTimes>& sections, qsizetype h, qsizetype newCount,
                  const TSectionTimes& record) {
  if (sections.isEmpty()) return;
  GrowSections(sections, h);
  sections.insert(h, record);
  GrowSections(sections, newCount);
}

TSectionTimes EmptyRecord(const QString& name = {}) {
  TSectionTimes record;
  record.Name = name;
  record.SectionIndex = -1;
  return record;
}

void InsertIntoLaps(TLapTimesArray& laps, qsizetype h, qsizetype newCount) {
  for (TLapTimes& lap : laps) InsertRecord(lap.Sections.Edit(), h, newCount, EmptyRecord());
}

void InsertIntoCars(qsizetype h, int32_t start, int32_t end, const QString& name) {
  const qsizetype newCount = TrackData.SectionList.size();
  for (TCompetitorInfo& car : Competitors) {
    for (qsizetype lap = 0; lap < car.LapTimes.size(); ++lap) {
      const TSectionTimes record = BridgeRecord(car.LapTimes, lap, start, end, name);
      InsertRecord(car.LapTimes[lap].Sections.Edit(), h, newCount, record);
    }
    for (TLapTimes* lap :
         {&car.FastLapData, &car.OptimalLap, &car.LastGreenLap, &car.LastLapL3, &car.LastLapL4})
      InsertRecord(lap->Sections.Edit(), h, newCount, EmptyRecord());
    InsertIntoLaps(car.QLapTimes, h, newCount);
  }
  InsertRecord(SessionBestLap.Sections.Edit(), h, newCount, EmptyRecord());
  InsertIntoLaps(LeaderLaps, h, newCount);
  InsertRecord(ReferenceLap.Sections.Edit(), h, newCount, EmptyRecord(name));
  InsertRecord(SectionAverages.Sections.Edit(), h, newCount, EmptyRecord(name));
}

void BridgeInactiveLine(int32_t j) {
  const auto [p, n] = Neighbours(j);
  const TTimeLine& start = Lines().at(p);
  const TTimeLine& end = Lines().at(n);
  if (IsBridged(start.Name, end.Name) || TrackData.SectionList.isEmpty()) return;
  const qsizetype h = InsertPosition(start.Name);
  const TSectionData section = CombinedSection(TrackData.SectionList.at(h - 1), start, end);
  TrackData.SectionList.insert(h, section);
  GrowSections(MinimumSectionTimes, h);
  TSectionTimes minimum;
  minimum.Name = section.Name;
  minimum.SectionTime =
      RoundToInt(section.Length / kSecondsPerMileAt250Mph * 1000 * LiveSessionInfo.TimeFactor);
  MinimumSectionTimes.insert(h, minimum);
  ++TrackData.LSections;
  TrackData.SSections = TrackData.LSections;
  InsertIntoCars(h, p, n, section.Name);
  ++TrackData.SSections;
}

}  // namespace

void TKastrow::ValidateTimelines(int32_t threshold) {
  if (!IsOn(swMonitorTimelines) || Lines().isEmpty() || threshold < 1) return;
  if (CountMisses(threshold, MissCountThreshold)) {
    for (int32_t j = 0; j < Lines().size(); ++j) {
      const TTimeLine& line = Lines().at(j);
      if (!line.Active && line.TrackTimeLine == line.Name) BridgeInactiveLine(j);
    }
  }
  TrackData.Sections = static_cast<int32_t>(TrackData.SectionList.size());
}

}  // namespace tarvik
