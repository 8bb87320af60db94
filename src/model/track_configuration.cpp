/*
 * Stores the current track in the session database and the track definition file, rebuilds it from
 * stored rows, and writes the default lap file. Saving and loading share TrackData. Loading fills
 * the track fields from the SessionInfo row first, because the session code found there selects
 * the section rows. Those rows are then typed one at a time against the list built so far, before
 * BuildSections runs. The default lap comes from a lap already in memory, whose sections and
 * crossings are paired with TrackData by position.
 */
#include "model/track_configuration.h"

#include <QList>
#include <QString>
#include <exception>

#include "common/rounding.h"
#include "model/model_globals.h"
#include "model/order_building.h"
#include "model/restore_rows.h"
#include "model/section_rules.h"
#include "model/sections_from_timelines.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"
#include "model/track_files.h"
#include "model/track_registry.h"

namespace tarvik {

namespace {

// Section lengths: miles in memory, inches in "SectionInfo".
constexpr double kInchesPerMile = 63360;

// A track length stored in thousandths of a mile (above 100) is read in miles.
double TrackLengthInMiles(double stored) { return stored > 100 ? stored / 1000 : stored; }

void SaveSessionInfoRow() {
  QStringList columns{"SessionCode", "TrackLength", "Sections", "TrackName"};
  // The count comes from the same DefinedSections() list that SaveSectionRows writes, so it
  // matches the stored rows.
  QVariantList values{LiveSessionInfo.SessionCode, TrackData.TrackLength,
                      static_cast<int32_t>(DefinedSections().size()), TrackData.TrackName};
  // A SessionInfo table without a Venue column still gets its row; naming a missing column would
  // make the statement fail.
  if (SessionDatabase.HasColumn(QStringLiteral("SessionInfo"), QStringLiteral("Venue"))) {
    columns.append(QStringLiteral("Venue"));
    values.append(TrackData.Venue);
  }
  UpsertRow(SessionDatabase, QStringLiteral("SessionInfo"), {"SessionCode"}, {LiveSessionInfo.SessionCode},
            columns, values);
}

// The session's old rows go first, since inserting alone would leave sections the track no longer
// has beside the new ones. Rows of other sessions in the file are not touched.
void SaveSectionRows() {
  try {
    SessionDatabase.Execute(QStringLiteral("DELETE FROM SectionInfo WHERE SessionCode = ?1"),
                            {LiveSessionInfo.SessionCode});
  } catch (const DatabaseError&) {
    // Rows that cannot be removed stay; the new ones are written all the same.
  }
  const QList<TSectionData> sections = DefinedSections();
  for (int32_t i = 0; i < sections.size(); ++i) {
    const TSectionData& section = sections.at(i);
    // The length is stored as whole inches: 0.25 miles * 63360 is written as 15840, and
    // ReadSectionRows divides by the same factor.
    InsertRow(SessionDatabase, QStringLiteral("SectionInfo"),
              {"SessionCode", "ID", "Name", "Length", "Start", "End"},
              {LiveSessionInfo.SessionCode, i, section.Name, qint64(Round(section.Length * kInchesPerMile)),
               section.Start, section.End});
  }
}

// Each section's alias into the track definition file; the track is complete when every section has
// both lines.
void SaveSectionAliases(IniFile& trackDefinition) {
  TrackData.Complete = true;
  for (const TSectionData& section : TrackData.SectionList) {
    trackDefinition.WriteString(QStringLiteral("Alias"), section.Name, section.Alias);
    if (section.Start.isEmpty() || section.End.isEmpty()) TrackData.Complete = false;
  }
}

void ReadSessionInfoRow(Database& source, int64_t rowId) {
  // These values are the column positions in kColumns below, so both lists must keep the same
  // order.
  enum {
    kTrackName,
    kTrackLength,
    kPitLaps,
    kStartTime,
    kStartDate,
    kStartDateTime,
    kVenue,
    kSessionCode,
    kSections
  };
  constexpr SelectedColumn kColumns[] = {{"TrackName"},       {"TrackLength"},     {"PitLaps", true},
                                         {"StartTime", true}, {"StartDate", true}, {"StartDateTime", true},
                                         {"Venue"},           {"SessionCode"},     {"Sections"}};
  Statement row = SelectRowById(source, QStringLiteral("SessionInfo"), kColumns, rowId);
  if (!row.Step()) return;
  ReadColumn(row, kTrackName, LiveSessionInfo.TrackName);
  ReadColumn(row, kTrackName, TrackData.TrackName);
  // Only a length that was read is converted and passed on to the live session: a stored 2500
  // becomes 2.5 miles, a stored 2.5 stays.
  if (ReadColumn(row, kTrackLength, TrackData.TrackLength)) {
    TrackData.TrackLength = TrackLengthInMiles(TrackData.TrackLength);
    LiveSessionInfo.TrackLength = TrackData.TrackLength;
  }
  ReadColumn(row, kPitLaps, LiveSessionInfo.PitLaps);
  ReadColumn(row, kStartTime, LiveSessionInfo.StartTime);
  ReadColumn(row, kStartDate, LiveSessionInfo.StartDate);
  ReadColumn(row, kStartDateTime, LiveSessionInfo.StartDateTime);
  ReadColumn(row, kVenue, LiveSessionInfo.SessionTitle);
  ReadColumn(row, kVenue, TrackData.Venue);
  ReadColumn(row, kSessionCode, TrackData.SessionCode);
  // Worked out from the Venue now in TrackData, which is the earlier one when the row's is null.
  // PitLinesCover depends on this flag.
  TrackData.Oval = TrackData.Venue == QLatin1String("O") || TrackData.Venue == QLatin1String("I");
  ReadColumn(row, kSections, TrackData.Sections);
}

// One SectionInfo row with its length already in miles. Start and End stay null strings when the
// column is null, which LoadSectionRows tells apart from an empty text.
struct SectionRow {
  QString Name;
  double Length = 0;
  QString Start;
  QString End;
};

QList<SectionRow> ReadSectionRows(Database& source, const QString& sessionCode) {
  Statement row =
      source.Prepare(QStringLiteral("SELECT Name, Length, Start, \"End\" FROM SectionInfo WHERE "
                                    "SessionCode = ?1 AND Name IS NOT NULL ORDER BY IDX"));
  row.BindText(1, sessionCode);
  QList<SectionRow> rows;
  while (row.Step()) {
    SectionRow& section = rows.emplace_back();
    section.Name = row.ColumnText(0);
    section.Length = row.ColumnDouble(1) / kInchesPerMile;
    ReadColumn(row, 2, section.Start);
    ReadColumn(row, 3, section.End);
  }
  return rows;
}

// Case matters except for SPD: "T1", "P1" and "P12" are timed, "t1" and "T12" are not.
bool IsTimedSectionName(const QString& name) {
  const QString upper = name.toUpper();
  return (name.size() == 2 && (name.startsWith(u'T') || name.startsWith(u'P'))) ||
         name == QLatin1String("TSF") || name == QLatin1String("SFT") || upper == QLatin1String("SPD") ||
         (name.size() == 3 && name.startsWith(u'P'));
}

// The type of a section read back from its name: split, long, timed or in-lap, "P" added for the pit.
void TypeSection(TSectionData& section) {
  const QString& name = section.Name;
  const QString upper = name.toUpper();
  section.SectionType.clear();
  if (name.startsWith(u'S') && upper != QLatin1String("SPD") && upper != QLatin1String("SPS") &&
      upper != QLatin1String("STOPTIME")) {
    // "S1" is long when the list already holds both halves, "S1A" and "S1B"; otherwise it is a
    // split. The lookup sees only the sections added so far, so the row order matters.
    const bool isLong = name.size() == 2 && FindSection(name + u'A') >= 0 && FindSection(name + u'B') >= 0;
    section.SectionType = isLong ? QStringLiteral("L") : QStringLiteral("S");
    ++(isLong ? TrackData.LSections : TrackData.SSections);
  } else if (IsTimedSectionName(name)) {
    section.SectionType = QStringLiteral("T");
    // TSections restarts at 0 on each load, so the first timed section cuts the list to one entry
    // and the later ones extend it. The copy is taken before a "P" is appended below, so it
    // carries the plain "T".
    TrackData.TimedSections.resize(++TrackData.TSections);
    TrackData.TimedSections.last() = section;
  } else if (name.startsWith(u'I') && name != QLatin1String("IL")) {
    section.SectionType = QStringLiteral("I");
  }
  // Whatever no branch claimed counts as long, such as "IL", "SPS" or a longer "T" name.
  if (section.SectionType.isEmpty()) {
    section.SectionType = QStringLiteral("L");
    ++TrackData.LSections;
  }
  // The section's own name or either of its lines is enough: "P1" becomes "TP", and a split ending
  // on a line with a "P" in its name becomes "SP".
  if (name.contains(u'P') || section.Start.contains(u'P') || section.End.contains(u'P'))
    section.SectionType += u'P';
}

void LoadSectionRows(const QList<SectionRow>& rows) {
  // TypeSection counts these up row by row, so they must start from zero.
  TrackData.LSections = TrackData.TSections = TrackData.SSections = 0;
  TrackData.SectionList.clear();
  TrackData.TimeLines.clear();
  // The next track definition and timeline messages are applied even when they repeat the last ones.
  TrackData.TrackDefinitionText.clear();
  TrackData.TrackTimeLineText.clear();
  int32_t count = 0;
  for (const SectionRow& row : rows) {
    // A row whose name matches a section already added, by name in any case or by alias, updates
    // that section instead of adding a second one.
    int32_t i = FindSection(row.Name);
    if (i < 0) {
      i = static_cast<int32_t>(TrackData.SectionList.size());
      TrackData.SectionList.append(TSectionData{});
    }
    // The reference is taken after the append, which may move the list's elements.
    TSectionData& section = TrackData.SectionList[i];
    section.Name = row.Name;
    section.Length = row.Length;
    if (!row.Start.isNull()) section.Start = row.Start;
    if (!row.End.isNull()) section.End = row.End;
    section.StartDistance = section.EndDistance = -1;
    // The file's sections are the timing system's definition: in use, as the definition gives them.
    section.Active = true;
    TypeSection(section);
    ++count;
  }
  TrackData.Sections = count;
  try {
    BuildSections(true);
  } catch (const std::exception&) {
    // A track that cannot be derived is kept as read.
  }
}

// The lap the default lap file is written from.
const TLapTimes& DefaultLapSource() {
  // The team's lap must have one crossing per timeline, because SaveDefaultLap pairs them by
  // index. The result refers to a shared record, so it holds only while those records stay
  // unchanged.
  const TLapTimes& teamLap = TeamCar.FastLapData;
  if (!TeamCar.Number.isEmpty() && teamLap.LapTime > 0 &&
      teamLap.Crossings.size() == TrackData.TimeLines.size())
    return teamLap;
  // Place 1 holds the leader and entry 0 is not a place, hence the minimum size of 2.
  if (LiveRunningOrder.size() >= 2 && IsValidSlot(Competitors, LiveRunningOrder.at(1).Slot)) {
    const TLapTimes& leaderLap = Competitors.at(LiveRunningOrder.at(1).Slot).FastLapData;
    if (leaderLap.LapTime > 0) return leaderLap;
  }
  return ReferenceLap;
}

// The fast lap of each class leader, with its class name.
QList<std::pair<QString, const TLapTimes*>> ClassLeaderLaps() {
  // The pointers lead into Competitors, so the list must be used before that array changes.
  QList<std::pair<QString, const TLapTimes*>> laps;
  for (const TClassLeader& leader : ClassLeaders)
    if (IsValidSlot(Competitors, leader.LeaderSlot))
      laps.append({leader.ClassName, &Competitors.at(leader.LeaderSlot).FastLapData});
  return laps;
}

// Time units from the start of the lap to the crossing (kept in 32 bits, as the file holds it).
int32_t TimeToLine(const TLapTimes& lap, const TCrossingInfo& crossing) {
  // ElapsedTime of the lap is taken at its end, so the lap began at ElapsedTime - LapTime. With a
  // lap of 90000 ending at 500000, a crossing at 440000 gives 440000 - 500000 + 90000 = 30000.
  return static_cast<int32_t>(crossing.ElapsedTime - lap.ElapsedTime + lap.LapTime);
}

}  // namespace

void SaveTrackConfiguration() {
  IniFile trackDefinition = OpenTrackDefinitionFile();
  SaveSectionAliases(trackDefinition);
  // A report import can build a track before any database is open; "Disable DB" keeps the rows out.
  if (SessionDatabase.IsOpen() && UpdateDatabase) {
    SessionDatabase.Begin();
    try {
      SaveSessionInfoRow();
      SaveSectionRows();
    } catch (...) {
      // The transaction is closed before the error travels on, so the session database is not left
      // inside it; the rows written up to the failure are kept.
      SessionDatabase.Commit();
      throw;
    }
    SessionDatabase.Commit();
  }
  trackDefinition.UpdateFile();
}

void LoadTrackConfiguration(Database& source, int64_t sessionInfoRow) {
  ReadSessionInfoRow(source, sessionInfoRow);
  // A negative row id means no SessionInfo row was found, so the sections are looked up under the
  // live session's code.
  const QString sessionCode = sessionInfoRow >= 0 ? TrackData.SessionCode : LiveSessionInfo.SessionCode;
  const QList<SectionRow> rows = ReadSectionRows(source, sessionCode);
  // Without stored sections the present section list and timelines stay as they are.
  if (!rows.isEmpty()) LoadSectionRows(rows);
  TrackData.Complete = true;
}

void SaveDefaultLap() {
  const TLapTimes& lap = DefaultLapSource();
  const auto classLaps = ClassLeaderLaps();
  IniFile file = OpenDefaultLapFile();
  // Section k of the lap belongs to section k of the track, so the loop ends with the shorter
  // list.
  for (qsizetype k = 0; k < lap.Sections.size() && k < TrackData.SectionList.size(); ++k) {
    const TSectionTimes& entry = lap.Sections.at(k);
    // A section without a time gets no entry, not even for a class leader who has one.
    if (entry.SectionTime <= 0) continue;
    file.WriteString(entry.Name, QStringLiteral("Name"), entry.Name);
    file.WriteFloat(entry.Name, QStringLiteral("Length"), TrackData.SectionList.at(k).Length);
    file.WriteInteger(entry.Name, QStringLiteral("SectionTime"), entry.SectionTime);
    file.WriteInteger(entry.Name, QStringLiteral("Lap"), entry.SectionIndex);
    // Each class adds a key named after it to the same section, and only where its leader has a
    // time.
    for (const auto& [className, classLap] : classLaps)
      if (k < classLap->Sections.size() && classLap->Sections.at(k).SectionTime > 0)
        file.WriteInteger(entry.Name, className, classLap->Sections.at(k).SectionTime);
  }
  // The same pairing by index for lines: an uncrossed line is skipped, and times are stored
  // relative to the start of each lap.
  for (qsizetype j = 0; j < TrackData.TimeLines.size() && j < lap.Crossings.size(); ++j) {
    if (lap.Crossings.at(j).ElapsedTime <= 0) continue;
    const QString& line = TrackData.TimeLines.at(j).Name;
    file.WriteString(line, QStringLiteral("Name"), line);
    file.WriteInteger(line, QStringLiteral("TimeToLine"), TimeToLine(lap, lap.Crossings.at(j)));
    for (const auto& [className, classLap] : classLaps)
      if (j < classLap->Crossings.size() && classLap->Crossings.at(j).ElapsedTime > 0)
        file.WriteInteger(line, className, TimeToLine(*classLap, classLap->Crossings.at(j)));
  }
  file.UpdateFile();
}

}  // namespace tarvik
