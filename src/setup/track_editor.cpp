#include "setup/track_editor.h"

#include <algorithm>

#include "common/fixed_format.h"
#include "feed/feed_fields.h"
#include "feed/feed_limits.h"
#include "feed/feed_units.h"
#include "model/model_globals.h"
#include "model/sections_from_timelines.h"
#include "model/track_bounds.h"
#include "model/track_registry.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

const QString kStopTime = QStringLiteral("STOPTIME");

QString Flag(const QString& type, QChar letter) {
  return type.contains(letter) ? QStringLiteral("Y") : QString();
}

QString SectionName(int number) { return QStringLiteral("S%1").arg(number, 2, 10, QChar(u'0')); }

TSectionData PhysicalSection(int number, const TTimeLine& from, const QString& to, double endDistance) {
  TSectionData section;
  section.Name = section.Alias = SectionName(number);
  section.Start = from.Name;
  section.End = to;
  section.StartDistance = from.Distance;
  section.EndDistance = endDistance;
  section.Length = (endDistance - from.Distance) / kMetresPerMile;
  section.SectionType = QStringLiteral("S");
  return section;
}

// The table's cell, or an empty text when the row is short.
QString Cell(const QStringList& row, int column) { return row.value(column); }

void TakeRow(const QStringList& row, DistanceUnit unit) {
  const QString name = Cell(row, 0);
  int32_t i = FindSection(name);
  if (i < 0) {
    TrackData.SectionList.append(TSectionData());
    i = int32_t(TrackData.SectionList.size() - 1);
  }
  TSectionData& section = TrackData.SectionList[i];
  section.Name = name;
  section.Alias = Cell(row, 1).isEmpty() ? name : Cell(row, 1);
  if (!Cell(row, 2).isEmpty()) section.Start = Cell(row, 2);
  if (!Cell(row, 3).isEmpty()) section.End = Cell(row, 3);
  if (!Cell(row, 4).isEmpty()) section.Length = *LengthFromText(Cell(row, 4), unit);
}

void TakeTypes(const QList<QStringList>& rows) {
  for (TSectionData& section : TrackData.SectionList) {
    const auto row = std::find_if(rows.cbegin(), rows.cend(), [&](const QStringList& r) {
      return Cell(r, 0).compare(section.Name, Qt::CaseInsensitive) == 0;
    });
    section.SectionType = row == rows.cend() ? QString() : SectionTypeOfRow(*row);
    section.StartDistance = -1;
    section.EndDistance = -1;
  }
}

void TakeEdits(const TrackEditorEdits& edits) {
  TrackData.InLap = edits.inLap;
  TrackData.OutLap = edits.outLap;
  PitLane = edits.pitLane;
  BlendLine = edits.blendLine;
  BlendTrack = edits.blendTrack;
  StintStart = edits.stintStart;
  StintEnd = edits.stintEnd;
  PitInCommit = edits.pitInCommit;
  if (const std::optional<double> length = TryStrToFloatLocale(edits.trackLength.trimmed()))
    TrackData.TrackLength = edits.metric ? *length / 1.609344 : *length;
  LiveSessionInfo.TrackLength = TrackData.TrackLength;
  TrackData.StartLine = edits.startLine;
  TrackData.ControlLine = edits.controlLine;
  TrackData.PitControlLine = edits.pitControlLine;
  TrackData.ControlLineIndex = FindTimeLine(TrackData.ControlLine);
  TrackData.PitControlLineIndex = FindTimeLine(TrackData.PitControlLine);
  TowTimeLines = NormalisedTowTimeLines(edits.towTimeLines);
}

// What a save or a section change may alter, to be put back when the rebuild fails.
struct TrackState {
  TTrackData track = TrackData;
  TSessionInfo session = LiveSessionInfo;
  QString pitLane = PitLane, blendLine = BlendLine, blendTrack = BlendTrack, stintStart = StintStart,
          stintEnd = StintEnd, pitInCommit = PitInCommit, towTimeLines = TowTimeLines;
  void Restore() const {
    TrackData = track;
    LiveSessionInfo = session;
    PitLane = pitLane;
    BlendLine = blendLine;
    BlendTrack = blendTrack;
    StintStart = stintStart;
    StintEnd = stintEnd;
    PitInCommit = pitInCommit;
    TowTimeLines = towTimeLines;
  }
};

// BuildSections; false (the track model put back) when it failed.
bool RebuildSections(const TrackState& before) {
  try {
    BuildSections(true);
    return true;
  } catch (...) {
    before.Restore();
    return false;
  }
}

}  // namespace

QString DistanceText(double metres, DistanceUnit unit) {
  switch (unit) {
    case DistanceUnit::Metres:
      return FormatDecimals(metres, 4);
    case DistanceUnit::Inches:
      return FormatDecimals(metres * kInchesPerMile / kMetresPerMile, 0);
    case DistanceUnit::Miles:
      break;
  }
  return FormatDecimals(metres / kMetresPerMile, 6);
}

