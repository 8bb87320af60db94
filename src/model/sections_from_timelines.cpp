#include "model/sections_from_timelines.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/rounding.h"
#include "model/best_sections.h"
#include "model/model_globals.h"
#include "model/track_files.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

constexpr double kMetresPerMile = 1609.344;

struct SectionCounts {
  int32_t longSections = 0;
  int32_t splitSections = 0;
  int32_t timedSections = 0;
};

QList<TTimeLine>& Lines() { return TrackData.TimeLines; }
double OneLap() { return TrackData.TrackLength * kMetresPerMile; }
bool TrackHasLength() { return TrackData.TrackLength > 0; }
double LengthInMetres(const TSectionData& section) { return section.Length * kMetresPerMile; }
bool IsSkipped(const TSectionData& section) {
  return section.Name.isEmpty() || section.Name == QLatin1String("STOPTIME");
}
// A lap section ("L2", the pit lane) measures a whole lap of its own, so its lines take no distance
// from it.
bool IsLapSection(const TSectionData& section) { return section.Name.startsWith(u'L'); }
bool IsControlLine(const QString& line) {
  return !line.isEmpty() && (line == TrackData.ControlLine || line == TrackData.PitControlLine);
}
bool IsShorterThanLap(const TSectionData& section) { return section.Length < TrackData.TrackLength; }

// Takes whole laps off a distance beyond the lap plus `tolerance` (judged to the metre when `rounded`),
// leaving the first value at or within it that counting down lap by lap reaches. Worked out with fmod
// rather than a lap at a time, so that a distance of any size (a damaged track definition or snapshot)
// costs the same; a distance that is no number becomes unknown.
void DropWholeLaps(double& distance, double tolerance = 0, bool rounded = false) {
  if (!TrackHasLength()) return;
  const double lap = OneLap();
  const auto beyond = [&](double d) { return rounded ? Round(d) > Round(lap) : d > lap + tolerance; };
  if (!beyond(distance)) return;
  if (!std::isfinite(distance)) {
    distance = -1;
    return;
  }
  double within = std::fmod(distance, lap);
  if (within <= 0) within += lap;
  if (!beyond(within + lap)) within += lap;
  distance = within;
}

// Adds whole laps to a negative distance until it is 0 or more, in one step like DropWholeLaps; a
// distance that is no number is taken as unknown (-1) first.
void AddWholeLaps(double& distance) {
  if (!TrackHasLength() || !(distance < 0 || std::isnan(distance))) return;
  if (!std::isfinite(distance)) distance = -1;
  const double lap = OneLap();
  const double within = std::fmod(distance, lap);
  distance = within < 0 ? within + lap : 0.0;
}

void WrapIntoLap(double& distance) {
  if (distance < 0) distance += OneLap();
  DropWholeLaps(distance);
}

void OfferDistance(int32_t line, double distance, bool resetDistances) {
  if (line < 0) return;
  TTimeLine& timeLine = Lines()[line];
  if (resetDistances || timeLine.Distance < 0) timeLine.Distance = distance;
}

// Index of the timeline a section names, appended when missing. Without resetDistances a new line
// starts at 0.
int32_t LineOfSection(const QString& name, double sectionDistance, bool lapSection, bool resetDistances) {
  if (name.isEmpty()) return -1;
  const int32_t found = FindTimeLine(name);
  if (found >= 0) return found;
  TTimeLine line;
  line.Name = name;
  line.Active = true;
  line.CrossingCount = 0;
  line.Distance = !resetDistances ? 0.0 : (lapSection ? -1.0 : sectionDistance);
  Lines().append(line);
  return static_cast<int32_t>(Lines().size() - 1);
}

