/*
 * Copies the live session from memory into the Competitors, SessionInfo and Session tables. A full
 * save runs in one transaction: for each row it builds a list of column names and a matching list
 * of values, paired by position, and UpsertRow finds the row by its key or inserts it. The inputs
 * are shared globals such as Competitors, LiveSessionInfo and LiveRunningOrder, and the pass also
 * changes the car records it reads. The race length has its own path, which copies its values and
 * defers the write.
 */
#include "model/session_rows.h"

#include <QStringList>
#include <QVariantList>
#include <algorithm>

#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_row_writers.h"

namespace tarvik {

namespace {

// A table object that exists for the open database is opened when closed; false when there is none.
bool ReadyToWrite(Table& table, const QString& name) {
  if (table.IsOpen()) return true;
  if (!SessionDatabase.IsOpen() || !SessionDatabase.HasTable(name)) return false;
  table.Open(SessionDatabase, name);
  return true;
}

// Laps of the car at `position` in the running order, or -1 when the order has no car there.
int32_t LapsAtPosition(int32_t position) {
  // Index 0 is never read: valid positions run from 1 to size - 1. For the leader the car ahead is
  // asked for as position 0 and so yields -1.
  if (position < 1 || position >= LiveRunningOrder.size()) return -1;
  return LiveRunningOrder[position].Value;
}

// A gap column pair: the time (time units) while on the same lap, the laps when laps down.
std::pair<int64_t, int32_t> GapColumns(const QString& gapText, int64_t gapValue, int32_t aheadLaps,
                                       int32_t carLaps) {
  // A text with an L counts laps, so the time column gets 0. With 50 laps ahead and 48 for the car
  // the pair is {0, 2}; a text without L and a value of 1234 gives {1234, 0}. An unknown car ahead
  // (-1) gives 0 laps, not a negative count.
  if (!gapText.contains(u'L')) return {gapValue, 0};
  return {0, aheadLaps >= 0 ? aheadLaps - carLaps : 0};
}

void WriteCompetitorRow(const QString& sessionCode, const TCompetitorInfo& car) {
  const QString shortName = (car.FirstName + u' ' + car.LastName).trimmed();
  UpsertRow(SessionDatabase, QStringLiteral("Competitors"), {"SessionCode", "Number"},
            {sessionCode, car.Number},
            {"SessionCode", "Number", "TransponderID", "ShortName", "StartPosition", "ClassNr", "Class",
             "HomeTown", "Nation", "Sponsor", "Chassis", "Engine", "Tires", "TeamName", "Points",
             "PrevBestTime", "FullName", "AbreviatedName", "QualifyingPosition"},
            {sessionCode, car.Number, car.TransponderID, shortName, qint64(car.StartPosition), car.ClassNr,
             ClassColumnText(car), car.HomeTown, car.Nation, car.Sponsor, car.Chassis, car.Engine, car.Tires,
             car.TeamName, car.Points, qint64(car.PrevBestTime), shortName, QString(), car.QRank});
}

void WriteSessionInfoRow(const QString& sessionCode) {
  const TSessionInfo& s = LiveSessionInfo;
  QStringList columns{"SessionCode", "EventName",     "EventShortName", "RunName", "Series",
                      "RunType",     "StartDateTime", "QLaps",          "PitLaps", "TrackName",
                      "Venue",       "TrackLength",   "Sections"};
  QVariantList values{sessionCode,       s.EventName,         s.EventShortName, s.RunName,
                      s.Series,          s.RunType,           s.StartDateTime,  s.QLaps,
                      s.PitLaps,         TrackData.TrackName, TrackData.Venue,  TrackData.TrackLength,
                      TrackData.Sections};
  // -1 marks a start time not known yet (a report import before its passings); it is no time of day.
  if (s.StartTime >= 0) {
    // When left out of the lists, StartTime keeps what an existing row already holds, since
    // UpsertRow writes just the listed columns.
    columns.append(QStringLiteral("StartTime"));
    values.append(s.StartTime);
  }
  const QStringList layout = SessionDatabase.ColumnNames(QStringLiteral("SessionInfo"));
  // The open file may have an older layout, and naming a column its table lacks would make the
  // whole statement fail. TotalLaps stands for SessionLength too, which is added without a check
  // of its own.
  if (layout.contains(QStringLiteral("StartDate"), Qt::CaseInsensitive)) {
    columns.append(QStringLiteral("StartDate"));
    values.append(s.StartDate);
  }
  if (layout.contains(QStringLiteral("TotalLaps"), Qt::CaseInsensitive)) {
    columns << QStringLiteral("TotalLaps") << QStringLiteral("SessionLength");
    values << s.TotalLaps << s.SessionLength;
  }
  UpsertRow(SessionDatabase, QStringLiteral("SessionInfo"), {"SessionCode"}, {sessionCode}, columns, values);
}

void WriteSessionRow(const QString& sessionCode, TCompetitorInfo& car) {
  if (car.TrackStatus.isEmpty()) car.TrackStatus = LiveSessionInfo.TrackStatus;
  car.OverallBestTime = OverallBestTimeOf(car);
  const auto [timeBLeader, lapsBLeader] =
      GapColumns(car.TimeBLeader, car.TimeBLeaderValue, LapsAtPosition(1), car.Laps);
  const auto [timeBPrec, lapsBPrec] =
      GapColumns(car.TimeBPrec, car.TimeBPrecValue, LapsAtPosition(car.Rank - 1), car.Laps);
  // LapTimes is indexed by the lap number itself, so with 12 laps done entry 12 must exist;
  // otherwise the session's current leader lap is used.
  const int32_t leaderLap = car.Laps >= 0 && car.Laps < car.LapTimes.size() ? car.LapTimes[car.Laps].LeaderLap
                                                                            : LiveSessionInfo.LeaderLap;
  QStringList columns{"SessionCode", "Number",      "TransponderID", "Class",     "Laps",
                      "Rank",        "ElapsedTime", "LapTime",       "LapStatus", "FastTime",
                      "FastLap",     "TimeBLeader", "LapsBLeader",   "TimeBPrec", "LapsBPrec"};
  QVariantList values{sessionCode,
                      car.Number,
                      car.TransponderID,
                      ClassColumnText(car),
                      car.Laps,
                      car.Rank,
                      qint64(car.ElapsedTime),
                      qint64(car.LapTime),
                      car.LapStatus,
                      qint64(car.FastTime),
                      car.FastLap,
                      qint64(timeBLeader),
                      lapsBLeader,
                      qint64(timeBPrec),
                      lapsBPrec};
  // Still empty when the session has no status either; the column is then skipped and an existing
  // row keeps its old one.
  if (!car.TrackStatus.isEmpty()) {
    columns.append(QStringLiteral("TrackStatus"));
    values.append(car.TrackStatus.left(1));
  }
  // Each name here pairs by position with a value streamed below; add or move both together.
  columns << "TimeStamp"
          << "OverallRank"
          << "OverallBestTime"
          << "Status"
          << "PitStops"
          << "LastPitLap"
          << "StartPosition"
          << "LapsLed"
          << "PushToPass"
          << "TireType"
          << "LeaderLap";
  values << Now() << car.OverallRank << qint64(car.OverallBestTime) << car.Status << qint64(car.PitStops)
         << qint64(car.LastPitLap) << qint64(car.StartPosition) << qint64(car.LapsLed) << car.PushToPass
         << car.TireType << leaderLap;
  UpsertRow(SessionDatabase, QStringLiteral("Session"), {"SessionCode", "Number"}, {sessionCode, car.Number},
            columns, values);
}

void WriteAllRows();

}  // namespace

QString ClassColumnText(const TCompetitorInfo& car) {
  // ClassNr indexes ClassLeaders directly. Number 3 with an empty name there gives "3", and -1
  // gives "-1".
  if (car.ClassNr >= 0 && car.ClassNr < ClassLeaders.size() && !ClassLeaders[car.ClassNr].ClassName.isEmpty())
    return ClassLeaders[car.ClassNr].ClassName;
  return QString::number(car.ClassNr);
}

int64_t OverallBestTimeOf(const TCompetitorInfo& car) {
  // Values below 1 mean no time yet and must not reach std::min, which would pick them as the
  // best: 0 and 61250 give 61250.
  if (car.PrevBestTime < 1) return car.FastTime;
  if (car.FastTime < 1) return car.PrevBestTime;
  return std::min(car.PrevBestTime, car.FastTime);
}

void SaveCompetitorsToDatabase() {
  if (Competitors.isEmpty() || !SessionDatabase.IsOpen()) return;
  // One transaction for the pass (joining the caller's); rows written before a failure are kept, as
  // they would be row by row.
  SessionDatabase.Begin();
  try {
    WriteAllRows();
  } catch (...) {
    // Balances the Begin above before the error goes on to the caller.
    SessionDatabase.Commit();
    throw;
  }
  SessionDatabase.Commit();
}

void WriteSessionLengthRow() {
  if (!SessionRowsWanted(SessionInfoTable)) return;
  const TSessionInfo& s = LiveSessionInfo;
  // The values are captured by copy because the lambda may run later, when LiveSessionInfo has
  // moved on.
  SessionDatabase.Defer([code = s.SessionCode, laps = s.TotalLaps, length = s.SessionLength] {
    if (!SessionDatabase.HasColumn(QStringLiteral("SessionInfo"), QStringLiteral("TotalLaps"))) return;
    UpsertRow(SessionDatabase, QStringLiteral("SessionInfo"), {"SessionCode"}, {code},
              {"TotalLaps", "SessionLength"}, {laps, length});
  });
}

namespace {

void WriteAllRows() {
  const QString sessionCode = LiveSessionInfo.SessionCode;
  if (ReadyToWrite(CompetitorsTable, QStringLiteral("Competitors")))
    for (const TCompetitorInfo& car : Competitors) WriteCompetitorRow(sessionCode, car);
  if (ReadyToWrite(SessionInfoTable, QStringLiteral("SessionInfo"))) {
    try {
      WriteSessionInfoRow(sessionCode);
    } catch (const DatabaseError&) {
      // The session row is a convenience for the windows; a failure must not stop the car rows.
    }
  }
  // Cars without a number or with a rank below 1 get no Session row, though the Competitors loop
  // does not leave them out. The loop variable is not const because WriteSessionRow fills in the
  // car's status and best time.
  if (ReadyToWrite(SessionTable, QStringLiteral("Session")))
    for (TCompetitorInfo& car : Competitors)
      if (!car.Number.isEmpty() && car.Rank > 0) WriteSessionRow(sessionCode, car);
}

}  // namespace

}  // namespace tarvik