QString LengthText(double miles, DistanceUnit unit) { return DistanceText(miles * kMetresPerMile, unit); }

std::optional<double> DistanceFromText(const QString& text, DistanceUnit unit) {
  const std::optional<double> value = TryStrToFloatLocale(text.trimmed());
  if (!value) return std::nullopt;
  switch (unit) {
    case DistanceUnit::Metres:
      return *value;
    case DistanceUnit::Inches:
      return *value * kMetresPerMile / kInchesPerMile;
    case DistanceUnit::Miles:
      break;
  }
  return *value * kMetresPerMile;
}

std::optional<double> LengthFromText(const QString& text, DistanceUnit unit) {
  const std::optional<double> metres = DistanceFromText(text, unit);
  if (!metres) return std::nullopt;
  return *metres / kMetresPerMile;
}

QStringList TimelineTableHeader() { return {"TL", "Distance", "Track", "Pit", "Active"}; }

QStringList SectionTableHeader() {
  return {"SEC", "ALIAS", "START", "END", "Length", "MinTime", "PHY", "LOG", "SPD", "PIT", "INT", "CUS"};
}

QList<QStringList> TimelineTableRows(DistanceUnit unit) {
  QList<QStringList> rows;
  for (const TTimeLine& line : TrackData.TimeLines) {
    rows << QStringList{line.Name.isEmpty() ? line.PemmickLoopName : line.Name,
                        DistanceText(line.Distance, unit), line.TrackTimeLine,
                        line.HasTrackTimeLine ? "Y" : "N", line.Active ? "Y" : "X"};
  }
  return rows;
}

QList<QStringList> SectionTableRows(DistanceUnit unit) {
  const double unitsPerSecond = 1000.0 * std::max(LiveSessionInfo.TimeFactor, 1);
  if (MinimumSectionTimes.size() < TrackData.SectionList.size())
    MinimumSectionTimes.resize(TrackData.SectionList.size());
  QList<QStringList> rows;
  for (qsizetype i = 0; i < TrackData.SectionList.size(); ++i) {
    TSectionData& section = TrackData.SectionList[i];
    if (section.Name == kStopTime) continue;
    if (section.Alias.isEmpty()) section.Alias = section.Name;
    const QString& type = section.SectionType;
    rows << QStringList{section.Name,
                        section.Alias,
                        section.Start,
                        section.End,
                        LengthText(section.Length, unit),
                        FormatDecimals(MinimumSectionTimes[i].SectionTime / unitsPerSecond, 4),
                        Flag(type, u'S'),
                        Flag(type, u'L'),
                        Flag(type, u'T'),
                        Flag(type, u'P'),
                        Flag(type, u'I'),
                        Flag(type, u'C')};
  }
  return rows;
}

QString SectionTypeOfRow(const QStringList& row) {
  const auto yes = [&row](int column) { return Cell(row, column) == u"Y"; };
  QString type = yes(6) ? QStringLiteral("S") : yes(7) ? QStringLiteral("L") : QString();
  const char letters[] = {'T', 'P', 'I', 'C'};
  for (int k = 0; k < 4; ++k) {
    if (yes(8 + k)) type += QLatin1Char(letters[k]);
  }
  return type;
}

QString NormalisedTowTimeLines(const QString& text) {
  if (text.isEmpty()) return text;
  QString list = text;
  if (!list.startsWith(u',')) list.prepend(u',');
  if (!list.endsWith(u',')) list.append(u',');
  return list;
}

std::optional<QString> SaveTrackTable(const QList<QStringList>& rows, const TrackEditorEdits& edits,
                                      DistanceUnit unit) {
  for (qsizetype r = 0; r < rows.size(); ++r) {
    const QString length = Cell(rows[r], 4);
    if (!Cell(rows[r], 0).isEmpty() && !length.isEmpty() && !LengthFromText(length, unit)) {
      return QStringLiteral("'%1' is not a valid length (section %2).").arg(length, Cell(rows[r], 0));
    }
  }
  const TrackState before;
  for (const QStringList& row : rows) {
    if (!Cell(row, 0).isEmpty()) TakeRow(row, unit);
  }
  TakeEdits(edits);
  TakeTypes(rows);
  TrackData.TimeLines.clear();
  if (!RebuildSections(before)) return QStringLiteral("The track could not be rebuilt; nothing was changed.");
  return std::nullopt;
}