// Every line a section names exists; sections at the control line and those next to a line of known
// distance take their distances.
void PlaceSectionsFromLines(bool resetDistances) {
  for (TSectionData& section : TrackData.SectionList) {
    if (IsSkipped(section)) continue;
    const bool lapSection = IsLapSection(section);
    const int32_t s = LineOfSection(section.Start, section.StartDistance, lapSection, resetDistances);
    const int32_t e = LineOfSection(section.End, section.EndDistance, lapSection, resetDistances);
    const double length = LengthInMetres(section);
    if (IsControlLine(section.Start)) {
      section.StartDistance = 0;
      section.EndDistance = length;
      OfferDistance(s, section.StartDistance, resetDistances);
      OfferDistance(e, section.EndDistance, resetDistances);
    }
    if (IsControlLine(section.End)) {
      section.EndDistance = OneLap();
      section.StartDistance = section.EndDistance - length;
      OfferDistance(s, section.StartDistance, resetDistances);
      OfferDistance(e, 0, resetDistances);
    }
    if (section.EndDistance < 0 && s >= 0 && Lines().at(s).Distance > -1 && !section.End.startsWith(u'P') &&
        !section.Start.startsWith(u'P')) {
      section.StartDistance = Lines().at(s).Distance;
      section.EndDistance = IsControlLine(section.End) ? OneLap() : section.StartDistance + length;
      if (section.EndDistance > OneLap()) section.EndDistance -= OneLap();
      OfferDistance(e, section.EndDistance, resetDistances);
    }
    if (section.EndDistance < 0 && e >= 0 && Lines().at(e).Distance > -1) {
      section.EndDistance = Lines().at(e).Distance;
      section.StartDistance = section.EndDistance - length;
      if (section.StartDistance < 0) section.StartDistance += OneLap();
      if (s >= 0 && Lines().at(s).Distance < 0 && !lapSection) Lines()[s].Distance = section.StartDistance;
    }
  }
}

TTimeLine BlendTimeLine(const QString& name, double distance) {
  TTimeLine line;
  line.Name = name;
  line.TrackTimeLine = BlendTrack;
  line.Distance = distance;
  line.Active = true;
  line.CrossingCount = 0;
  return line;
}

void AddBlendLines() {
  if (!BlendLine.isEmpty() && FindTimeLine(BlendLine) < 0) {
    const int32_t track = BlendTrack.isEmpty() ? -1 : FindTimeLine(BlendTrack);
    Lines().append(BlendTimeLine(BlendLine, track >= 0 ? Lines().at(track).Distance : -1.0));
  }
  if (!BlendTrack.isEmpty() && FindTimeLine(BlendTrack) < 0) {
    const int32_t blend = FindTimeLine(BlendLine);
    Lines().append(BlendTimeLine(BlendTrack, blend >= 0 ? Lines().at(blend).Distance : -1.0));
  }
}

// A section of unknown end takes it from the line after it, or from the line before it when it is
// shorter than a lap. With respectLapSections a lap section writes no line distance.
void FillSectionFromLines(TSectionData& section, bool respectLapSections) {
  if (section.EndDistance >= 0) return;
  const int32_t s = FindTimeLine(section.Start);
  const int32_t e = FindTimeLine(section.End);
  const bool writesLines = !(respectLapSections && IsLapSection(section));
  const double length = LengthInMetres(section);
  if (e >= 0 && Lines().at(e).Distance > -1) {
    section.EndDistance = Lines().at(e).Distance;
    section.StartDistance = section.EndDistance - length;
    if (section.StartDistance < 0) section.StartDistance += OneLap();
    if (s >= 0 && Lines().at(s).Distance < 0 && writesLines) Lines()[s].Distance = section.StartDistance;
  }
  if (s >= 0 && Lines().at(s).Distance > -1 && section.EndDistance < 0 && IsShorterThanLap(section)) {
    section.StartDistance = Lines().at(s).Distance;
    section.EndDistance = section.StartDistance + length;
    if (section.EndDistance > OneLap()) section.EndDistance -= OneLap();
    if (e >= 0 && Lines().at(e).Distance < 0 && writesLines) Lines()[e].Distance = section.EndDistance;
  }
}

bool IsTimedName(const QString& name) {
  return name == QLatin1String("TSF") || name == QLatin1String("SFT") || name == QLatin1String("S/T") ||
         name.toUpper() == QLatin1String("SPD") || name.startsWith(u'T') ||
         (name.size() == 3 && (name.startsWith(u'P') || name.indexOf(u'T') == 2));
}

