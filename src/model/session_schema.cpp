/*
 * Holds the database layout as data and turns it into SQL text. Small column builders feed one
 * function per table, whose results are kept in function-local statics, so references and pointers
 * to them stay valid while the program runs. The statement builders read those definitions and
 * return strings for the caller to run; nothing here touches a database. Creating, dropping and
 * looking up an index all take its SQLite name from one helper, which keeps the three in step.
 */
#include "model/session_schema.h"

#include "platform/database.h"

namespace tarvik {

namespace {

ColumnDef AutoInc(const char* name) { return {QString::fromLatin1(name), ColumnKind::kAutoInc, 0}; }
ColumnDef Str(const char* name, int size) { return {QString::fromLatin1(name), ColumnKind::kString, size}; }
// A String column declared as the layout has it whose values are stored whole: session codes, and the
// section names of "SectionInfo", which the track is rebuilt from (the model's own stop-time section
// "STOPTIME" is longer than the declared width).
ColumnDef Whole(const char* name, int size) {
  // The fourth value sets KeptWhole. The declared type is the same as Str gives, VARCHAR(4) for a
  // size of 4, and SQLite does not enforce that length, so the eight characters of STOPTIME fit.
  return {QString::fromLatin1(name), ColumnKind::kString, size, true};
}
ColumnDef Code() { return Whole("SessionCode", 4); }
ColumnDef Int(const char* name) { return {QString::fromLatin1(name), ColumnKind::kInteger, 0}; }
ColumnDef Large(const char* name) { return {QString::fromLatin1(name), ColumnKind::kLargeint, 0}; }
ColumnDef Flt(const char* name) { return {QString::fromLatin1(name), ColumnKind::kFloat, 0}; }
ColumnDef Date(const char* name) { return {QString::fromLatin1(name), ColumnKind::kDateTime, 0}; }
ColumnDef Bool(const char* name) { return {QString::fromLatin1(name), ColumnKind::kBoolean, 0}; }

// Group is a reserved word in SQL, so this table can be created only because CreateTableStatements
// quotes each column name.
TableDef Competitors() {
  return {"Competitors",
          {AutoInc("IDX"),
           Code(),
           Str("Number", 4),
           Int("TransponderID"),
           Str("ShortName", 80),
           Int("StartPosition"),
           Str("Class", 20),
           Int("ClassNr"),
           Str("HomeTown", 40),
           Str("Nation", 3),
           Str("Sponsor", 80),
           Str("Chassis", 20),
           Str("Engine", 20),
           Str("Tires", 20),
           Int("Points"),
           Str("Group", 10),
           Int("PrevBestTime"),
           Str("FullName", 80),
           Str("FirstName", 80),
           Str("LastName", 80),
           Str("TeamName", 80),
           Str("AbreviatedName", 4),
           Int("QualifyingPosition"),
           Flt("FuelEconomy_G"),
           Flt("FuelEconomy_Y")},
          {{"Number", {"Number"}}},
          "Number"};
}

// The weather columns shared by "Session" and "SessionLog" are listed in each table's own order.
TableDef Session() {
  // Laps gets no SQL index of its own, as RRank begins with the same column. RRank read backwards
  // gives most laps first and, on equal laps, the shortest elapsed time first: 50 laps in 3000, 50
  // in 3010, then 49 in 2990. CRank covers OverallRank, not ClassRank.
  return {"Session",
          {AutoInc("IDX"),        Code(),
           Str("Number", 4),      Int("TransponderID"),
           Str("Class", 20),      Int("Rank"),
           Int("ClassRank"),      Int("Laps"),
           Int("ElapsedTime"),    Large("TOD"),
           Int("LapTime"),        Str("LapStatus", 1),
           Int("FastTime"),       Int("FastLap"),
           Int("TimeBLeader"),    Int("LapsBLeader"),
           Int("TimeBPrec"),      Int("LapsBPrec"),
           Int("OverallRank"),    Int("OverallBestTime"),
           Str("Status", 20),     Str("TrackStatus", 1),
           Int("PitStops"),       Int("LastPitLap"),
           Int("StartPosition"),  Int("LapsLed"),
           Int("GreenFlagStops"), Int("PushToPass"),
           Str("TireType", 3),    Int("LeaderLap"),
           Date("TimeStamp"),     Int("QRank"),
           Int("WUTime"),         Int("L1Time"),
           Int("L2Time"),         Int("L3Time"),
           Int("L4Time"),         Int("QTime"),
           Int("QStatus"),        Int("QLaps"),
           Flt("TrackTemp"),      Flt("AmbTemp"),
           Flt("Humidity"),       Flt("Pressure"),
           Flt("WindSpeed"),      Str("WindDirection", 10),
           Flt("DewPoint"),       Flt("HeatIndex"),
           Flt("WindChill"),      Flt("RainToday"),
           Flt("RainYesterday")},
          {{"Rank", {"Rank"}},
           {"CRank", {"OverallRank"}},
           {"Number", {"Number"}},
           {"Laps", {"Laps"}, "RRank"},
           {"RRank", {"Laps", "ElapsedTime DESC"}}},
          "Rank"};
}

// There is no index on Number alone: a look-up by car can use NumberLaps, whose first column is
// Number, and a lap or a range of laps narrows it further.
TableDef SessionLog() {
  return {"SessionLog",
          {AutoInc("IDX"),
           Code(),
           Str("Number", 4),
           Int("TransponderID"),
           Str("Class", 20),
           Str("Driver", 50),
           Int("Rank"),
           Int("ClassRank"),
           Int("Laps"),
           Int("ElapsedTime"),
           Large("TOD"),
           Int("LapTime"),
           Str("LapStatus", 1),
           Int("FastTime"),
           Int("FastLap"),
           Int("TimeBLeader"),
           Int("LapsBLeader"),
           Int("TimeBPrec"),
           Int("LapsBPrec"),
           Int("OverallRank"),
           Int("OverallBestTime"),
           Str("Status", 20),
           Str("TrackStatus", 1),
           Int("PitStops"),
           Int("LastPitLap"),
           Int("StartPosition"),
           Int("LapsLed"),
           Int("GapOnTrack"),
           Str("PriorCar", 4),
           Int("MinimumGap"),
           Int("MinGapOnStraights"),
           Int("LeaderLap"),
           Int("ClassLeaderLap"),
           Date("TimeStamp"),
           Str("TireType", 3),
           Int("GreenFlagStops"),
           Int("PushToPass"),
           Int("DP2P"),
           Flt("TrackTemp"),
           Flt("AmbTemp"),
           Flt("Humidity"),
           Flt("Pressure"),
           Flt("WindSpeed"),
           Str("WindDirection", 10),
           Flt("WindChill"),
           Flt("DewPoint"),
           Flt("HeatIndex"),
           Flt("RainToday"),
           Flt("RainYesterday")},
          {{"Rank", {"Rank"}},
           {"CRank", {"OverallRank"}},
           {"RRank", {"Laps", "ElapsedTime DESC"}},
           // Our own: a car's laps, looked up by the restore and the lap windows.
           {"NumberLaps", {"Number", "Laps"}}},
          "Rank"};
}

// No index covers SessionCode, here or in the other tables, so finding the row by its code scans
// the table. Files of an older layout may lack the last two columns, so writers check for them
// first.
TableDef SessionInfo() {
  return {"SessionInfo",
          {AutoInc("IDX"), Code(), Str("EventName", 80), Str("EventShortName", 20), Str("RunName", 80),
           Str("Series", 50), Str("RunType", 1), Int("RunNr"), Large("StartDate"), Large("StartTime"),
           Date("StartDateTime"), Int("QLaps"), Int("PitLaps"), Str("TrackName", 80), Str("Venue", 20),
           Flt("TrackLength"), Int("Sections"),
           // Our own: the race's length in laps and the session's in seconds, as the heartbeats gave
           // them, for a restore.
           Int("TotalLaps"), Flt("SessionLength")},
          {},
          "Primary"};
}

TableDef SectionInfo() {
  return {
      "SectionInfo",
      {AutoInc("IDX"), Code(), Int("ID"), Whole("Name", 4), Int("Length"), Str("Start", 6), Str("End", 6)},
      {{"ID", {"ID"}}},
      "Primary"};
}

// In the Number index Lap comes before Section, so it serves a car, a car's lap, or all three; a
// search by car and section without the lap can narrow only by the car.
TableDef SectionLog() {
  return {"SectionLog",
          {AutoInc("IDX"), Code(), Str("Number", 4), Str("Driver", 50), Int("TransponderID"),
           Str("Section", 5), Int("ElapsedTime"), Large("TOD"), Int("SectionTime"), Int("Lap"),
           Str("TrackStatus", 1), Str("Status", 10), Int("GapOnTrack"), Str("PriorCar", 4),
           Str("LapStatus", 1), Str("TireType", 3), Bool("OT_Status")},
          // "Number" also finds one car's section of one lap: one index in place of two, since
          // every index costs the feed's writes.
          // The section times' rows are the feed's most frequent writes, and three of their
          // indexes serve no look-up while it writes: built when the file is closed.
          {{"Number", {"Number", "Lap", "Section"}},
           {.Name = "LastSection", .Columns = {"ElapsedTime DESC"}, .Deferred = true},
           {.Name = "FastSection", .Columns = {"SectionTime"}, .Deferred = true},
           {.Name = "Lap", .Columns = {"Lap"}, .Deferred = true},
           {"Section", {"Section"}}},
          "Primary"};
}

// LastLine needs no SQL index: one column sorted descending is the ElapsedTime index walked
// backwards. In TimeLine the line comes first, so that its crossings lie together, sorted by time,
// and a time window is one stretch of the index.
TableDef LineCrossingLog() {
  return {"LineCrossingLog",
          {AutoInc("IDX"),        Code(),
           Str("Number", 4),      Int("TransponderID"),
           Str("TimeLine", 6),    Str("Source", 1),
           Int("ElapsedTime"),    Large("TOD"),
           Str("TrackStatus", 1), Str("CrossingStatus", 1),
           Str("Driver", 50),     Int("Lap"),
           Int("LeaderLap"),      Int("GapOnTrack"),
           Str("PriorCar", 4),    Date("TimeStamp"),
           Int("TimeToLine"),     Int("OT_Event"),
           Int("OT_Remain"),      Int("QTimeToLine")},
          {{"Number", {"Number"}},
           {"LastLine", {"ElapsedTime DESC"}, "ElapsedTime"},
           {"ElapsedTime", {"ElapsedTime"}},
           // "TimeLine" also finds the crossings of one line in a time window (pass counting).
           {"TimeLine", {"TimeLine", "ElapsedTime"}}},
          "Primary"};
}

TableDef Stints() {
  return {"Stints",
          {AutoInc("IDX"), Code(), Str("Number", 4), Str("Class", 20), Int("TransponderID"),
           Str("DriverName", 50), Int("StartTime"), Int("EndTime"), Int("StartLap"), Int("EndLap"),
           Str("Status", 10), Date("StartTOD"), Date("EndTOD"), Int("StartRank"), Int("EndRank")},
          {{"Number", {"Number"}, "Car"}, {"Car", {"Number", "StartTime", "EndTime"}}},
          "Primary"};
}

// TrackStatus is 10 characters wide here but 1 in Session and the three log tables, and
// ElapsedTime is a float rather than an integer.
TableDef FlagTimes() {
  return {"FlagTimes",
          {AutoInc("IDX"), Code(), Str("TrackStatus", 10), Date("TOD"), Flt("ElapsedTime"), Str("Leader", 4),
           Int("LeaderLap"), Int("GreenTime"), Int("GreenLaps"), Int("YellowTime"), Int("YellowLaps"),
           Int("RedTime"), Int("NumYellows"), Int("LeadChanges"), Flt("AverageSpeed"), Flt("Duration"),
           Str("Comment", 80)},
          {{"Flag", {"TrackStatus"}}, {"TOD", {"TOD"}}},
          "TOD"};
}

// Rows carry no session code. Names and types differ from the weather columns of Session:
// AmbientTemp for AmbTemp, an integer WindSpeed, and a WindDirection of 3 characters instead of
// 10.
TableDef Weather() {
  return {"Weather",
          {AutoInc("IDX"), Str("TrackStatus", 10), Date("TOD"), Int("ElapsedTime"), Flt("TrackTemp"),
           Flt("AmbientTemp"), Flt("Pressure"), Flt("Humidity"), Flt("DewPoint"), Flt("HeatIndex"),
           Int("WindSpeed"), Str("WindDirection", 3)},
          {{"TOD", {"TOD"}}},
          "TOD"};
}

}  // namespace

// Built on the first call, once even when threads race for it, as C++ guarantees for local
// statics. Weather is left out since it belongs to another database.
const QList<TableDef>& SessionTableDefs() {
  static const QList<TableDef> tables{Competitors(),     Session(),     SessionLog(),
                                      SessionInfo(),     SectionInfo(), SectionLog(),
                                      LineCrossingLog(), Stints(),      FlagTimes()};
  return tables;
}

const TableDef& WeatherTableDef() {
  static const TableDef table = Weather();
  return table;
}

const TableDef* FindTableDef(const QString& name) {
  for (const TableDef& table : SessionTableDefs())
    if (table.Name == name) return &table;
  return name == WeatherTableDef().Name ? &WeatherTableDef() : nullptr;
}

QString SqlColumnType(const ColumnDef& column) {
  switch (column.Kind) {
    case ColumnKind::kAutoInc:
      // SQLite makes a column the row id only for exactly this type; BIGINT PRIMARY KEY would be
      // an ordinary column that is not filled on insert.
      return QStringLiteral("INTEGER PRIMARY KEY");
    case ColumnKind::kString:
      return QStringLiteral("VARCHAR(%1)").arg(column.Size);
    case ColumnKind::kInteger:
      return QStringLiteral("INTEGER");
    case ColumnKind::kLargeint:
      return QStringLiteral("BIGINT");
    case ColumnKind::kFloat:
      return QStringLiteral("FLOAT");
    case ColumnKind::kDateTime:
      return QStringLiteral("DATETIME");
    case ColumnKind::kBoolean:
      return QStringLiteral("BOOLEAN");
  }
  return {};
}

// Changing this form would orphan the indexes of existing files: DROP INDEX IF EXISTS would pass
// over the old names, and new ones would be built beside them.
QString SqlIndexName(const QString& table, const QString& index) { return table + u'_' + index; }

QString SqlIndexServing(const TableDef& table, const QString& index) {
  for (const IndexDef& def : table.Indexes) {
    // ServedBy is followed one step only, so it must name an index that has an SQL index itself:
    // Session's Laps gives Session_RRank. A deferred index's name is returned even while the index
    // is dropped. Primary is in no index list and gives an empty string.
    if (def.Name == index) return SqlIndexName(table.Name, def.ServedBy.isEmpty() ? def.Name : def.ServedBy);
  }
  return {};
}

namespace {

QString CreateIndexStatement(const TableDef& table, const IndexDef& index, const char* create) {
  QStringList parts;
  for (const QString& column : index.Columns) {
    const bool descending = column.endsWith(QStringLiteral(" DESC"));
    // The suffix with its space is 5 characters: "ElapsedTime DESC" becomes "ElapsedTime", and
    // DESC is added again after quoting. Quoted together they would name a column that does not
    // exist.
    const QString name = descending ? column.chopped(5) : column;
    parts.append(Database::QuoteIdentifier(name) + (descending ? QStringLiteral(" DESC") : QString()));
  }
  // For Session's RRank this gives CREATE INDEX Session_RRank ON Session (Laps, ElapsedTime DESC),
  // with the names quoted. One arg() call fills all markers in a single pass, so a percent sign in
  // a name is not taken for a marker.
  return QStringLiteral("%1 %2 ON %3 (%4)")
      .arg(QLatin1String(create), Database::QuoteIdentifier(SqlIndexName(table.Name, index.Name)),
           Database::QuoteIdentifier(table.Name), parts.join(QStringLiteral(", ")));
}

}  // namespace

QStringList CreateTableStatements(const TableDef& table) {
  QStringList columns;
  for (const ColumnDef& column : table.Columns)
    columns.append(Database::QuoteIdentifier(column.Name) + u' ' + SqlColumnType(column));
  QStringList statements{QStringLiteral("CREATE TABLE %1 (%2)")
                             .arg(Database::QuoteIdentifier(table.Name), columns.join(QStringLiteral(", ")))};
  for (const IndexDef& index : table.Indexes) {
    // Skips served indexes, which have no SQL index, and deferred ones. LineCrossingLog thus
    // yields four statements: the table, then Number, ElapsedTime and TimeLine. The table's
    // statement must stay first.
    if (index.ServedBy.isEmpty() && !index.Deferred)
      statements.append(CreateIndexStatement(table, index, "CREATE INDEX"));
  }
  return statements;
}

QStringList CreateDeferredIndexStatements(const TableDef& table) {
  QStringList statements;
  for (const IndexDef& index : table.Indexes) {
    // IF NOT EXISTS lets these run on a file that already holds some of them. With the present
    // layout just SectionLog gives statements; for the other tables the list is empty.
    if (index.Deferred) statements.append(CreateIndexStatement(table, index, "CREATE INDEX IF NOT EXISTS"));
  }
  return statements;
}

QStringList DropDeferredIndexStatements(const TableDef& table) {
  QStringList statements;
  for (const IndexDef& index : table.Indexes) {
    // The same test as in CreateDeferredIndexStatements; were it wider, an index would be dropped
    // that those statements do not bring back. IF EXISTS covers a file whose deferred indexes were
    // not made.
    if (index.Deferred)
      statements.append(QStringLiteral("DROP INDEX IF EXISTS ") +
                        Database::QuoteIdentifier(SqlIndexName(table.Name, index.Name)));
  }
  return statements;
}

}  // namespace tarvik
