#include "model/session_row_writers.h"

#include <QHash>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "model/columns_of.h"
#include "model/section_log_keys.h"

namespace tarvik {

namespace {

// A table's columns, as the statements over them are kept by.
struct TableColumns {
  QString table;
  QStringList columns;
  bool operator==(const TableColumns&) const = default;
};

size_t qHash(const TableColumns& key, size_t seed = 0) { return qHashMulti(seed, key.table, key.columns); }

// The statements over `columns` of `table`, made at their first use on this thread. The key is looked
// up as it is, without joining the names into one text: a stint row is written this way at every lap.
const ColumnsOf& ColumnsFor(const QString& table, const QStringList& columns) {
  thread_local QHash<TableColumns, std::shared_ptr<const ColumnsOf>> made;
  std::shared_ptr<const ColumnsOf>& entry = made[TableColumns{table, columns}];
  if (!entry) entry = std::make_shared<const ColumnsOf>(table, columns);
  return *entry;
}

void Int(Statement& statement, int index, int64_t value) { statement.BindInt64(index, value); }
void Real(Statement& statement, int index, double value) { statement.BindDouble(index, value); }

// The columns a car's section time is found by: a row written again keeps them.
const QStringList& SectionLogKey() {
  static const QStringList key{"SessionCode", "Number", "TransponderID", "Section", "Lap", "SectionTime"};
  return key;
}

QStringList SectionLogColumnNames() {
  return {"SessionCode", "Number",      "Driver",   "TransponderID", "Section", "ElapsedTime",
          "TOD",         "SectionTime", "Lap",      "TrackStatus",   "Status",  "GapOnTrack",
          "PriorCar",    "LapStatus",   "TireType", "OT_Status"};
}

const ColumnsOf& SectionLogColumns() {
  static const ColumnsOf columns(QStringLiteral("SectionLog"), SectionLogColumnNames(), SectionLogKey());
  return columns;
}

// The same columns for an update of a row that holds the ElapsedTime already: SQLite rewrites the
// entry of every index over a column an update sets, even to the value it holds, and a section time's
// row written again often keeps its ElapsedTime.
const ColumnsOf& SectionLogColumnsButElapsedTime() {
  static const ColumnsOf columns(QStringLiteral("SectionLog"), SectionLogColumnNames(),
                                 SectionLogKey() + QStringList{QStringLiteral("ElapsedTime")});
  return columns;
}

void BindSectionLogRow(Statement& s, const SectionLogRow& row) {
  const ColumnsOf& columns = SectionLogColumns();
  columns.Text(s, 1, row.SessionCode);
  columns.Text(s, 2, row.Number);
  columns.Text(s, 3, row.Driver);
  Int(s, 4, row.TransponderID);
  columns.Text(s, 5, row.Section);
  if (row.ElapsedTime)
    Int(s, 6, *row.ElapsedTime);
  else
    s.BindNull(6);
  Int(s, 7, row.TOD);
  Int(s, 8, row.SectionTime);
  Int(s, 9, row.Lap);
  columns.Text(s, 10, row.TrackStatus);
  columns.Text(s, 11, row.Status);
  Int(s, 12, row.GapOnTrack);
  columns.Text(s, 13, row.PriorCar);
  columns.Text(s, 14, row.LapStatus);
  columns.Text(s, 15, row.TireType);
  Int(s, 16, row.OT_Status ? 1 : 0);
}

// A crossing the server sends again keeps the columns it is found by.
const QStringList& LineCrossingLogKey() {
  static const QStringList key{"SessionCode", "Number", "TimeLine", "ElapsedTime"};
  return key;
}

const ColumnsOf& LineCrossingLogColumns() {
  static const ColumnsOf columns(
      QStringLiteral("LineCrossingLog"),
      {"SessionCode", "Number", "TransponderID", "Driver", "TimeLine", "Source", "ElapsedTime", "TOD",
       "TrackStatus", "CrossingStatus", "Lap", "LeaderLap", "OT_Event", "OT_Remain", "GapOnTrack", "PriorCar",
       "TimeToLine", "QTimeToLine", "TimeStamp"},
      LineCrossingLogKey());
  return columns;
}

void BindLineCrossingLogRow(Statement& s, const LineCrossingLogRow& row) {
  const ColumnsOf& columns = LineCrossingLogColumns();
  int i = 0;
  columns.Text(s, ++i, row.SessionCode);
  columns.Text(s, ++i, row.Number);
  Int(s, ++i, row.TransponderID);
  columns.Text(s, ++i, row.Driver);
  columns.Text(s, ++i, row.TimeLine);
  if (row.Source.isNull())
    s.BindNull(++i);
  else
    columns.Text(s, ++i, row.Source);
  Int(s, ++i, row.ElapsedTime);
  Int(s, ++i, row.TOD);
  columns.Text(s, ++i, row.TrackStatus);
  columns.Text(s, ++i, row.CrossingStatus);
  Int(s, ++i, row.Lap);
  Int(s, ++i, row.LeaderLap);
  Int(s, ++i, row.OT_Event);
  Int(s, ++i, row.OT_Remain);
  Int(s, ++i, row.GapOnTrack);
  columns.Text(s, ++i, row.PriorCar);
  Int(s, ++i, row.TimeToLine);
  Int(s, ++i, row.QTimeToLine);
  Real(s, ++i, row.TimeStamp);
}

// The first SectionLog row of the car's section time: its row id and the ElapsedTime it holds.
struct FoundSectionLogRow {
  int64_t rowId = 0;
  std::optional<int64_t> elapsedTime;
};

std::optional<FoundSectionLogRow> FindSectionLogRow(Database& db, const SectionLogRow& row) {
  static const ColumnsOf key(QStringLiteral("SectionLog"), SectionLogKey(), {},
                             {QStringLiteral("ElapsedTime")});
  Statement s = key.FirstRow(db);
  key.Text(s, 1, row.SessionCode);
  key.Text(s, 2, row.Number);
  Int(s, 3, row.TransponderID);
  key.Text(s, 4, row.Section);
  Int(s, 5, row.Lap);
  Int(s, 6, row.SectionTime);
  if (!s.Step()) return std::nullopt;
  FoundSectionLogRow found{s.ColumnInt64(0), std::nullopt};
  if (!s.IsNull(1)) found.elapsedTime = s.ColumnInt64(1);
  return found;
}

// Whether two rows hold the same section time as the file stores them: the key's texts cut to their
// column's width, compared exactly as the look-up's IS does.
bool SameSectionLogKey(const SectionLogRow& a, const SectionLogRow& b) {
  static const int numberWidth = ColumnWidth(QStringLiteral("SectionLog"), QStringLiteral("Number"));
  static const int sectionWidth = ColumnWidth(QStringLiteral("SectionLog"), QStringLiteral("Section"));
  static const int codeWidth = ColumnWidth(QStringLiteral("SectionLog"), QStringLiteral("SessionCode"));
  return a.TransponderID == b.TransponderID && a.Lap == b.Lap && a.SectionTime == b.SectionTime &&
         RowText::SameLeft(a.Number, b.Number, numberWidth) &&
         RowText::SameLeft(a.Section, b.Section, sectionWidth) &&
         RowText::SameLeft(a.SessionCode, b.SessionCode, codeWidth);
}

// A SectionLog row the writing thread keeps back: a crossing's row, which the section message of the
// same section time nearly always rewrites a moment later.
struct KeptSectionLogRow {
  SectionLogRow row;
  bool absent = false;  // the file is known to hold no row of its section time
};

// The rows kept back, in the order kept: each is one of the database's kept writes, which write them
// from the front. A line that closes several sections keeps a row for each, and the cars' messages
// interleave, so the rewrite of a row often comes after other rows were kept.
struct KeptSectionLogRows {
  const Database* db = nullptr;
  std::deque<KeptSectionLogRow> rows;
};

// A drain of a long backlog runs in one transaction: the rows kept back are written once this many are
// kept, so that a rewrite looks for its row among a few (its crossing's row is nearly always among the
// last ones kept).
constexpr size_t kMostKeptRows = 16;

KeptSectionLogRows& KeptRows() {
  static KeptSectionLogRows kept;
  return kept;
}

// The row kept back that the rewrite of `row` goes into: the only one of its section time. Null when
// none is kept, or more than one (they are then written first, each as it was kept).
KeptSectionLogRow* KeptRowOfSectionTime(const Database& db, const SectionLogRow& row) {
  KeptSectionLogRows& kept = KeptRows();
  if (kept.db != &db || !db.KeepsBack()) return nullptr;
  KeptSectionLogRow* found = nullptr;
  for (KeptSectionLogRow& candidate : kept.rows) {
    if (!SameSectionLogKey(candidate.row, row)) continue;
    if (found != nullptr) return nullptr;
    found = &candidate;
  }
  return found;
}

// The rewrite of a row found by its section time: every column but the key.
void Rewrite(SectionLogRow& kept, const SectionLogRow& row) {
  kept.Driver = row.Driver;
  kept.ElapsedTime = row.ElapsedTime;
  kept.TOD = row.TOD;
  kept.TrackStatus = row.TrackStatus;
  kept.Status = row.Status;
  kept.GapOnTrack = row.GapOnTrack;
  kept.PriorCar = row.PriorCar;
  kept.LapStatus = row.LapStatus;
  kept.TireType = row.TireType;
  kept.OT_Status = row.OT_Status;
}

// The statements of a row's columns, once it is sure that every column has its value.
const ColumnsOf& ColumnsWithValues(const QString& table, const QStringList& columns,
                                   const QVariantList& values, const QString& needs) {
  if (columns.isEmpty() || columns.size() != values.size()) throw DatabaseError(needs.arg(table));
  return ColumnsFor(table, columns);
}

}  // namespace

QVariant FitToColumn(const QString& table, const QString& column, const QVariant& value) {
  const int width = ColumnWidth(table, column);
  if (width <= 0) return value;
  if (value.typeId() == QMetaType::QString) return value.toString().left(width);
  if (value.typeId() == QMetaType::QByteArray) return value.toByteArray().left(width);
  return value;
}

void AppendSectionLogRow(Database& db, const SectionLogRow& row) {
  Statement s = SectionLogColumns().Insert(db);
  BindSectionLogRow(s, row);
  const SectionLogKeyWrite known(db, row);
  s.Execute();
}

void UpsertSectionLogRowKeptBack(Database& db, SectionLogRow row, std::function<void()> onFailure) {
  if (!db.CanKeepBack()) {
    UpsertSectionLogRow(db, row);
    return;
  }
  KeptSectionLogRows& kept = KeptRows();
  if (kept.db == &db && kept.rows.size() >= kMostKeptRows) db.WriteKeptBack();
  // Rows left from kept writes the database dropped (after the storage refused one) are not written:
  // those writes run again from their hand-overs.
  if (!db.KeepsBack() || kept.db != &db) kept = {&db, {}};
  kept.rows.push_back({std::move(row), false});
  db.KeepBack(
      [&db] {
        KeptSectionLogRows& kept = KeptRows();
        if (kept.db != &db || kept.rows.empty()) return;
        const KeptSectionLogRow next = std::move(kept.rows.front());
        kept.rows.pop_front();
        if (next.absent)
          AppendSectionLogRow(db, next.row);
        else
          UpsertSectionLogRow(db, next.row);
      },
      std::move(onFailure));
}

bool UpsertSectionLogRow(Database& db, const SectionLogRow& row) {
  // A section time the file surely lacks is not looked up: nearly every one the feed writes.
  const auto lacks = [&db, &row] { return SectionLogSurelyLacks(db, row) || !FindSectionLogRow(db, row); };
  if (KeptSectionLogRow* kept = KeptRowOfSectionTime(db, row); kept != nullptr && lacks()) {
    // The row kept back is the first of its section time: it is written once, rewritten.
    Rewrite(kept->row, row);
    kept->absent = true;
    return false;
  }
  db.WriteKeptBack();
  const std::optional<FoundSectionLogRow> found =
      SectionLogSurelyLacks(db, row) ? std::nullopt : FindSectionLogRow(db, row);
  if (!found) {
    AppendSectionLogRow(db, row);
    return true;
  }
  const bool keepsElapsedTime = found->elapsedTime == row.ElapsedTime;
  Statement s = (keepsElapsedTime ? SectionLogColumnsButElapsedTime() : SectionLogColumns()).Update(db);
  BindSectionLogRow(s, row);
  Int(s, 17, found->rowId);
  const SectionLogKeyWrite known(db, row);
  s.Execute();
  return false;
}

void AppendLineCrossingLogRow(Database& db, const LineCrossingLogRow& row) {
  Statement s = LineCrossingLogColumns().Insert(db);
  BindLineCrossingLogRow(s, row);
  s.Execute();
}

namespace {

// The row of the same session code, car, timing line and elapsed time.
std::optional<int64_t> FindLineCrossingLogRow(Database& db, const LineCrossingLogRow& row) {
  static const ColumnsOf key(QStringLiteral("LineCrossingLog"), LineCrossingLogKey());
  Statement find = key.FirstRow(db);
  key.Text(find, 1, row.SessionCode);
  key.Text(find, 2, row.Number);
  key.Text(find, 3, row.TimeLine);
  Int(find, 4, row.ElapsedTime);
  if (!find.Step()) return std::nullopt;
  return find.ColumnInt64(0);
}

}  // namespace

bool UpsertLineCrossingLogRow(Database& db, const LineCrossingLogRow& row) {
  const std::optional<int64_t> rowId = FindLineCrossingLogRow(db, row);
  if (!rowId) {
    AppendLineCrossingLogRow(db, row);
    return true;
  }
  Statement s = LineCrossingLogColumns().Update(db);
  BindLineCrossingLogRow(s, row);
  Int(s, LineCrossingLogColumns().Count() + 1, *rowId);
  s.Execute();
  return false;
}

bool AddMissingLineCrossingLogRow(Database& db, const LineCrossingLogRow& row) {
  if (FindLineCrossingLogRow(db, row)) return false;
  AppendLineCrossingLogRow(db, row);
  return true;
}

void AppendSessionLogRow(Database& db, const SessionLogRow& row) {
  static const ColumnsOf insert(
      QStringLiteral("SessionLog"),
      {"SessionCode", "Number",         "TransponderID", "Class",       "Driver",
       "Rank",        "ClassRank",      "Laps",          "ElapsedTime", "TOD",
       "LapTime",     "LapStatus",      "FastTime",      "FastLap",     "TimeBLeader",
       "LapsBLeader", "TimeBPrec",      "LapsBPrec",     "OverallRank", "OverallBestTime",
       "Status",      "TrackStatus",    "PitStops",      "LastPitLap",  "StartPosition",
       "LapsLed",     "GapOnTrack",     "PriorCar",      "MinimumGap",  "MinGapOnStraights",
       "LeaderLap",   "ClassLeaderLap", "TimeStamp",     "TireType",    "GreenFlagStops",
       "PushToPass",  "DP2P",           "TrackTemp",     "AmbTemp",     "Humidity",
       "Pressure",    "WindSpeed",      "WindDirection", "WindChill",   "DewPoint",
       "HeatIndex",   "RainToday",      "RainYesterday"});
  Statement s = insert.Insert(db);
  int i = 0;
  insert.Text(s, ++i, row.SessionCode);
  insert.Text(s, ++i, row.Number);
  Int(s, ++i, row.TransponderID);
  insert.Text(s, ++i, row.Class);
  insert.Text(s, ++i, row.Driver);
  Int(s, ++i, row.Rank);
  Int(s, ++i, row.ClassRank);
  Int(s, ++i, row.Laps);
  Int(s, ++i, row.ElapsedTime);
  Int(s, ++i, row.TOD);
  Int(s, ++i, row.LapTime);
  insert.Text(s, ++i, row.LapStatus);
  Int(s, ++i, row.FastTime);
  Int(s, ++i, row.FastLap);
  Int(s, ++i, row.TimeBLeader);
  Int(s, ++i, row.LapsBLeader);
  Int(s, ++i, row.TimeBPrec);
  Int(s, ++i, row.LapsBPrec);
  Int(s, ++i, row.OverallRank);
  Int(s, ++i, row.OverallBestTime);
  insert.Text(s, ++i, row.Status);
  insert.Text(s, ++i, row.TrackStatus);
  Int(s, ++i, row.PitStops);
  Int(s, ++i, row.LastPitLap);
  Int(s, ++i, row.StartPosition);
  Int(s, ++i, row.LapsLed);
  Int(s, ++i, row.GapOnTrack);
  insert.Text(s, ++i, row.PriorCar);
  Int(s, ++i, row.MinimumGap);
  Int(s, ++i, row.MinGapOnStraights);
  Int(s, ++i, row.LeaderLap);
  Int(s, ++i, row.ClassLeaderLap);
  Real(s, ++i, row.TimeStamp);
  insert.Text(s, ++i, row.TireType);
  Int(s, ++i, row.GreenFlagStops);
  Int(s, ++i, row.PushToPass);
  Int(s, ++i, row.DP2P);
  Real(s, ++i, row.TrackTemp);
  Real(s, ++i, row.AmbTemp);
  Real(s, ++i, row.Humidity);
  Real(s, ++i, row.Pressure);
  Real(s, ++i, row.WindSpeed);
  insert.Text(s, ++i, row.WindDirection);
  Real(s, ++i, row.WindChill);
  Real(s, ++i, row.DewPoint);
  Real(s, ++i, row.HeatIndex);
  Real(s, ++i, row.RainToday);
  Real(s, ++i, row.RainYesterday);
  s.Execute();
}

std::optional<int64_t> FirstRowId(Database& db, const QString& table, const QStringList& keyColumns,
                                  const QVariantList& keyValues) {
  const ColumnsOf& key = ColumnsWithValues(
      table, keyColumns, keyValues, QStringLiteral("row look-up on %1 needs one value per key column"));
  Statement find = key.FirstRow(db);
  key.Values(find, keyValues);
  if (!find.Step()) return std::nullopt;
  return find.ColumnInt64(0);
}

void UpdateRow(Database& db, const QString& table, int64_t rowId, const QStringList& columns,
               const QVariantList& values) {
  const ColumnsOf& written =
      ColumnsWithValues(table, columns, values, QStringLiteral("update on %1 needs one value per column"));
  Statement update = written.Update(db);
  written.Values(update, values);
  update.BindInt64(int(columns.size()) + 1, rowId);
  update.Execute();
}

bool UpsertRow(Database& db, const QString& table, const QStringList& keyColumns,
               const QVariantList& keyValues, const QStringList& columns, const QVariantList& values) {
  if (columns.size() != values.size())
    throw DatabaseError(QStringLiteral("upsert on %1 needs one value per column").arg(table));
  if (const std::optional<int64_t> rowId = FirstRowId(db, table, keyColumns, keyValues)) {
    UpdateRow(db, table, *rowId, columns, values);
    return false;
  }
  QStringList insertColumns = columns;
  QVariantList insertValues = values;
  for (int i = 0; i < keyColumns.size(); ++i) {
    if (insertColumns.contains(keyColumns[i], Qt::CaseInsensitive)) continue;
    insertColumns.append(keyColumns[i]);
    insertValues.append(keyValues[i]);
  }
  InsertRow(db, table, insertColumns, insertValues);
  return true;
}

void InsertRow(Database& db, const QString& table, const QStringList& columns, const QVariantList& values) {
  const ColumnsOf& written = ColumnsFor(table, columns);
  Statement insert = written.Insert(db);
  written.Values(insert, values);
  insert.Execute();
}

}  // namespace tarvik
