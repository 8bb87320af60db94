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

// The session tables as the live decoding writes them, by the key each row has once. The columns
// listed leave out what a copy writes from its own state at the moment of the write, not from the
// session (the entry message's short name, a lap's status as the feed gave it (a lap race control
// withdrew holds only that), a section row's car status and, before the session's start was known, its
// missing elapsed time; the crossing row's time stamp): a file written from a session snapshot alone
// cannot hold those.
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

// Which columns of a row are compared: those SessionFileTables lists, or every column but the row's id
// and its time stamp (the columns that record when and in which order a copy wrote the row).
enum class ComparedColumns { kListed, kEvery };

inline QStringList ColumnsCompared(Database& db, const SessionTableKey& table, ComparedColumns which) {
  if (which == ComparedColumns::kListed) return table.compared;
  QStringList columns;
  for (const QString& column : db.ColumnNames(table.table))
    if (!table.key.contains(column) && column != "IDX" && column != "TimeStamp") columns.append(column);
  return columns;
}

// The rows of one table: key texts joined -> compared texts joined, each named by its column; a key
// held twice is marked.
inline QMap<QString, QString> RowsByKey(Database& db, const SessionTableKey& table,
                                        const QStringList& compared) {
  const QStringList columns = table.key + compared;
  QStringList selected = table.key;
  for (const QString& column : compared) selected.append(Database::QuoteIdentifier(column));
  Statement select = db.Prepare("SELECT " + selected.join(", ") + " FROM " + table.table);
  QMap<QString, QString> rows;
  while (select.Step()) {
    QStringList key, values;
    for (int i = 0; i < columns.size(); ++i) {
      const QString text = select.IsNull(i) ? "NULL" : select.ColumnText(i);
      if (i < table.key.size())
        key.append(text);
      else
        values.append(columns.at(i) + "=" + text);
    }
    const QString joined = key.join(" | ");
    rows[joined] = rows.contains(joined) ? "held twice" : values.join(" | ");
  }
  return rows;
}

// The columns whose values differ between two rows' texts.
inline QString ValueDifferences(const QString& mine, const QString& others) {
  const QStringList a = mine.split(" | "), b = others.split(" | ");
  if (a.size() != b.size()) return mine + " where the other holds " + others;
  QStringList differences;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a.at(i) != b.at(i)) differences << a.at(i) + " (other: " + b.at(i).section('=', 1) + ")";
  return differences.join(", ");
}

// Every table of `ours` holds the rows of `theirs` by key with the same values, and no other; the first
// few differences of each table are named.
inline void ExpectSameSessionFile(const QString& ours, const QString& theirs,
                                  ComparedColumns which = ComparedColumns::kListed) {
  Database a, b;
  a.Open(ours, Database::OpenMode::kReadOnly);
  b.Open(theirs, Database::OpenMode::kReadOnly);
  for (const SessionTableKey& table : SessionFileTables()) {
    SCOPED_TRACE(table.table);
    const QStringList compared = ColumnsCompared(b, table, which);
    const QMap<QString, QString> mine = RowsByKey(a, table, compared), others = RowsByKey(b, table, compared);
    EXPECT_FALSE(others.isEmpty());
    QStringList differences;
    for (auto it = others.cbegin(); it != others.cend(); ++it) {
      if (!mine.contains(it.key()))
        differences << "missing " + it.key();
      else if (mine[it.key()] != it.value())
        differences << it.key() + ": " + ValueDifferences(mine[it.key()], it.value());
    }
    for (auto it = mine.cbegin(); it != mine.cend(); ++it)
      if (!others.contains(it.key())) differences << "extra " + it.key();
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " rows differ of " << others.size()
                                       << ", first: " << differences.mid(0, 8).join("\n").toStdString();
  }
}

}  // namespace tarvik::test
