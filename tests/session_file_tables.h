#pragma once
// Two session files compared table by table: each row found by its key, the columns that say what the
// row records compared as texts. For tests of copies of the program that hold the same session.
#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QStringList>

#include "platform/database.h"

namespace tarvik::test {

// A table's key columns and the columns compared (SQL expressions, as a SELECT lists them).
struct SessionTableKey {
  const char* table;
  QStringList key;
  QStringList compared;
};

// The session tables as the live decoding writes them, by the key each row has once. Left out: what a
// copy writes from its own state at the moment of the write, not from the session (the entry
// message's short name, a lap's status as the feed gave it (a lap race control withdrew holds only
// that), a section row's car status and, before the session's start was known, its missing elapsed
// time; the crossing row's time stamp).
inline const QList<SessionTableKey>& SessionFileTables() {
  static const QList<SessionTableKey> tables{
      {"SessionInfo", {"SessionCode"}, {"EventName", "RunName", "RunType", "StartTime"}},
      {"Competitors", {"SessionCode", "Number"}, {"TransponderID", "Class"}},
      {"Session", {"SessionCode", "Number"}, {"Laps", "Rank", "FastTime", "FastLap", "PitStops"}},
      {"SessionLog",
       {"SessionCode", "Number", "Laps"},
       {"TransponderID", "LapTime", "ElapsedTime", "TrackStatus", "Driver", "Rank", "LeaderLap", "GapOnTrack",
        "TOD"}},
      {"SectionLog", {"SessionCode", "Number", "Lap", "Section", "SectionTime"}, {"TOD", "TrackStatus"}},
      {"LineCrossingLog",
       {"SessionCode", "Number", "TimeLine", "ElapsedTime"},
       {"Lap", "TOD", "TrackStatus", "CrossingStatus", "TransponderID", "GapOnTrack"}},
      {"FlagTimes", {"SessionCode", "TrackStatus", "CAST(ROUND(ElapsedTime) AS INTEGER)"}, {}},
      {"Stints", {"SessionCode", "Number", "StartLap"}, {"EndLap", "DriverName"}},
  };
  return tables;
}

// The rows of one table: key texts joined -> compared texts joined; a key held twice is marked.
inline QMap<QString, QString> RowsByKey(Database& db, const SessionTableKey& table) {
  const QStringList columns = table.key + table.compared;
  Statement select = db.Prepare("SELECT " + columns.join(", ") + " FROM " + table.table);
  QMap<QString, QString> rows;
  while (select.Step()) {
    QStringList key, values;
    for (int i = 0; i < columns.size(); ++i)
      (i < table.key.size() ? key : values).append(select.IsNull(i) ? "NULL" : select.ColumnText(i));
    const QString joined = key.join(" | ");
    rows[joined] = rows.contains(joined) ? "held twice" : values.join(" | ");
  }
  return rows;
}

// Every table of `ours` holds the rows of `theirs` by key with the same values, and no other; the first
// few differences of each table are named.
inline void ExpectSameSessionFile(const QString& ours, const QString& theirs) {
  Database a, b;
  a.Open(ours, Database::OpenMode::kReadOnly);
  b.Open(theirs, Database::OpenMode::kReadOnly);
  for (const SessionTableKey& table : SessionFileTables()) {
    SCOPED_TRACE(table.table);
    const QMap<QString, QString> mine = RowsByKey(a, table), others = RowsByKey(b, table);
    EXPECT_FALSE(others.isEmpty());
    QStringList differences;
    for (auto it = others.cbegin(); it != others.cend(); ++it) {
      if (!mine.contains(it.key()))
        differences << "missing " + it.key();
      else if (mine[it.key()] != it.value())
        differences << it.key() + ": " + mine[it.key()] + " where the other holds " + it.value();
    }
    for (auto it = mine.cbegin(); it != mine.cend(); ++it)
      if (!others.contains(it.key())) differences << "extra " + it.key();
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " rows differ of " << others.size()
                                       << ", first: " << differences.mid(0, 5).join("\n").toStdString();
  }
}

}  // namespace tarvik::test
