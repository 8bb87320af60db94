// The pit stop time message "$G": a car's stationary times by lap, kept as the section time of the
// "STOPTIME" pseudo-section in that lap.
#include "feed/feed_cars.h"
#include "feed/feed_fields.h"
#include "feed/feed_limits.h"
#include "feed/kastrow.h"
#include "model/best_sections.h"
#include "model/model_globals.h"
#include "model/section_rules.h"
#include "model/sections_from_timelines.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

// Stop times below this are in tenths of a second and are scaled to time units.
constexpr int32_t kScaledStopTimeLimit = 20000;

TSectionData StopTimeSection() {
  TSectionData section;
  section.Name = StopTimeSectionName();
  section.Alias = StopTimeSectionName();
  section.Length = 1.0;
  section.StartDistance = 0;
  section.EndDistance = 0;
  section.Start = QStringLiteral("PO");
  section.End = QStringLiteral("PO");
  section.Active = true;
  section.SectionType = QStringLiteral("P");
  return section;
}

// The stop-time section's index, added to the track when missing.
int32_t FindOrAddStopTimeSection() {
  const int32_t found = FindSection(StopTimeSectionName());
  if (found >= 0) return found;
  TrackData.SectionList.append(StopTimeSection());
  ++TrackData.SSections;
  BuildSections(true);
  return FindSection(StopTimeSectionName());  // the rebuild may have moved it
}

}  // namespace

void TKastrow::ProcessPitStopTime(const QByteArray& message) {
  if (TrackData.SectionList.isEmpty()) return;
  FeedFields fields(message);
  fields.Skip(4);
  const int32_t slot = FindOrAddFeedCar(*this, fields.NextText(), -1, false);
  if (slot < 0) return;
  const int32_t section = FindOrAddStopTimeSection();
  if (section < 0) return;

  const std::optional<int32_t> count = fields.TryNextHex();
  if (!count) return;
  if (*count > kMaxPitStopEntries) {
    ++ErrorCount;
    return;
  }
  TCompetitorInfo& car = Competitors[slot];
  for (int32_t i = 0; i < *count; ++i) {
    const std::optional<int32_t> lap = fields.TryNextHex();
    const std::optional<int32_t> stopTime = fields.TryNextHex();
    if (!lap || !stopTime) return;  // a field that is no number ends the message; earlier stops stay
    if (*lap < 0 || *lap >= car.LapTimes.size() || *stopTime < 0) continue;
    // A lap filed before the stop-time section existed is grown to reach it, so the first stop of a
    // session is not lost.
    QList<TSectionTimes>& sections = car.LapTimes[*lap].Sections.Edit();
    GrowSections(sections, TrackData.SectionList.size());
    TSectionTimes& stop = sections[section];
    stop.SectionIndex = *lap;
    stop.Name = StopTimeSectionName();
    stop.SectionTime = *stopTime < kScaledStopTimeLimit ? *stopTime * 100 : *stopTime;
    // The car's shortest stop is its best time of the section, kept as a load of the session finds it.
    UpdateCarBestSections(car, section);
  }
}

}  // namespace tarvik
