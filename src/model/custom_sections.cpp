/*
 * Merges the custom sections of the track definition file into TrackData.SectionList.
 * LoadCustomSections opens the file, and AddCustomSections turns each listed name the track lacks
 * into a TSectionData. Its distances are looked up in TrackData.TimeLines, so the timelines have
 * to be in place before this runs.
 */
#include "model/custom_sections.h"

#include <QFileInfo>
#include <limits>

#include "common/bounded_reads.h"
#include "model/model_globals.h"
#include "model/sections_from_timelines.h"
#include "model/track_files.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

constexpr double kMetresPerMile = 1609.344;

// -1 marks a line the track does not have; CustomSectionLength turns it into a length of 0.
double LineDistance(const QString& line) {
  const int32_t index = FindTimeLine(line);
  return index >= 0 ? TrackData.TimeLines.at(index).Distance : -1.0;
}

// Miles from start to end; an end before the start (or at it) lies across the control line. Unknown
// ends, or a result beyond a lap, give 0.
double CustomSectionLength(double startDistance, double endDistance) {
  if (startDistance < 0 || endDistance < 0) return 0;
  double length = (endDistance - startDistance) / kMetresPerMile;
  // Distances are in metres, TrackLength in miles. On a 2.5 mile track, a start at 3218.688 m and
  // an end at 804.672 m give -1.5 + 2.5 = 1 mile; equal distances give a whole lap.
  if (endDistance <= startDistance) length += TrackData.TrackLength;
  return length < 0 || length > TrackData.TrackLength ? 0 : length;
}

TSectionData CustomSection(const IniFile& file, const QString& name) {
  TSectionData section;
  section.Name = name;
  section.Alias = file.ReadString(QStringLiteral("Alias"), name, name);
  section.Start = file.ReadString(name, QStringLiteral("Start"), QString());
  section.End = file.ReadString(name, QStringLiteral("End"), QString());
  section.SectionType = QStringLiteral("C");
  section.Active = true;
  section.StartDistance = LineDistance(section.Start);
  section.EndDistance = LineDistance(section.End);
  section.Length = CustomSectionLength(section.StartDistance, section.EndDistance);
  return section;
}

void AddCustomSections(const IniFile& file) {
  // The last index read: Section_0 to Section_<last>, as many as the file can hold.
  const int32_t last = ReadListCount(file, QStringLiteral("Track"), QStringLiteral("Sections"), -1,
                                     std::numeric_limits<int32_t>::max());
  for (int32_t i = 0; i <= last; ++i) {
    const QString name =
        file.ReadString(QStringLiteral("Sections"), QStringLiteral("Section_%1").arg(i), QString()).trimmed();
    // A gap in the numbering is skipped and does not end the list.
    if (name.isEmpty() || !file.ReadString(name, QStringLiteral("Type"), QString()).contains(u'C')) continue;
    const int32_t existing = FindSection(name);
    if (existing >= 0) {
      TSectionData& section = TrackData.SectionList[existing];
      // The whole type is replaced, so letters beside the "L" go too; lines, alias and length
      // stay.
      if (section.SectionType.contains(u'L')) section.SectionType = QStringLiteral("C");
      continue;
    }
    TrackData.SectionList.append(CustomSection(file, name));
    TrackData.Sections = static_cast<int32_t>(TrackData.SectionList.size());
  }
}

}  // namespace

void LoadCustomSections() {
  const QString fileName = TrackDefinitionFileName();
  if (!fileName.isEmpty() && QFileInfo::exists(fileName)) AddCustomSections(IniFile(fileName));
  // This does not depend on the file: a track without one still has its sections built here.
  if (!(TrackData.CustomDefined && !TrackData.TimeLines.isEmpty())) BuildSections(true);
}

}  // namespace tarvik