void TypeSection(TSectionData& section, SectionCounts& counts) {
  const QString& name = section.Name;
  const QString upper = name.toUpper();
  if (name.startsWith(u'S') && name != QLatin1String("S/T") && upper != QLatin1String("SPD") &&
      upper != QLatin1String("SPS") && upper != QLatin1String("STOPTIME")) {
    const bool parentSplit =
        name.size() == 2 && FindSection(name + u'A') >= 0 && FindSection(name + u'B') >= 0;
    if (parentSplit || name == QLatin1String("SB")) {
      section.SectionType = QStringLiteral("L");
      ++counts.longSections;
    } else {
      section.SectionType = QStringLiteral("S");
      ++counts.splitSections;
    }
  }
  if (IsTimedName(name)) {
    TrackData.TimedSections.append(section);
    section.SectionType = QStringLiteral("T");
    ++counts.timedSections;
  }
}

void FillAndTypeBackwards(SectionCounts& counts) {
  QList<TSectionData>& sections = TrackData.SectionList;
  for (qsizetype i = sections.size() - 1; i >= 0; --i) {
    if (IsSkipped(sections.at(i))) continue;
    FillSectionFromLines(sections[i], true);
    TypeSection(sections[i], counts);
  }
}

void FillForwards() {
  for (TSectionData& section : TrackData.SectionList) {
    if (!IsSkipped(section)) FillSectionFromLines(section, false);
  }
}

// Lines still unknown take their distance from a line of known distance at the other end of a section.
void CompleteFromBothEnds() {
  for (TSectionData& section : TrackData.SectionList) {
    if (IsSkipped(section)) continue;
    const int32_t s = FindTimeLine(section.Start);
    const int32_t e = FindTimeLine(section.End);
    if (s < 0 || e < 0) continue;
    TTimeLine& start = Lines()[s];
    TTimeLine& end = Lines()[e];
    const double length = LengthInMetres(section);
    auto fillSection = [&] {
      if (section.EndDistance < 0) section.EndDistance = end.Distance;
      if (section.StartDistance < 0) section.StartDistance = start.Distance;
    };
    if (start.Distance > -1 && end.Distance < 0 && IsShorterThanLap(section)) {
      end.Distance = start.Distance + length;
      WrapIntoLap(end.Distance);
      fillSection();
    }
    if (start.Distance < 0 && end.Distance > 0 && IsShorterThanLap(section)) {
      start.Distance = end.Distance - length;
      WrapIntoLap(start.Distance);
      fillSection();
    }
    if (end.Distance > -1 && section.EndDistance < 0) section.EndDistance = end.Distance;
    if (start.Distance > -1 && section.EndDistance < 0 && IsShorterThanLap(section)) {
      section.EndDistance = start.Distance + length;
    }
    DropWholeLaps(section.EndDistance, 0, true);
    if (start.Distance > -1 && section.StartDistance < 0) section.StartDistance = start.Distance;
    DropWholeLaps(section.StartDistance);
  }
}

bool StartsLater(const TSectionData& before, const TSectionData& after) {
  return before.StartDistance > after.StartDistance ||
         (before.StartDistance == after.StartDistance && before.Length > after.Length);
}

// One insertion pass: each section takes its start line's distance (brought within a lap plus
// `tolerance`) and moves forward past sections that start later.
void SortSectionsByStart(double tolerance) {
  QList<TSectionData>& sections = TrackData.SectionList;
  for (qsizetype i = 1; i < sections.size(); ++i) {
    if (IsSkipped(sections.at(i))) continue;
    const int32_t s = FindTimeLine(sections.at(i).Start);
    if (s >= 0) DropWholeLaps(Lines()[s].Distance, tolerance);
    sections[i].StartDistance = (s < 0 || Lines().at(s).Distance <= -1) ? -1.0 : Lines().at(s).Distance;
    for (qsizetype k = i; k > 0 && StartsLater(sections.at(k - 1), sections.at(k)); --k) {
      sections.swapItemsAt(k - 1, k);
    }
  }
}

void SortSections() {
  SortSectionsByStart(1.0);
  SortSectionsByStart(0.0);
  std::stable_sort(TrackData.TimedSections.begin(), TrackData.TimedSections.end(),
                   [](const TSectionData& a, const TSectionData& b) { return StartsLater(b, a); });
}

