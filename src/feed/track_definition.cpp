// The track definition message "$T": track name and type, lap length and the sections with their
// lengths and timing lines, from which the track model is rebuilt.
#include "feed/track_definition.h"

#include <optional>

#include "common/program_log.h"
#include "common/rounding.h"
#include "feed/feed_fields.h"
#include "feed/feed_limits.h"
#include "feed/feed_units.h"
#include "feed/kastrow.h"
#include "feed/track_refusal.h"
#include "model/custom_sections.h"
#include "model/model_globals.h"
#include "model/sections_from_timelines.h"
#include "model/track_bounds.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

int32_t LineIndexOrZero(const QString& name) { return std::max(FindTimeLine(name), 0); }

bool IsOvalVenue(const QString& venue) { return venue == QLatin1String("O") || venue == QLatin1String("I"); }

// A repeated definition only refreshes the indices the other handlers use.
void RefreshTrackIndices() {
  TrackData.ControlLineIndex = LineIndexOrZero(TrackData.ControlLine);
  TrackData.PitControlLineIndex = LineIndexOrZero(TrackData.PitControlLine);
  TrackData.OutLapIndex = FindSection(TrackData.OutLap);
  TrackData.InLapIndex = FindSection(TrackData.InLap);
  // Set when the two control lines differ: the pit lane then spans the control line.
  TrackData.SameControlLine = TrackData.ControlLine != TrackData.PitControlLine;
  if (TrackData.StartLine.isEmpty()) TrackData.StartLine = TrackData.ControlLine;
  TrackData.StartLineIndex = LineIndexOrZero(TrackData.StartLine);
  TrackData.Oval = IsOvalVenue(TrackData.Venue);
}

bool IsControlLine(const QString& line) {
  return line == TrackData.ControlLine || line == TrackData.PitControlLine;
}

// Distances from the control line in metres for a section that touches it; true when it does.
bool PlaceAtControlLine(TSectionData& section, double lapLength) {
  const double length = section.Length * kMetresPerMile;
  if (IsControlLine(section.End)) {
    section.StartDistance = (lapLength - section.Length) * kMetresPerMile;
    section.EndDistance = lapLength * kMetresPerMile;
    return true;
  }
  if (IsControlLine(section.Start)) {
    section.StartDistance = 0;
    section.EndDistance = length;
    return true;
  }
  return false;
}

// Reads one section (name, length in inches, start and end line); nothing when the length is no number.
std::optional<TSectionData> ReadSection(FeedFields& fields) {
  TSectionData section;
  section.Name = fields.NextText();
  int32_t inches = 0;
  try {
    inches = TKastrow::ParseNumber(fields.Next(), false);
  } catch (const FeedNumberError&) {
    return std::nullopt;
  }
  section.Length = inches / kInchesPerMile;
  section.Start = fields.NextText();
  section.End = fields.NextText();
  section.Active = true;
  return section;
}

// Defaults for names that the new definition does not know; false when one was needed.
bool ApplyTrackDefaults() {
  bool known = true;
  if (TrackData.StartLine.isEmpty() || FindTimeLine(TrackData.StartLine) < 0) {
    TrackData.StartLine = TrackData.ControlLine;
    known = false;
  }
  const auto defaultSection = [&known](QString& name, const char* fallback) {
    if (FindSection(name) >= 0) return;
    name = QString::fromLatin1(fallback);
    known = false;
  };
  defaultSection(PitLane, "L2");
  defaultSection(TrackData.OutLap, "L3");
  defaultSection(TrackData.InLap, "L4");
  if (FindTimeLine(TrackData.ControlLine) < 0 || FindTimeLine(TrackData.PitControlLine) < 0) known = false;
  return known;
}

void RebuildTrackModel() {
  BuildSections(true);
  LoadCustomSections();
}

}  // namespace

