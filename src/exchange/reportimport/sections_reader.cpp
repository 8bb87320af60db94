// The Sections-Detail report: for every car, each section it completed, with the lap itself as the
// section "L1". A lap line fills the car's lap record, last and fast lap and a SessionLog row; the
// first line of a section the track does not know defines that section and its timing lines; a line
// of a known section fills the lap's section time, the pit stop of a pit-lane time, the car's and the
// session's best sections and a SectionLog row.
#include "exchange/reportimport/import_pit_stops.h"
#include "exchange/reportimport/report_importer.h"
#include "exchange/reportimport/report_reading.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/section_rules.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "model/track_registry.h"
#include "platform/date_time.h"

namespace tarvik {

namespace {

constexpr double kMetresPerMile = 1609.344;
// Lines of this many fields or fewer are read in the short form.
constexpr int kShortFormFields = 17;

bool IsBlankOrControl(QChar c) { return c <= u' '; }

// The number of fields of the platform's loose delimited-text split (comma, double quote): a comma
// ends a field and so does a run of blanks; quoted text is one field; an empty field between two
// commas, or after a last comma, counts.
int CountLooseFields(const QString& line) {
  int count = 0;
  qsizetype i = 0;
  const qsizetype n = line.size();
  while (i < n && IsBlankOrControl(line.at(i))) ++i;
  while (i < n) {
    if (line.at(i) == u'"') {
      ++i;
      while (i < n) {
        if (line.at(i) == u'"') {
          if (i + 1 < n && line.at(i + 1) == u'"') {
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        ++i;
      }
    } else {
      while (i < n && !IsBlankOrControl(line.at(i)) && line.at(i) != u',') ++i;
    }
    ++count;
    while (i < n && IsBlankOrControl(line.at(i))) ++i;
    if (i < n && line.at(i) == u',') {
      if (i + 1 == n) ++count;
      ++i;
      while (i < n && IsBlankOrControl(line.at(i))) ++i;
    }
  }
  return count;
}

struct SectionLine {
  bool longForm = false;
  QString event, track, run, runType;
  QString number, firstName, lastName, team, make;
  QString sectionName, shortName, length;
  QString time, entry, exit, lap, flag;
};

SectionLine ReadShortForm(const QString& line) {
  ReportFields fields(line);
  SectionLine l;
  l.number = fields.Next();
  l.firstName = fields.Next();
  l.lastName = fields.Next();
  l.sectionName = fields.Next();
  l.shortName = fields.Next();
  l.time = fields.Next();
  fields.Skip(1);
  l.entry = fields.Next();
  l.exit = fields.Next();
  l.lap = fields.Next();
  fields.Skip(3);
  l.flag = fields.Next();
  return l;
}

SectionLine ReadLongForm(const QString& line) {
  ReportFields fields(line);
  SectionLine l;
  l.longForm = true;
  l.event = fields.Next();
  l.track = fields.Next();
  l.run = fields.Next();
  fields.Skip(1);
  l.runType = fields.Next();
  l.number = fields.Next();
  l.lastName = fields.Next();
  l.team = fields.Next();
  l.make = fields.Next();
  l.shortName = fields.Next();
  l.sectionName = fields.Next();
  l.length = fields.Next();
  l.time = fields.Next();
  fields.Skip(1);
  l.entry = fields.Next();
  l.exit = fields.Next();
  fields.Skip(2);
  l.lap = fields.Next();
  fields.Skip(1);
  l.flag = fields.Next();
  return l;
}

void TakeSessionIdentity(const SectionLine& l) {
  LiveSessionInfo.EventName = l.event;
  TrackData.TrackName = l.event;
  LiveSessionInfo.TrackName = l.track;
  TrackData.Venue = l.track;
  LiveSessionInfo.RunName = l.run;
  LiveSessionInfo.RunType = l.runType;
  LiveSessionInfo.SessionCode = l.runType;
}

// The values of a line as numbers.
struct SectionTimes {
  int32_t lap = 0;
  int64_t time = 0;
  int64_t entry = 0;
  int64_t exit = 0;
};

QString Driver(const SectionLine& l) { return l.firstName + u' ' + l.lastName; }

bool IsTimedSectionName(const QString& name) {
  const bool twoLetters = name.size() == 2 && (name.startsWith(u'T') || name.startsWith(u'P'));
  const bool threeLetters = name.size() == 3 && name.startsWith(u'P');
  return twoLetters || threeLetters || name == QLatin1String("TSF");
}

bool IsControlOrPitControl(const QString& line) {
  return line == TrackData.ControlLine || line == TrackData.PitControlLine;
}

// The timing line of a new section's end: found, or added with distance 0 at a control line and
// unknown elsewhere; an unknown distance takes the section's.
void PlaceTimeLine(const QString& name, double distance) {
  if (name.isEmpty()) return;
  int32_t index = FindOrAddTimeLine(name, false);
  if (index < 0) {
    TTimeLine line;
    line.Name = name;
    line.Distance = IsControlOrPitControl(name) ? 0 : -1;
    TrackData.TimeLines.append(line);
    index = static_cast<int32_t>(TrackData.TimeLines.size() - 1);
  }
  TTimeLine& line = TrackData.TimeLines[index];
  if (line.Distance < 0 && distance > -1) line.Distance = distance;
}

void ReadLapLine(const SectionLine& l, const SectionTimes& t, TCompetitorInfo& car) {
  TLapTimes& record = car.LapTimes[t.lap];
  record.LapTime = t.time;
  record.Lap = t.lap;
  record.ElapsedTime = ElapsedOfTimeOfDay(t.exit);
  record.TOD = t.exit;
  record.TrackStatus = l.flag;
  record.Driver = Driver(l);
  if (t.lap > car.Laps) {
    car.Laps = t.lap;
    car.LapTime = t.time;
    car.ElapsedTime = record.ElapsedTime;
    car.TOD = t.exit;
    car.TrackStatus = l.flag;
  }
  const bool green = l.flag.toUpper() == QLatin1String("G");
  if (green && t.time > 0 && (car.FastTime < 1 || t.time < car.FastTime)) {
    car.FastLap = t.lap;
    car.FastTime = t.time;
    car.FastLapData = record;
  }
  if (!SessionLogTable.IsOpen()) return;
  SessionLogRow row;
  row.SessionCode = LiveSessionInfo.SessionCode;
  row.Number = l.number;
  row.Driver = Driver(l);
  row.Class = car.Class;
  row.Laps = t.lap;
  row.ElapsedTime = record.ElapsedTime;
  if (record.LapStatus == QLatin1String("P") || record.LapStatus == QLatin1String("T"))
    row.LapStatus = record.LapStatus;
  row.TOD = t.exit;
  row.LapTime = t.time;
  row.FastTime = car.FastTime;
  row.FastLap = car.FastLap;
  row.TrackStatus = l.flag;
  row.TimeStamp = Now();
  AppendSessionLogRow(SessionDatabase, row);
}

// The lap a pit lane passage belongs to: the lap the car entered the pit lane in (its in-lap), where the
// line crossings put the passage and the stop. The report files the passage on the lap it ended in; it
// began in the lap before when that lap ended during the passage (a pit lane over the control line), or,
// while that lap's end is not known, when the track's pit lane spans the control line.
int32_t PassageLap(const TCompetitorInfo& car, const SectionTimes& t) {
  if (t.lap < 1) return t.lap;
  const int64_t lapEnd = car.LapTimes.at(t.lap - 1).TOD;
  if (lapEnd <= 0) return TrackData.SameControlLine ? t.lap - 1 : t.lap;
  // Times of day, so a passage over midnight counts on from 0: the lap end's distance before the exit.
  const int64_t day = static_cast<int64_t>(kMillisecondsPerDay) * std::max(1, LiveSessionInfo.TimeFactor);
  const int64_t endBeforeExit = ((t.exit - lapEnd) % day + day) % day;
  return endBeforeExit < t.time ? t.lap - 1 : t.lap;
}

// The stop of a pit lane passage, on the passage's lap.
void RecordPitStop(const SectionLine& l, const SectionTimes& t, TCompetitorInfo& car) {
  const int32_t pitLap = t.lap;
  car.LapTimes[pitLap].LapStatus = QStringLiteral("P");
  car.LapTimes[pitLap].FuelUsed = 0;
  if (HasPitStop(car, pitLap)) return;
  TSectionTimes stop;
  stop.SectionIndex = pitLap;
  stop.Name = l.shortName;
  stop.SectionTime = static_cast<int32_t>(t.time);
  stop.ElapsedTime = static_cast<int32_t>(ElapsedOfTimeOfDay(t.exit));
  stop.TOD = t.exit;
  stop.StartElapsed = static_cast<int32_t>(ElapsedOfTimeOfDay(t.entry));
  stop.EndElapsed = static_cast<int32_t>(ElapsedOfTimeOfDay(t.exit));
  stop.Status = QStringLiteral("P");
  stop.TrackStatus = l.flag;
  car.PitStopTimes.append(stop);
}

void OfferBestSection(const TSectionTimes& section, const QString& number, int32_t s, TCompetitorInfo& car) {
  TSectionTimes& best = car.OptimalLap.Sections[s];
  const int32_t time = section.SectionTime;
  if (best.SectionTime != 0 && !(time > 0 && time < best.SectionTime)) return;
  best.SectionTime = time;
  best.SectionIndex = section.SectionIndex;
  best.Name = section.Name;
  best.ElapsedTime = section.ElapsedTime;
  best.TOD = section.TOD;
  best.StartElapsed = section.StartElapsed;
  best.EndElapsed = section.EndElapsed;
  best.TrackStatus = section.TrackStatus;
  TSectionTimes& sessionBest = SessionBestLap.Sections[s];
  if (time <= 0 || (sessionBest.SectionTime != 0 && time >= sessionBest.SectionTime)) return;
  sessionBest = best;
  sessionBest.Name = number;
}

}  // namespace

void TReportImporter::ReadSectionsLine(const QString& line, bool splitMode) {
  const QString trimmed = TrimReportText(line);
  if (trimmed.isEmpty()) return;
  SectionLine l =
      CountLooseFields(trimmed) <= kShortFormFields ? ReadShortForm(trimmed) : ReadLongForm(trimmed);
  if (l.longForm) {
    TakeSessionIdentity(l);
    if (l.runType.isEmpty()) return;
  }
  if (splitMode) return;
  const int32_t slot = FindOrAddCompetitor(l.number, -1, true);
  if (slot < 0) return LogLine(QStringLiteral("Error processing line"));
  if (l.longForm) {
    Competitors[slot].TeamName = l.team;
    Competitors[slot].Make = l.make;
  }
  l.flag = ReportFlag(l.flag);
  const std::optional<int64_t> lapsDone = ReportWholeNumber(l.lap);
  if (!lapsDone) return LogLine(QStringLiteral("Error processing Lap:<") + l.lap + u'>');
  SectionTimes t;
  const std::optional<int64_t> time = ReportTime(l.time);
  if (!time) return LogLine(QStringLiteral("Error processing Section Time:<") + l.time + u'>');
  const std::optional<int64_t> entry = ReportTime(l.entry);
  if (!entry) return LogLine(QStringLiteral("Error processing Entry Time:<") + l.entry + u'>');
  const std::optional<int64_t> exit = ReportTime(l.exit);
  if (!exit) return LogLine(QStringLiteral("Error processing Exit Time:<") + l.exit + u'>');
  const int64_t lap = *lapsDone + (l.flag == QLatin1String("U") ? 0 : 1);
  if (!IsImportableLap(lap))
    return LogLine(QStringLiteral("Lap \"%1\" is out of range; the line was not read").arg(l.lap));
  t.lap = static_cast<int32_t>(lap);
  t.time = *time;
  t.entry = *entry;
  t.exit = *exit;

  TCompetitorInfo& car = Competitors[slot];
  if (car.LapTimes.size() < lap + 1) {
    car.LapTimes.resize(lap + 1);
    car.Laps = t.lap;
  }
  if (l.shortName == QLatin1String("L1")) {
    if (l.longForm && !l.length.isEmpty()) {
      const std::optional<double> miles = ReportRealNumber(l.length);
      if (!miles)
        return LogLine(QStringLiteral("length \"%1\" is not a number; the lap was not read").arg(l.length));
      TrackData.TrackLength = *miles;
      LiveSessionInfo.TrackLength = *miles;
    }
    ++linesStored_;
    return ReadLapLine(l, t, car);
  }
  ++linesStored_;
  const int32_t s = FindSection(l.shortName);
  if (s < 0) return DefineSection(l.shortName, l.sectionName, l.longForm ? l.length : QString());

  // A pit lane line of a lap driven (the lap it ended in) gives a stop.
  const bool pitLane = l.shortName == PitLane && t.lap > 0;
  if (l.shortName == PitLane) t.lap = PassageLap(car, t);
  TLapTimes& record = car.LapTimes[t.lap];
  GrowSections(record.Sections, s + 1);
  TSectionTimes& section = record.Sections[s];
  section.SectionIndex = t.lap;
  section.Name = l.shortName;
  section.SectionTime = static_cast<int32_t>(t.time);
  section.StartElapsed = static_cast<int32_t>(t.entry);
  section.ElapsedTime = static_cast<int32_t>(ElapsedOfTimeOfDay(t.exit));
  section.TOD = t.exit;
  section.EndElapsed = section.ElapsedTime;
  section.TrackStatus = l.flag;
  section.GapOnTrack = -1;
  const bool underWay = !l.flag.isEmpty() && QStringLiteral("GRY").contains(l.flag.front());
  if (pitLane && underWay) {
    if (!sectionsAddedSinceBuild_) {
      RecordPitStop(l, t, car);
    } else {
      pitStopsAwaitingBuild_.append([l, t] {
        const int32_t slot = FindOrAddCompetitor(l.number, -1, false);
        if (slot >= 0) RecordPitStop(l, t, Competitors[slot]);
      });
    }
  }
  GrowSections(car.OptimalLap.Sections, s + 1);
  GrowSections(SessionBestLap.Sections, s + 1);
  OfferBestSection(section, l.number, s, car);

  if (!SectionLogTable.IsOpen()) return;
  SectionLogRow row;
  row.SessionCode = LiveSessionInfo.SessionCode;
  row.Number = l.number;
  row.Section = l.shortName;
  row.ElapsedTime = record.ElapsedTime;
  row.TOD = t.exit;
  row.SectionTime = t.time;
  row.Lap = t.lap;
  row.Status = record.LapStatus;
  row.TrackStatus = l.flag;
  row.LapStatus = pitLane ? QStringLiteral("P") : QStringLiteral("T");
  try {
    AppendSectionLogRow(SessionDatabase, row);
  } catch (const DatabaseError& error) {
    LogLine(QStringLiteral("the section's row was not stored: ") + error.Message());
  }
}

void TReportImporter::DefineSection(const QString& shortName, const QString& sectionName,
                                    const QString& length) {
  TrackDefinitionExtracted = false;
  sectionsAddedSinceBuild_ = true;
  TSectionData section;
  section.Name = shortName;
  section.Length = length.isEmpty() ? 0 : ReportRealNumber(length).value_or(0);
  const qsizetype to = sectionName.indexOf(QLatin1String(" to "));
  section.Start = TrimReportText(to < 0 ? sectionName : sectionName.left(to));
  section.End = to < 0 ? QString() : TrimReportText(sectionName.mid(to + 4));
  section.StartDistance = section.EndDistance = -1;
  const double metres = section.Length * kMetresPerMile;
  if (IsControlOrPitControl(section.Start)) {
    section.StartDistance = 0;
    section.EndDistance = metres;
  }
  if (IsControlOrPitControl(section.End)) {
    section.StartDistance = TrackData.TrackLength * kMetresPerMile - metres;
    section.EndDistance = TrackData.TrackLength * kMetresPerMile;
  }
  if (shortName == PitLane) {
    PitInLine = section.Start;
    PitOutLine = section.End;
  } else {
    if (shortName.startsWith(u'S')) {
      TrackData.ImportSections.append(section);
      TrackData.LSections = static_cast<int32_t>(TrackData.ImportSections.size());
    }
    if (IsTimedSectionName(shortName)) {
      TrackData.TimedSections.append(section);
      TrackData.TSections = static_cast<int32_t>(TrackData.TimedSections.size());
    }
  }
  TrackData.SectionList.append(section);
  TrackData.Sections = static_cast<int32_t>(TrackData.SectionList.size());
  PlaceTimeLine(section.Start, section.StartDistance);
  PlaceTimeLine(section.End, section.EndDistance);
}

}  // namespace tarvik