bool NamedBySection(const QString& line) {
  return std::any_of(
      TrackData.SectionList.cbegin(), TrackData.SectionList.cend(),
      [&](const TSectionData& s) { return !IsSkipped(s) && (s.Start == line || s.End == line); });
}

// The blend line exists on every track because of its setting. While no section names it and its
// distance is unknown it stays unknown (-1) and goes last: a made-up distance would make its crossings
// move cars and open sections as if it were a line of the track.
std::optional<TTimeLine> TakeUnplacedBlendLine() {
  const int32_t blend = FindTimeLine(BlendLine);
  if (blend < 0 || Lines().at(blend).Distance >= 0 || NamedBySection(BlendLine)) return std::nullopt;
  return Lines().takeAt(blend);
}

bool GoesAfter(const TTimeLine& before, const TTimeLine& after) {
  return before.Distance > after.Distance ||
         (before.Distance == after.Distance && before.Name.contains(u'P'));
}

// Brings every line within one lap (an unknown line becomes one lap minus 1 m) and sorts by distance,
// a pit line ("P" in its name) after a track line at the same distance. Returns whether the unplaced
// blend line was put back at the end.
bool SortTimeLines() {
  const std::optional<TTimeLine> unplacedBlend = TakeUnplacedBlendLine();
  QList<TTimeLine>& lines = Lines();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Dropped first: an infinite distance becomes unknown there, and unknown then becomes a place.
    DropWholeLaps(lines[i].Distance);
    AddWholeLaps(lines[i].Distance);
    for (qsizetype k = i; k > 0 && GoesAfter(lines.at(k - 1), lines.at(k)); --k) lines.swapItemsAt(k - 1, k);
  }
  if (unplacedBlend) lines.append(*unplacedBlend);
  return unplacedBlend.has_value();
}

// The nearest line without "P" in its name on either side of pit line i, the later one on equal gaps;
// the first line is taken when the search down reaches it.
QString NearestTrackLine(qsizetype i) {
  const QList<TTimeLine>& lines = Lines();
  qsizetype before = -1;
  for (qsizetype j = i - 1; j >= 0; --j) {
    if (j == 0 || !lines.at(j).Name.contains(u'P')) {
      before = j;
      break;
    }
  }
  qsizetype after = -1;
  for (qsizetype j = i + 1; j < lines.size(); ++j) {
    if (!lines.at(j).Name.contains(u'P')) {
      after = j;
      break;
    }
  }
  const double here = lines.at(i).Distance;
  if (after >= 0 && (before < 0 || std::abs(lines.at(after).Distance - here) <=
                                       std::abs(here - lines.at(before).Distance))) {
    return lines.at(after).Name;
  }
  return before >= 0 ? lines.at(before).Name : lines.at(i).Name;
}

void MapPitLinesToTrackLines(bool unplacedBlendLast) {
  QList<TTimeLine>& lines = Lines();
  const qsizetype unplacedBlend = unplacedBlendLast ? lines.size() - 1 : -1;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    TTimeLine& line = lines[i];
    const bool pit = (i > 0 && line.Name.contains(u'P')) || line.Name == PitOutLine ||
                     line.Name == PitInLine || i == unplacedBlend;
    if (!pit) {
      line.TrackTimeLine = line.Name;
      continue;
    }
    line.HasTrackTimeLine = true;
    // A blend line of unknown place stands for the first line, as the search down would end there.
    line.TrackTimeLine = i == unplacedBlend ? lines.at(0).Name : NearestTrackLine(i);
  }
  const int32_t blend = FindTimeLine(BlendLine);
  if (blend >= 0 && !BlendTrack.isEmpty()) lines[blend].TrackTimeLine = BlendTrack;
}

