#include "model/session_file_rows.h"

#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <optional>

#include "model/class_positions.h"
#include "model/section_rules.h"
#include "model/session_row_writers.h"

namespace tarvik {

namespace {

// A row's values by column, as a row writer takes them.
struct ColumnValues {
  QStringList columns;
  QVariantList values;
  ColumnValues& Set(const char* column, const QVariant& value) {
    columns.append(QLatin1String(column));
    values.append(value);
    return *this;
  }
};

// Writes `known` over the first row of `key`, or inserts a row of the key, `known` and `firstOnly`:
// what the model knows of a row replaces what the file held (the session pulled or loaded is the one
// that counts), what the live decoding wrote besides stays. Returns true when it inserted.
bool WriteRow(Database& db, const QString& table, const ColumnValues& key, const ColumnValues& known,
              const ColumnValues& firstOnly = {}) {
  if (const std::optional<int64_t> row = FirstRowId(db, table, key.columns, key.values)) {
    UpdateRow(db, table, *row, known.columns, known.values);
    return false;
  }
  InsertRow(db, table, key.columns + known.columns + firstOnly.columns,
            key.values + known.values + firstOnly.values);
  return true;
}

// `classRank`: the car's position in its class at the end of the lap; 0 when not known.
bool WriteLapRow(Database& db, const QString& code, const TCompetitorInfo& car, qsizetype index,
                 const TLapTimes& lap, int32_t classRank) {
  ColumnValues key;
  key.Set("SessionCode", code).Set("Number", car.Number).Set("TransponderID", car.TransponderID);
  key.Set("Laps", qint64(index));
  ColumnValues known;
  known.Set("Class", car.Class).Set("Driver", lap.Driver.text()).Set("Rank", lap.Rank);
  known.Set("LapTime", qint64(lap.LapTime)).Set("ElapsedTime", qint64(lap.ElapsedTime));
  known.Set("TOD", qint64(lap.TOD));
  // A lap race control withdrew holds only that in memory: its row is marked as the withdrawal marks
  // it, and keeps the status the feed gave the lap.
  if (lap.LapStatus == QLatin1String("Invalidated"))
    known.Set("Status", QStringLiteral("DELETED"));
  else
    known.Set("LapStatus", lap.LapStatus.text());
  known.Set("TrackStatus", lap.TrackStatus.text()).Set("GapOnTrack", lap.GapOnTrack);
  known.Set("PriorCar", lap.PriorCar.text()).Set("LeaderLap", lap.LeaderLap);
  if (classRank > 0) known.Set("ClassRank", classRank);
  known.Set("MinimumGap", lap.MinimumGap).Set("MinGapOnStraights", lap.MinGapOnStraights);
  known.Set("PushToPass", lap.PushToPass).Set("TireType", lap.TireType.text());
  known.Set("TrackTemp", lap.TrackTemp).Set("AmbTemp", lap.AmbTemp).Set("Humidity", lap.Humidity);
  known.Set("Pressure", lap.Pressure).Set("WindSpeed", lap.WindSpeed);
  known.Set("WindDirection", lap.WindDirection.text()).Set("WindChill", lap.WindChill);
  known.Set("DewPoint", lap.DewPoint).Set("HeatIndex", lap.HeatIndex);
  known.Set("RainToday", lap.RainToday).Set("RainYesterday", lap.RainYesterday);
  return WriteRow(db, QStringLiteral("SessionLog"), key, known);
}

// A section's row names the time of day the section ended, as the live row does.
bool WriteSectionRow(Database& db, const QString& code, const TCompetitorInfo& car, qsizetype index,
                     const TLapTimes& lap, const TSectionTimes& section) {
  // Rows the writing thread keeps back are written first, so that the look-up finds them.
  db.WriteKeptBack();
  ColumnValues key;
  key.Set("SessionCode", code).Set("Number", car.Number).Set("TransponderID", car.TransponderID);
  key.Set("Section", section.Name.text()).Set("Lap", qint64(index)).Set("SectionTime", section.SectionTime);
  ColumnValues known;
  known.Set("Driver", lap.Driver.text());
  if (section.ElapsedTime > 0) known.Set("ElapsedTime", section.ElapsedTime);
  known.Set("TOD", qint64(section.EndElapsed > 0 ? section.EndElapsed : section.TOD));
  known.Set("TrackStatus", section.TrackStatus.text()).Set("GapOnTrack", section.GapOnTrack);
  known.Set("PriorCar", section.PriorCar.text());
  ColumnValues firstOnly;
  firstOnly.Set("Status", section.Status.text()).Set("LapStatus", lap.LapStatus.text());
  firstOnly.Set("TireType", lap.TireType.text());
  return WriteRow(db, QStringLiteral("SectionLog"), key, known, firstOnly);
}

bool WriteCrossingRow(Database& db, const QString& code, const TCompetitorInfo& car, qsizetype index,
                      const TLapTimes& lap, const TCrossingInfo& crossing) {
  ColumnValues key;
  key.Set("SessionCode", code).Set("Number", car.Number).Set("TimeLine", crossing.TimeLine.text());
  key.Set("ElapsedTime", qint64(crossing.ElapsedTime));
  ColumnValues known;
  known.Set("TransponderID", car.TransponderID).Set("Driver", lap.Driver.text());
  known.Set("TOD", qint64(crossing.TOD)).Set("TrackStatus", crossing.TrackStatus.text());
  known.Set("CrossingStatus", crossing.CrossingStatus.text());
  // The lap the crossing was decoded on, as the live row names it (a lap's first crossing of the
  // line is held with the lap before it).
  known.Set("Lap", crossing.Lap > 0 ? crossing.Lap : qint64(index)).Set("LeaderLap", lap.LeaderLap);
  known.Set("OT_Event", crossing.OT_Event).Set("OT_Remain", crossing.OT_Remain);
  known.Set("GapOnTrack", qint64(crossing.GapOnTrack)).Set("PriorCar", crossing.PriorCar.text());
  ColumnValues firstOnly;
  if (!crossing.LineField.text().isEmpty()) firstOnly.Set("Source", crossing.LineField.text());
  firstOnly.Set("TimeStamp", crossing.CrossingDateTime);
  return WriteRow(db, QStringLiteral("LineCrossingLog"), key, known, firstOnly);
}

// The laps the feed completed; lap 0 is the car's first crossing of the line, when it has one.
bool CompletedLap(const TCompetitorInfo& car, qsizetype index, const TLapTimes& lap) {
  return index <= car.Laps && (index >= 1 || lap.ElapsedTime > 0 || lap.TOD > 0);
}

// The whole-lap section is the lap itself (its SessionLog row), and the pit stop's time is the pit
// lane section's: neither has SectionLog rows of its own.
bool LoggedSection(const TTrackData& track, qsizetype index, const TSectionTimes& section) {
  if (section.SectionTime <= 0 || section.Name.text().isEmpty()) return false;
  if (section.Name.text() == WholeLapSectionName()) return false;
  return index >= track.SectionList.size() || !IsStopTimeSection(track.SectionList.at(index));
}

}  // namespace

SessionFileRowCounts WriteLapRows(Database& db, const SessionSnapshot& session, qsizetype slot,
                                  qsizetype firstLap, qsizetype lastLap, bool withCrossings) {
  SessionFileRowCounts counts;
  const QString& code = session.Session.SessionCode;
  const TCompetitorInfo& car = session.Competitors.at(slot);
  const qsizetype last = std::min(lastLap, car.LapTimes.size() - 1);
  for (qsizetype index = std::max<qsizetype>(firstLap, 0); index <= last; ++index) {
    const TLapTimes& lap = car.LapTimes.at(index);
    // A race of a program that did not record class positions gets them as the live decoding records
    // them; the best-lap order at the end of a past lap of practice or qualifying is not kept.
    const int32_t classRank = lap.ClassPosition > 0 ? lap.ClassPosition
                              : PlacesCarsAsARace(session.Session)
                                  ? ClassPositionAtLap(session.Competitors, int32_t(slot), index)
                                  : 0;
    if (CompletedLap(car, index, lap) && WriteLapRow(db, code, car, index, lap, classRank)) ++counts.laps;
    const QList<TSectionTimes>& sections = lap.Sections.List();
    for (qsizetype k = 0; k < sections.size(); ++k)
      if (LoggedSection(session.Track, k, sections.at(k)) &&
          WriteSectionRow(db, code, car, index, lap, sections.at(k)))
        ++counts.sections;
    if (!withCrossings) continue;
    for (const TCrossingInfo& crossing : lap.Crossings.List())
      if (!crossing.TimeLine.text().isEmpty() && crossing.ElapsedTime > 0 &&
          WriteCrossingRow(db, code, car, index, lap, crossing))
        ++counts.crossings;
  }
  return counts;
}

void WriteFlagTimesRows(Database& db, const SessionSnapshot& session) {
  const TSessionInfo& s = session.Session;
  const double unitsPerSecond = 1000.0 * std::max(1, s.TimeFactor);
  db.Execute(QStringLiteral("DELETE FROM FlagTimes WHERE SessionCode IS ?1"), {s.SessionCode});
  const ArrayOfFlagInfo& periods = session.FlagPeriods;
  for (qsizetype i = 0; i < periods.size(); ++i) {
    const TFlagInfo& period = periods.at(i);
    const double start = period.StartElapsed / unitsPerSecond;
    const double end =
        i + 1 < periods.size() ? periods.at(i + 1).StartElapsed / unitsPerSecond : s.ElapsedTime;
    QStringList columns{"SessionCode", "TrackStatus", "ElapsedTime",  "Leader",     "LeaderLap",
                        "GreenTime",   "GreenLaps",   "YellowTime",   "YellowLaps", "RedTime",
                        "NumYellows",  "LeadChanges", "AverageSpeed", "Duration"};
    QVariantList values{s.SessionCode,       period.TrackStatus, start,
                        period.Leader,       period.LeaderLap,   period.GreenTime,
                        period.GreenLaps,    period.YellowTime,  period.YellowLaps,
                        period.RedTime,      period.NumYellows,  period.LeadChanges,
                        period.AverageSpeed, end - start};
    if (s.TOD > 0) {
      columns.append(QStringLiteral("TOD"));
      values.append(s.TOD - (s.ElapsedTime - start) / 86400.0);
    }
    InsertRow(db, QStringLiteral("FlagTimes"), columns, values);
  }
}

}  // namespace tarvik