QString TrackSectionType(const QString& name, const QString& start, const QString& end) {
  if (name == PitLane) return QStringLiteral("P");
  const QString upper = name.toUpper();
  QString type;
  if (name.startsWith(u'S') && upper != QLatin1String("SPD") && upper != QLatin1String("SPS") &&
      upper != QLatin1String("STOPTIME")) {
    type = name.size() == 2 && FindSection(name + u'A') >= 0 ? QStringLiteral("L") : QStringLiteral("S");
  } else if ((name.size() == 2 && (name.startsWith(u'T') || name.startsWith(u'P'))) ||
             (name.size() == 3 && name.startsWith(u'P')) || name == QLatin1String("TSF") ||
             name == QLatin1String("SFT")) {
    type = QStringLiteral("T");
  } else {
    type = name.startsWith(u'I') ? QStringLiteral("I") : QStringLiteral("L");
  }
  if (name.contains(u'P') || start.contains(u'P') || end.contains(u'P')) type += u'P';
  return type;
}

bool TKastrow::RefuseTrackLength(double miles) {
  const QString problem = TrackLengthProblem(miles);
  if (problem.isEmpty()) return false;
  RefuseTrackMessage(ErrorCount, problem);
  return true;
}

void RefuseTrackMessage(int32_t& errorCount, const QString& problem) {
  ++errorCount;
  const QString refusal = QStringLiteral("Track message refused: ") + problem;
  DecoderResultText += u' ' + refusal;
  // Without a track model nothing is placed on the track: the log and the announcements say why.
  ReportProblem(QStringLiteral("Track message"), refusal);
}

void TKastrow::ProcessTrackDefinition(const QByteArray& message) {
  const QByteArray text = TrackDefinition.isEmpty() ? message : TrackDefinition;
  const QString definition = QString::fromLatin1(text);
  if (definition == TrackData.TrackDefinitionText) {
    RefreshTrackIndices();
    return;
  }

  FeedFields fields(text);
  fields.Skip(3);
  const QString sessionCode = fields.NextText();
  const QString trackName = fields.NextText();
  const QString venue = fields.NextText();
  const std::optional<double> lapLength = ReadLapLength(fields.Next());
  const std::optional<int32_t> count = fields.TryNextHex();
  if (count && (*count < 0 || *count > kMaxTrackSections)) {
    ++ErrorCount;  // a corrupt count: the track stays as it was
    return;
  }
  if (lapLength && RefuseTrackLength(*lapLength)) return;

  TrackData.TrackDefinitionText = definition;
  TrackData.SectionList.clear();
  TrackData.TimeLines.clear();
  TrackData.TimedSections.clear();
  TrackData.Sections = 0;
  if (LiveSessionInfo.SessionCode != sessionCode) LiveSessionInfo.SessionCode = sessionCode;
  LiveSessionInfo.TrackName = trackName;
  TrackData.TrackName = trackName;
  TrackData.Venue = venue;
  TrackData.Oval = IsOvalVenue(venue);
  if (!lapLength) return;
  const double previousLength = TrackData.TrackLength;
  LiveSessionInfo.TrackLength = *lapLength;
  TrackData.TrackLength = *lapLength;
  if (!count) return;

  // A definition without sections is one section around the whole lap at the control line.
  const bool wholeLap = *count == 0;
  const int32_t sections = wholeLap ? 1 : *count;
  FeedFields sectionReader = fields;
  if (wholeLap) {
    const QByteArray line = TrackData.ControlLine.toLatin1();
    const QByteArray& bar = FeedFieldSeparator();
    sectionReader = FeedFields("S01" + bar + QByteArray::number(Round(previousLength * kInchesPerMile)) +
                               bar + line + bar + line);
  }
  MinimumSectionTimes = QList<TSectionTimes>(sections);
  TrackData.Sections = sections;
  bool anchored = false;
  for (int32_t i = 0; i < sections; ++i) {
    std::optional<TSectionData> section = ReadSection(sectionReader);
    if (!section) {  // a length that is no number ends the definition with the sections read so far
      TrackData.Sections = static_cast<int32_t>(TrackData.SectionList.size());
      MinimumSectionTimes.resize(TrackData.Sections);
      return;
    }
    section->SectionType = TrackSectionType(section->Name, section->Start, section->End);
    if (section->Name == PitLane) {
      PitInLine = section->Start;
      PitOutLine = section->End;
    }
    anchored = PlaceAtControlLine(*section, *lapLength) || anchored;
    TrackData.SectionList.append(*section);
  }

  TrackData.LSections = 0;
  TrackData.TSections = 0;
  TrackData.SSections = 0;
  RebuildTrackModel();
  if (!ApplyTrackDefaults()) anchored = false;
  if (!anchored) RebuildTrackModel();
}

}  // namespace tarvik