void SetCountsAndCustomSections(const SectionCounts& counts) {
  const int32_t sectionCount = static_cast<int32_t>(TrackData.SectionList.size());
  if (counts.longSections > 0) TrackData.LSections = counts.longSections;
  if (TrackData.LSections < 1) TrackData.LSections = sectionCount;
  if (counts.timedSections > 0) TrackData.TSections = counts.timedSections;
  if (TrackData.TSections == 0) TrackData.TSections = static_cast<int32_t>(TrackData.TimedSections.size());
  if (counts.splitSections > 0) TrackData.SSections = counts.splitSections;
  if (TrackData.SSections == 0) TrackData.SSections = sectionCount;

  for (TSectionData& section : TrackData.SectionList) {
    if (IsSkipped(section) || !section.SectionType.contains(u'C')) continue;
    const int32_t s = FindTimeLine(section.Start);
    const int32_t e = FindTimeLine(section.End);
    if (s < 0 || e < 0) continue;
    section.StartDistance = Lines().at(s).Distance;
    section.EndDistance = Lines().at(e).Distance == 0 ? OneLap() : Lines().at(e).Distance;
    // A custom section whose end lies before its start runs across the control line.
    if (section.EndDistance <= section.StartDistance) section.EndDistance += OneLap();
    section.Length = (section.EndDistance - section.StartDistance) / kMetresPerMile;
    if (section.Length < 0 || section.Length > TrackData.TrackLength) section.Length = 0;
  }
}

// Seeds the minimum, average and reference section times and the reference times to each line, from
// the default lap file where it has them, else from 250 mph (minimum) and 50 mph (the others).
void SeedSectionTables() {
  const qsizetype count = TrackData.SectionList.size();
  MinimumSectionTimes.resize(count);
  SectionAverages.Sections.resize(count);
  ReferenceLap.Sections.resize(count);
  for (TClassLeader& leader : ClassLeaders) {
    leader.ReferenceLap.Sections.resize(count);
    leader.ReferenceLap.LapTime = 0;
  }
  ReferenceLap.LapTime = 0;
  const IniFile trackFile = OpenTrackDefinitionFile();
  const IniFile lapFile = OpenDefaultLapFile();
  const double timeFactor = LiveSessionInfo.TimeFactor;

  for (qsizetype i = 0; i < count; ++i) {
    TSectionData& section = TrackData.SectionList[i];
    if (IsSkipped(section)) continue;
    const QString& name = section.Name;
    const bool split = section.SectionType == QLatin1String("S");
    const int32_t at50Mph = RoundToInt(section.Length / (50.0 / (timeFactor * 3600000.0)));

    MinimumSectionTimes[i].Name = name;
    MinimumSectionTimes[i].SectionTime =
        RoundToInt(section.Length / 0.06944444444444445 * 1000.0 * timeFactor);
    if (section.Alias.isEmpty() || section.Alias == name) {
      section.Alias = trackFile.ReadString(QStringLiteral("Alias"), name, name);
    }
    section.X = trackFile.ReadInteger(name, QStringLiteral("X"), 0);
    section.Y = trackFile.ReadInteger(name, QStringLiteral("Y"), 0);

    TSectionTimes& average = SectionAverages.Sections[i];
    average.SectionIndex = -1;
    average.Name = name;
    average.SectionTime = at50Mph;

    TSectionTimes& reference = ReferenceLap.Sections[i];
    reference.SectionIndex = -1;
    reference.Name = name;
    reference.SectionTime = lapFile.ReadInteger(name, QStringLiteral("SectionTime"), at50Mph);
    if (split) {
      ReferenceLap.LapTime += reference.SectionTime;
      reference.ElapsedTime = static_cast<int32_t>(ReferenceLap.LapTime);
    }
    for (TClassLeader& leader : ClassLeaders) {
      TSectionTimes& classReference = leader.ReferenceLap.Sections[i];
      classReference.Name = name;
      classReference.SectionTime = lapFile.ReadInteger(name, leader.ClassName, at50Mph);
      if (split) {
        leader.ReferenceLap.LapTime += classReference.SectionTime;
        classReference.ElapsedTime = static_cast<int32_t>(leader.ReferenceLap.LapTime);
      }
    }
  }

  const qsizetype lineCount = Lines().size();
  ReferenceLap.Crossings.resize(lineCount);
  for (TClassLeader& leader : ClassLeaders) leader.ReferenceLap.Crossings.resize(lineCount);
  for (qsizetype j = 0; j < lineCount; ++j) {
    TTimeLine& line = Lines()[j];
    line.TempLocation_X =
        trackFile.ReadInteger(line.Name, QStringLiteral("TempLocation_X"), line.TempLocation_X);
    line.TempLocation_Y =
        trackFile.ReadInteger(line.Name, QStringLiteral("TempLocation_Y"), line.TempLocation_Y);
    ReferenceLap.Crossings[j].ElapsedTime = lapFile.ReadInteger(line.Name, QStringLiteral("TimeToLine"), 0);
    for (TClassLeader& leader : ClassLeaders) {
      leader.ReferenceLap.Crossings[j].ElapsedTime = lapFile.ReadInteger(line.Name, leader.ClassName, 0);
    }
  }
}

