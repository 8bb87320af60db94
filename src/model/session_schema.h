#pragma once
// The layout of the session database ("RiR") and of the weather database: every table with its
// columns and indexes, in the order the tables are created. The session restore, the report windows
// and every writer use these table and column names.
//
// How the column kinds land in SQLite:
// - AutoInc: IDX INTEGER PRIMARY KEY, the row id, counting up on insert (the table's "Primary" index).
// - String(n): VARCHAR(n), text affinity; writers keep at most n characters, except in the
//   SessionCode columns and in the section names of "SectionInfo": session codes are stored whole
//   (SQLite keeps any length), so that sessions whose codes share their first characters never share
//   rows, and so are the names the track is rebuilt from.
// - Integer, Largeint: INTEGER and BIGINT (both 64-bit in SQLite).
// - Float: FLOAT (real affinity). DateTime: DATETIME holding days since 1899-12-30 as a number.
// - Boolean: BOOLEAN holding 0 or 1.
// No column is NOT NULL and no index is unique. SQLite index names are per database, so an index is
// created as "<table>_<index>" (the "Primary" index is the primary key itself). Files made before an
// index was served by another one hold both and are read the same.
#include <QList>
#include <QString>
#include <QStringList>

namespace tarvik {

enum class ColumnKind { kAutoInc, kString, kInteger, kLargeint, kFloat, kDateTime, kBoolean };

struct ColumnDef {
  QString Name;
  ColumnKind Kind = ColumnKind::kInteger;
  int Size = 0;            // characters of a String column
  bool KeptWhole = false;  // a String column whose values are never cut to Size
};

struct IndexDef {
  QString Name;         // as the layout names it ("Rank", "RRank" ...)
  QStringList Columns;  // a column may end in " DESC"
  // Empty, or another index of the table that answers every look-up of this one, so that no SQL index of
  // its own is made (each one costs the feed's writes): its columns begin with this one's, all in the
  // same order or all reversed (SQLite walks an index either way).
  QString ServedBy = {};
  // An index no reader uses while the feed writes the session file: it is made when the file is closed
  // and dropped when it is opened again, so that a closed file holds every index of the layout while
  // the feed's writes skip its upkeep.
  bool Deferred = false;
};

struct TableDef {
  QString Name;
  QList<ColumnDef> Columns;
  QList<IndexDef> Indexes;  // without "Primary"
  QString ActiveIndex;      // the index the table is browsed by after opening
};

// The nine session tables in creation order: Competitors, Session, SessionLog, SessionInfo,
// SectionInfo, SectionLog, LineCrossingLog, Stints, FlagTimes.
const QList<TableDef>& SessionTableDefs();
// The table "Weather" of the weather database.
const TableDef& WeatherTableDef();
// The definition of a session or weather table by its name, or nullptr.
const TableDef* FindTableDef(const QString& name);

// The declared SQL type of a column ("VARCHAR(4)", "INTEGER PRIMARY KEY" ...).
QString SqlColumnType(const ColumnDef& column);
// The statements that create a table and its indexes, deferred ones left out.
QStringList CreateTableStatements(const TableDef& table);
// The statements that make the table's deferred indexes where they are missing, and those that drop them.
QStringList CreateDeferredIndexStatements(const TableDef& table);
QStringList DropDeferredIndexStatements(const TableDef& table);
// The SQLite name of one of the table's indexes ("Session_RRank").
QString SqlIndexName(const QString& table, const QString& index);
// The SQLite name of the index that answers the look-ups of the table's index `index` (for one served
// by another, that one's), or empty when the table has no such index.
QString SqlIndexServing(const TableDef& table, const QString& index);

}  // namespace tarvik