CustomSection CustomSectionBetween(const QString& name, const QString& start, const QString& end) {
  CustomSection custom;
  TSectionData& section = custom.section;
  section.Name = section.Alias = name;
  section.Start = start;
  section.End = end;
  section.SectionType = QStringLiteral("C");
  const int32_t from = FindTimeLine(start);
  const int32_t to = FindTimeLine(end);
  custom.startFound = from >= 0;
  custom.endFound = to >= 0;
  if (!custom.startFound || !custom.endFound) {
    section.StartDistance = section.EndDistance = 0;
    return custom;
  }
  section.StartDistance = TrackData.TimeLines[from].Distance;
  section.EndDistance = TrackData.TimeLines[to].Distance;
  section.Length = (section.EndDistance - section.StartDistance) / kMetresPerMile;
  if (section.EndDistance <= section.StartDistance) section.Length += LiveSessionInfo.TrackLength;
  return custom;
}

void PlaceCustomSection(const TSectionData& section) {
  const TrackState before;
  const int32_t i = FindSection(section.Name);
  if (i < 0) {
    TrackData.SectionList.append(section);
  } else {
    TrackData.SectionList[i] = section;
  }
  TrackData.Sections = int32_t(TrackData.SectionList.size());
  RebuildSections(before);
}

void RemoveSection(int32_t index) {
  if (index < 0 || index >= TrackData.SectionList.size()) return;
  const TrackState before;
  TrackData.SectionList.removeAt(index);
  TrackData.Sections = int32_t(TrackData.SectionList.size());
  RebuildSections(before);
}

bool ApplyTimelinesToSections() {
  QList<TTimeLine>& lines = TrackData.TimeLines;
  if (lines.isEmpty()) return false;
  const TrackState before;
  std::stable_sort(lines.begin(), lines.end(),
                   [](const TTimeLine& a, const TTimeLine& b) { return a.Distance < b.Distance; });
  QList<TSectionData>& sections = TrackData.SectionList;
  sections.removeIf([](const TSectionData& section) { return section.SectionType == u"S"; });
  const TTimeLine* previous = &lines.first();
  int number = 0;
  for (qsizetype k = 1; k < lines.size(); ++k) {
    if (lines[k].HasTrackTimeLine) continue;
    sections << PhysicalSection(++number, *previous, lines[k].Name, lines[k].Distance);
    previous = &lines[k];
  }
  if (TrackData.MapLapLength <= 0) TrackData.MapLapLength = TrackData.TrackLength * kMetresPerMile;
  sections << PhysicalSection(++number, *previous, lines.first().Name, TrackData.MapLapLength);
  if (FindSection(PitLane) < 0) {
    TSectionData pit;
    pit.Name = pit.Alias = PitLane;
    pit.Length = 200 / kMetresPerMile;
    pit.StartDistance = TrackData.TrackLength * kMetresPerMile - 100;
    pit.EndDistance = 100;
    pit.Start = QStringLiteral("PI");
    pit.End = QStringLiteral("PO");
    pit.SectionType = QStringLiteral("P");
    pit.Active = true;
    sections << pit;
  }
  TrackData.Sections = int32_t(sections.size());
  RebuildSections(before);
  return true;
}

bool SetTimelineDistance(const QString& name, const QString& distance, DistanceUnit unit) {
  const int32_t index = FindOrAddTimeLine(name, false);
  const std::optional<double> metres = DistanceFromText(distance, unit);
  if (index < 0 || !metres) return false;
  TrackData.TimeLines[index].Distance = *metres;
  return true;
}

bool RemoveTimeline(const QString& name) {
  const int32_t index = FindOrAddTimeLine(name, false);
  if (index < 0) return false;
  TrackData.TimeLines.removeAt(index);
  return true;
}

void PlaceTimeline(const QString& name, double distance, const QString& trackTimeline) {
  TTimeLine& line = TrackData.TimeLines[FindOrAddTimeLine(name, true)];
  line.Name = name;
  line.TrackTimeLine = trackTimeline;
  line.Distance = distance;
  line.HasTrackTimeLine = name != trackTimeline;
}

void ResetTrackModel() {
  for (QList<TSectionData>* list :
       {&TrackData.SectionList, &TrackData.TimedSections, &TrackData.SpareSections1,
        &TrackData.SpareSections2, &TrackData.ImportSections})
    list->clear();
  TrackData.TimeLines.clear();
  TrackData.TrackDefinitionText.clear();
  TrackData.TrackTimeLineText.clear();
  TrackData.Sections = TrackData.LSections = TrackData.TSections = 0;
}

bool TrackDefinitionDecodes(const QByteArray& definition) {
  FeedFields fields(definition);
  if (fields.Next() != "$T") return false;
  fields.Skip(2);
  for (int i = 0; i < 3; ++i) fields.NextText();
  const std::optional<double> length = ReadLapLength(fields.Next());
  if (!length || !TrackLengthProblem(*length).isEmpty()) return false;
  const std::optional<int32_t> count = fields.TryNextHex();
  return count && *count >= 0 && *count <= kMaxTrackSections;
}

}  // namespace tarvik