QString TrackSideOf(const QString& pitLine) {
  QString line = pitLine;
  const qsizetype p = line.indexOf(u'P');
  if (p >= 0) line[p] = u'T';
  return line;
}

void ResolveControlAndPitLines() {
  TrackData.ControlLineIndex = qMax(FindTimeLine(TrackData.ControlLine), 0);
  TrackData.PitControlLineIndex = qMax(FindTimeLine(TrackData.PitControlLine), 0);
  if (FindSection(PitLane) < 0) PitLane = QStringLiteral("L2");
  PitInLineIndex = FindTimeLine(PitInLine);
  PitOutLineIndex = FindTimeLine(PitOutLine);
  PitLaneSectionIndex = FindSection(PitLane);
  if (!StintStart.isEmpty()) FindOrAddTimeLine(StintStart, true);
  if (!StintEnd.isEmpty()) FindOrAddTimeLine(StintEnd, true);
  TrackData.OutLapIndex = FindSection(TrackData.OutLap);
  TrackData.InLapIndex = FindSection(TrackData.InLap);
  TrackData.MinimumLapTime =
      RoundToInt(TrackData.TrackLength / 250.0 * 3600000.0 * static_cast<double>(LiveSessionInfo.TimeFactor));
  if (PitLaneSectionIndex >= 0 && PitInLineIndex >= 0 && PitOutLineIndex >= 0) {
    const int32_t inTrack = FindTimeLine(TrackSideOf(PitInLine));
    const int32_t outTrack = FindTimeLine(TrackSideOf(PitOutLine));
    const double inDistance = inTrack >= 0 ? Lines().at(inTrack).Distance : -1.0;
    TrackData.SameControlLine = outTrack < 0 || Lines().at(outTrack).Distance <= inDistance;
  }
  const int32_t pitControl = TrackData.PitControlLineIndex;
  if (pitControl < Lines().size()) {
    Lines()[pitControl].TrackTimeLine = TrackData.ControlLine;
    Lines()[pitControl].Distance = 0;
  }
}

// Whether entry k names section k (also under another spelling of the name or its alias).
bool IsInPlace(const QList<TSectionTimes>& entries, qsizetype k) {
  const QString& name = entries.at(k).Name;
  const QString& trackName = TrackData.SectionList.at(k).Name;
  return name.isEmpty() || trackName.isEmpty() || trackName == name || FindSection(name) == k;
}

// Puts a lap's section entries back at the index of the section they name; an entry whose section no
// longer exists, or a second entry for a section, is cleared. An entry swapped into place k is examined
// in its turn, so a lap in an older order comes back complete; each swap puts one more entry in place,
// so this ends.
void RealignLapSections(QList<TSectionTimes>& entries) {
  const qsizetype count = qMin(entries.size(), TrackData.SectionList.size());
  qsizetype k = 0;
  while (k < count) {
    if (IsInPlace(entries, k)) {
      ++k;
      continue;
    }
    const int32_t j = FindSection(entries.at(k).Name);
    // A lap recorded before the section list grew is grown to take the entry, not lose it.
    if (j >= entries.size()) entries.resize(j + 1);
    const bool free = j >= 0 && (entries.at(j).Name.isEmpty() || (k < j && !IsInPlace(entries, j)));
    if (free) {
      entries.swapItemsAt(k, j);
    } else {
      entries[k].SectionTime = 0;
      entries[k].Name.clear();
      ++k;
    }
  }
}

// Whether every entry of a lap's sections is at the index of the section it names.
bool AllInPlace(const QList<TSectionTimes>& entries) {
  const qsizetype count = qMin(entries.size(), TrackData.SectionList.size());
  for (qsizetype k = 0; k < count; ++k) {
    if (!IsInPlace(entries, k)) return false;
  }
  return true;
}

// A lap whose entries are in place is left as it is: a completed lap keeps its sections frozen.
void RealignCarLaps(TCompetitorInfo& car) {
  for (qsizetype lap = 0; lap < car.LapTimes.size(); ++lap) {
    bool inPlace = true;
    car.LapTimes.at(lap).Sections.Read([&](const QList<TSectionTimes>& entries) { inPlace = AllInPlace(entries); });
    if (!inPlace) RealignLapSections(car.LapTimes[lap].Sections.Edit());
  }
}

void RebuildCars() {
  SessionBestLap.Sections.clear();
  for (TCompetitorInfo& car : Competitors) {
    UpdateCurrentSection(car);
    for (TSectionTimes& optimal : car.OptimalLap.Sections) optimal.SectionTime = 0;
    RealignCarLaps(car);
    UpdateCarBestSections(car, -1);
  }
}

// The stop-time pseudo-section starts and ends at the blend line but is never a car's section.
template <typename Matches>
int32_t FirstActiveSection(Matches matches) {
  const QList<TSectionData>& sections = TrackData.SectionList;
  for (int32_t i = 0; i < sections.size(); ++i) {
    if (sections.at(i).Active && !IsSkipped(sections.at(i)) && matches(sections.at(i))) return i;
  }
  return -1;
}

}  // namespace

void BuildSections(bool resetDistances) {
  if (LiveSessionInfo.TimeFactor == 0) LiveSessionInfo.TimeFactor = 1;
  TrackData.TimedSections.clear();
  if (TrackData.SectionList.isEmpty()) return;

  PitLaneSectionIndex = FindSection(PitLane);
  if (PitLaneSectionIndex >= 0) {
    PitInLine = TrackData.SectionList.at(PitLaneSectionIndex).Start;
    PitOutLine = TrackData.SectionList.at(PitLaneSectionIndex).End;
  }
  TrackData.Sections = static_cast<int32_t>(TrackData.SectionList.size());

  SectionCounts counts;
  PlaceSectionsFromLines(resetDistances);
  AddBlendLines();
  FillAndTypeBackwards(counts);
  FillForwards();
  CompleteFromBothEnds();
  SortSections();
  const bool unplacedBlendLast = SortTimeLines();
  MapPitLinesToTrackLines(unplacedBlendLast);
  SetCountsAndCustomSections(counts);
  SeedSectionTables();
  ResolveControlAndPitLines();
  RebuildCars();
  TrackData.Complete = false;
}

void UpdateCurrentSection(TCompetitorInfo& car) {
  TTelemetryData& telemetry = car.Telemetry;
  const QString lastLine = telemetry.LastLine;
  if (lastLine.isEmpty()) {
    telemetry.SectionIndex = FindSection(PitLane);
    return;
  }
  telemetry.TimeLineIndex = FindTimeLine(lastLine);
  const int32_t starting = FirstActiveSection([&](const TSectionData& s) { return s.Start == lastLine; });
  if (starting >= 0) {
    telemetry.SectionIndex = starting;
    return;
  }
  // The car is at the end of a section with nothing starting there: it is back at that section's start.
  const int32_t ending = FirstActiveSection([&](const TSectionData& s) { return s.End == lastLine; });
  if (ending < 0) return;
  telemetry.LastLine = TrackData.SectionList.at(ending).Start;
  if (car.CurrentLap >= 0 && car.CurrentLap < car.LapTimes.size()) {
    const QList<TSectionTimes>& sections = car.LapTimes.at(car.CurrentLap).Sections;
    if (ending < sections.size()) {
      car.SectionStartTime = sections.at(ending).ElapsedTime - sections.at(ending).SectionTime;
    }
  }
  const QString& start = telemetry.LastLine;
  const int32_t next =
      FirstActiveSection([&](const TSectionData& s) { return s.Start == start && s.End != lastLine; });
  if (next >= 0) telemetry.SectionIndex = next;
}

}  // namespace tarvik
