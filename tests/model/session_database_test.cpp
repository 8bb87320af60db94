#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTextStream>
#include <future>
#include <optional>

#include "common/program_log.h"
#include "model/model_hooks.h"
#include "model/session_row_writers.h"
#include "model/session_schema.h"
#include "session_db_fixture.h"

namespace tarvik {
namespace {

struct ExpectedTable {
  QString name;
  QList<QPair<QString, QString>> columns;  // name, kind as the layout writes it ("String(4)")
  QList<QPair<QString, QString>> indexes;  // name, columns ("Laps,ElapsedTime DESC")
};

QList<ExpectedTable> ReadExpectedTables() {
  QFile file(TARVIK_TEST_DATA "/model/session_tables.txt");
  EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
  QList<ExpectedTable> tables;
  QTextStream in(&file);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (line.startsWith('#') || line.isEmpty()) continue;
    const QString first = line.section(' ', 0, 0);
    const QString rest = line.section(' ', 1);
    if (first == "table") {
      tables.append({rest, {}, {}});
    } else if (first == "index") {
      tables.last().indexes.append({rest.section(' ', 0, 0), rest.section(' ', 1)});
    } else {
      tables.last().columns.append({first, rest});
    }
  }
  return tables;
}

// The SQL type each kind of the layout is stored as.
QString SqlTypeOf(const QString& kind) {
  if (kind == "AutoInc") return "INTEGER";  // INTEGER PRIMARY KEY: the row id
  if (kind.startsWith("String(")) return "VARCHAR(" + kind.mid(7);
  if (kind == "Integer") return "INTEGER";
  if (kind == "Largeint") return "BIGINT";
  if (kind == "Float") return "FLOAT";
  if (kind == "DateTime") return "DATETIME";
  if (kind == "Boolean") return "BOOLEAN";
  return "?" + kind;
}

QStringList IndexColumns(Database& db, const QString& index) {
  Statement s = db.Prepare("SELECT name, desc FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno");
  s.BindText(1, index);
  QStringList columns;
  while (s.Step()) columns.append(s.ColumnText(0) + (s.ColumnInt64(1) ? " DESC" : ""));
  return columns;
}

// The index columns walked the other way.
QStringList Reversed(const QStringList& columns) {
  QStringList reversed;
  for (const QString& column : columns)
    reversed.append(column.endsWith(" DESC") ? column.chopped(5) : column + " DESC");
  return reversed;
}

bool IsDeferred(const TableDef& table, const QString& index) {
  for (const IndexDef& def : table.Indexes)
    if (def.Name == index) return def.Deferred;
  return false;
}

// closed: the file as its session's closing left it, with the indexes deferred while the feed writes.
void CheckTable(Database& db, const ExpectedTable& table, bool closed) {
  SCOPED_TRACE(table.name.toStdString());
  ASSERT_TRUE(db.HasTable(table.name));
  Statement info = db.Prepare("SELECT name, type, pk, \"notnull\" FROM pragma_table_info(?1) ORDER BY cid");
  info.BindText(1, table.name);
  int i = 0;
  while (info.Step()) {
    ASSERT_LT(i, table.columns.size());
    EXPECT_EQ(info.ColumnText(0), table.columns[i].first);
    EXPECT_EQ(info.ColumnText(1), SqlTypeOf(table.columns[i].second)) << table.columns[i].first.toStdString();
    EXPECT_EQ(info.ColumnInt64(2), table.columns[i].second == "AutoInc" ? 1 : 0);
    EXPECT_EQ(info.ColumnInt64(3), 0);
    ++i;
  }
  EXPECT_EQ(i, table.columns.size());
  const QStringList indexes = db.IndexNames(table.name);
  const TableDef* def = FindTableDef(table.name);
  ASSERT_NE(def, nullptr);
  for (const auto& [name, columns] : table.indexes) {
    // An index may be answered by another one of the table, walked either way.
    const QString sqlName = SqlIndexServing(*def, name);
    if (!closed && IsDeferred(*def, name)) {
      EXPECT_FALSE(indexes.contains(sqlName)) << name.toStdString();
      continue;
    }
    ASSERT_TRUE(indexes.contains(sqlName)) << name.toStdString();
    // An index may carry further columns for the hot look-ups; the listed ones lead.
    const QStringList served = IndexColumns(db, sqlName);
    EXPECT_TRUE(served.join(',').startsWith(columns) || Reversed(served).join(',').startsWith(columns))
        << name.toStdString() << " in " << sqlName.toStdString();
    EXPECT_EQ(
        db.QueryValue("SELECT \"unique\" FROM pragma_index_list(?1) WHERE name = ?2", {table.name, sqlName})
            .toInt(),
        0);
  }
}

// A value of the column's kind that reads back exactly, different per column.
QVariant SampleValue(const ColumnDef& column, int salt) {
  switch (column.Kind) {
    case ColumnKind::kString:
      return QString("ABCDEFGHIJ").left(std::min(column.Size, 3 + salt % 3));
    case ColumnKind::kLargeint:
      return qint64(864000000) * 10 + salt;
    case ColumnKind::kFloat:
    case ColumnKind::kDateTime:
      return 45000.25 + salt;
    case ColumnKind::kBoolean:
      return qint64(1);
    default:
      return qint64(1000 + salt);
  }
}

void WriteSampleRow(Database& db, const TableDef& table) {
  QStringList columns;
  QVariantList values;
  for (int i = 1; i < table.Columns.size(); ++i) {
    columns.append(table.Columns[i].Name);
    values.append(SampleValue(table.Columns[i], i));
  }
  InsertRow(db, table.Name, columns, values);
}

void ExpectSampleRow(Database& db, const TableDef& table) {
  SCOPED_TRACE(table.Name.toStdString());
  Statement s = db.Prepare("SELECT * FROM " + Database::QuoteIdentifier(table.Name));
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(s.ColumnInt64(0), 1);  // the first row's IDX
  for (int i = 1; i < table.Columns.size(); ++i) {
    const QVariant expected = SampleValue(table.Columns[i], i);
    if (expected.typeId() == QMetaType::Double)
      EXPECT_DOUBLE_EQ(s.ColumnDouble(i), expected.toDouble()) << table.Columns[i].Name.toStdString();
    else
      EXPECT_EQ(s.Column(i).toString(), expected.toString()) << table.Columns[i].Name.toStdString();
  }
  EXPECT_FALSE(s.Step());
}

class SessionDatabaseTest : public SessionDbTest {};

TEST_F(SessionDatabaseTest, NewFileHasEveryTableColumnAndIndexAndKeepsRowsAcrossReopening) {
  const QList<ExpectedTable> expected = ReadExpectedTables();
  ASSERT_EQ(expected.size(), 10);
  EXPECT_EQ(SessionDatabaseFileName(), Folder() + "db/session.abs");
  EXPECT_TRUE(QFileInfo::exists(Folder() + "db/tarvik_Weather.abs"));
  for (const ExpectedTable& table : expected)
    CheckTable(table.name == "Weather" ? WeatherDatabase : SessionDatabase, table, false);
  EXPECT_EQ(SessionDatabase.TableNames().size(), 9);

  for (const TableDef& table : SessionTableDefs()) WriteSampleRow(SessionDatabase, table);
  WriteSampleRow(WeatherDatabase, WeatherTableDef());

  // Closed, the file holds every index of the layout; opened for the feed again, it drops the deferred
  // ones and keeps every row.
  CloseSessionDatabase();
  {
    Database closed;
    closed.Open(Folder() + "db/session.abs", Database::OpenMode::kReadOnly);
    for (const ExpectedTable& table : expected)
      if (table.name != "Weather") CheckTable(closed, table, true);
    EXPECT_EQ(closed.QueryValue("PRAGMA integrity_check").toString(), "ok");
  }
  OpenSessionDatabase(Folder() + "db/session.abs", false);
  for (const ExpectedTable& table : expected)
    if (table.name != "Weather") CheckTable(SessionDatabase, table, false);
  for (const TableDef& table : SessionTableDefs()) ExpectSampleRow(SessionDatabase, table);
  ExpectSampleRow(WeatherDatabase, WeatherTableDef());
  EXPECT_TRUE(SessionLogTable.IsOpen());
  EXPECT_FALSE(SessionLogTable.Eof());  // on its first row

  OpenSessionDatabase("session.abs", true);
  for (const TableDef& table : SessionTableDefs())
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + Database::QuoteIdentifier(table.Name)), 0)
        << table.Name.toStdString();
  EXPECT_EQ(WeatherDatabase.QueryValue("SELECT COUNT(*) FROM Weather").toInt(), 1);
}

// A file made while "LastLine", Session "Laps" and Stints "Number" had SQL indexes of their own keeps
// them: it opens, takes new rows into every index and reads the latest crossing as a new file does.
TEST_F(SessionDatabaseTest, FileWithIndexesNowServedByOthersOpensAndReads) {
  SessionDatabase.ExecuteScript(
      "CREATE INDEX LineCrossingLog_LastLine ON LineCrossingLog (ElapsedTime DESC);"
      "CREATE INDEX Session_Laps ON Session (Laps);"
      "CREATE INDEX Stints_Number ON Stints (Number);");
  LineCrossingLogRow row;
  row.SessionCode = "R1";
  row.Number = "7";
  row.TimeLine = "SF";
  row.ElapsedTime = 90000;
  AppendLineCrossingLogRow(SessionDatabase, row);

  OpenSessionDatabase(Folder() + "db/session.abs", false);
  EXPECT_TRUE(SessionDatabase.IndexNames("LineCrossingLog").contains("LineCrossingLog_LastLine"));
  row.Number = "12";
  row.ElapsedTime = 91000;
  AppendLineCrossingLogRow(SessionDatabase, row);
  EXPECT_EQ(
      SessionDatabase.QueryValue("SELECT Number FROM LineCrossingLog ORDER BY ElapsedTime DESC LIMIT 1"),
      "12");
  EXPECT_EQ(SessionDatabase.QueryValue("PRAGMA integrity_check").toString(), "ok");
}

TEST_F(SessionDatabaseTest, TextsAreCutToTheirColumnWidth) {
  InsertRow(SessionDatabase, "SectionLog", {"Number", "Section", "Driver"}, {"12345", "S1234567", "Ann"});
  Statement s = SessionDatabase.Prepare("SELECT Number, Section, Driver FROM SectionLog");
  ASSERT_TRUE(s.Step());
  EXPECT_EQ(s.ColumnText(0), "1234");
  EXPECT_EQ(s.ColumnText(1), "S1234");
  EXPECT_EQ(s.ColumnText(2), "Ann");
}

// The rows handed to the writing thread hold short ASCII texts themselves and any other as it came: the
// file stores each as the text it is, cut to its column's width, an empty text as empty and a null
// Source as NULL.
TEST_F(SessionDatabaseTest, HandedOverRowsStoreEveryFormOfText) {
  const QString longDriver =
      QStringLiteral("Alexandra Konstantinopoulou-Vandersteen");  // past the row's room
  const struct {
    QString number, driver, source;
    const char* storedNumber;
    QString storedDriver;
  } cases[] = {
      {"7", "Ann Lee", "A", "7", "Ann Lee"},
      {"12345", longDriver, "", "1234", longDriver},
      {QStringLiteral("\u00c412345"),
       QStringLiteral("J\u00fcrgen M\u00fcller"),
       {},
       "\xc3\x84"
       "123",
       QStringLiteral("J\u00fcrgen M\u00fcller")},
  };
  for (const auto& c : cases) {
    LineCrossingLogRow crossing;
    crossing.Number = c.number;
    crossing.Driver = c.driver;
    crossing.Source = c.source;
    crossing.TimeLine = "SF";
    AppendLineCrossingLogRow(SessionDatabase, crossing);
    SectionLogRow section;
    section.Number = c.number;
    section.Driver = c.driver;
    section.Section = "S1";
    AppendSectionLogRow(SessionDatabase, section);
  }
  for (const char* table : {"LineCrossingLog", "SectionLog"}) {
    Statement s =
        SessionDatabase.Prepare(QStringLiteral("SELECT Number, Driver FROM %1 ORDER BY rowid").arg(table));
    for (const auto& c : cases) {
      ASSERT_TRUE(s.Step()) << table;
      EXPECT_EQ(s.ColumnText(0), QString::fromUtf8(c.storedNumber)) << table;
      EXPECT_EQ(s.ColumnText(1), c.storedDriver) << table;
    }
  }
  Statement sources =
      SessionDatabase.Prepare("SELECT Source IS NULL, Source FROM LineCrossingLog ORDER BY rowid");
  for (const auto& c : cases) {
    ASSERT_TRUE(sources.Step());
    EXPECT_EQ(sources.ColumnInt64(0) != 0, c.source.isNull());
    EXPECT_EQ(sources.ColumnText(1), c.source);
  }
}

// Section times are matched by their key texts as the file stores them, whichever form a row holds them in.
TEST(RowTextTest, TextsMatchByWhatTheirColumnKeeps) {
  const QString longName = QStringLiteral("Sector one of the long back straight");
  const struct {
    QString a, b;
    int width;
    bool same;
  } cases[] = {
      {"12", "12", 4, true},
      {"12345", "12349", 4, true},
      {"12345", "12349", 0, false},
      {longName, longName + "x", 36, true},
      {longName, "Sector", 5, true},
      {longName, "Sector", 7, false},
      {QStringLiteral("\u00c41"), QStringLiteral("\u00c41"), 0, true},
      {QStringLiteral("\u00c41"), "A1", 0, false},
      {"", QString(), 0, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RowText::SameLeft(c.a, c.b, c.width), c.same)
        << c.a.toStdString() << " / " << c.b.toStdString();
  EXPECT_TRUE(RowText().isNull());
  EXPECT_FALSE(RowText(QStringLiteral("")).isNull());
  EXPECT_EQ(RowText(longName).ToString(), longName);
  EXPECT_EQ(RowText(QStringLiteral("\u00c41")).ToString(), QStringLiteral("\u00c41"));
}

TEST_F(SessionDatabaseTest, ClosingInsideADrainKeepsEveryEarlierDrain) {
  LineCrossingLogRow row;
  row.SessionCode = "R1";
  row.TimeLine = "SF";
  for (int drain = 0; drain < 3; ++drain) {
    SessionDatabase.Begin();
    for (int i = 0; i < 50; ++i) {
      row.Number = QString::number(i % 33);
      row.ElapsedTime = drain * 1000 + i;
      AppendLineCrossingLogRow(SessionDatabase, row);
    }
    SessionDatabase.Commit();
  }
  SessionDatabase.Begin();
  row.ElapsedTime = 999999;
  AppendLineCrossingLogRow(SessionDatabase, row);
  const QString file = SessionDatabaseFileName();
  CloseSessionDatabase();                          // the program stops in the middle of a drain
  EXPECT_FALSE(QFileInfo::exists(file + "-wal"));  // the log is folded into the file

  OpenSessionDatabase("session.abs", false);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM LineCrossingLog"), 150);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM LineCrossingLog WHERE ElapsedTime = 999999"), 0);
  EXPECT_EQ(SessionDatabase.TransactionDepth(), 0);
}

TEST_F(SessionDatabaseTest, FilesThatCannotBeUsedGiveWayToOthers) {
  const QString pid = QString::number(QCoreApplication::applicationPid());
  // A damaged session file: the process-id file beside it, and the user is told which and why.
  QFile damaged(Folder() + "db/damaged.abs");
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write(QByteArray(4096, 'x'));
  damaged.close();
  QStringList announced;
  TheProgramLogHooks.Announce = [&](const QString& text) { announced.append(text); };
  OpenSessionDatabase("damaged.abs", true);
  TheProgramLogHooks = {};
  EXPECT_EQ(SessionDatabaseFileName(), Folder() + "db/damaged_" + pid + ".abs");
  EXPECT_TRUE(SessionDatabase.HasTable("Stints"));
  ASSERT_EQ(announced.size(), 1);
  EXPECT_TRUE(announced[0].startsWith(Folder() +
                                      "db/damaged.abs cannot be opened (it is damaged, or another "
                                      "copy of the program uses it): it is left as it is, and the "
                                      "rows go to " +
                                      Folder() + "db/damaged_" + pid + ".abs"))
      << announced[0].toStdString();

  // A session folder that cannot be made: the fallback in the data folder, which DatabasePath follows.
  QFile blocker(Folder() + "blocked");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  OpenSessionDatabase(Folder() + "blocked/run.abs", true);
  EXPECT_EQ(SessionDatabaseFileName(), Folder() + "Databases/run.abs");
  EXPECT_EQ(DatabasePath, Folder() + "Databases/");
}

TEST_F(SessionDatabaseTest, WeatherFileInUseByAnotherInstanceGivesAProcessIdFile) {
  CloseSessionDatabase();
  // Another instance holds the weather file.
  const QString weather = Folder() + "db/tarvik_Weather.abs";
  QFile lockFile(weather + ".lock");
  ASSERT_TRUE(lockFile.open(QIODevice::WriteOnly));
  lockFile.write("1\ntarvik\nother-host\n");  // a live lock of another machine is never stale
  lockFile.close();
  OpenSessionDatabase("other.abs", true);
  const QString pid = QString::number(QCoreApplication::applicationPid());
  EXPECT_TRUE(QFileInfo::exists(Folder() + "db/tarvik_Weather_" + pid + ".abs"));
  EXPECT_TRUE(WeatherTable.IsOpen());
}

TEST_F(SessionDatabaseTest, InMemoryTablesStartEmptyOnEveryCall) {
  InsertRow(SessionDatabase, "Session", {"Number"}, {"7"});
  QFile ini(Folder() + "tarvik.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[Database]\nInMemory=1\n");
  ini.close();
  OpenSessionDatabase("session.abs", false);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Session"), 0);
  InsertRow(SessionDatabase, "Session", {"Number"}, {"8"});
  OpenSessionDatabase("session.abs", false);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Session"), 0);
}

TEST_F(SessionDatabaseTest, UpsertUpdatesTheFirstMatchingRowOrInserts) {
  const QStringList keys{"SessionCode", "Number"};
  EXPECT_TRUE(UpsertRow(SessionDatabase, "Session", keys, {"R1", "7"}, {"Laps"}, {3}));
  EXPECT_FALSE(UpsertRow(SessionDatabase, "Session", keys, {"R1", "7"}, {"Laps"}, {4}));
  EXPECT_TRUE(UpsertRow(SessionDatabase, "Session", keys, {"R2", "7"}, {"Laps"}, {9}));
  // Keys compare exactly: a car "7a" is not "7A", and text from the feed stays a value.
  EXPECT_TRUE(UpsertRow(SessionDatabase, "Session", keys, {"R1", "7'--"}, {"Laps"}, {1}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM Session"), 3);
  EXPECT_EQ(Count("SELECT Laps FROM Session WHERE SessionCode = 'R1' AND Number = '7'"), 4);
  EXPECT_EQ(Count("SELECT Laps FROM Session WHERE SessionCode = 'R2'"), 9);
}

// A section time sent again rewrites the first row of the car's section, lap and time; texts in the
// key are cut to their width as the stored ones were.
TEST_F(SessionDatabaseTest, SectionLogUpsertRewritesTheFirstRowOfTheSameSectionTime) {
  SectionLogRow row;
  row.SessionCode = "R1";
  row.Number = "12345";
  row.TransponderID = 77;
  row.Section = "S1";
  row.Lap = 4;
  row.SectionTime = 31000;
  row.Status = "Active";
  EXPECT_TRUE(UpsertSectionLogRow(SessionDatabase, row));
  AppendSectionLogRow(SessionDatabase, row);  // a second row of the same key, left alone
  row.Status = "Pit";
  row.ElapsedTime = 900;
  EXPECT_FALSE(UpsertSectionLogRow(SessionDatabase, row));
  row.Status = "Out";  // the same elapsed time, the rest rewritten
  EXPECT_FALSE(UpsertSectionLogRow(SessionDatabase, row));
  row.SectionTime = 31001;
  EXPECT_TRUE(UpsertSectionLogRow(SessionDatabase, row));
  row.ElapsedTime = 950;
  EXPECT_FALSE(UpsertSectionLogRow(SessionDatabase, row));

  Statement s =
      SessionDatabase.Prepare("SELECT Number, Status, ElapsedTime, SectionTime FROM SectionLog ORDER BY IDX");
  const QStringList expected{"1234 Out 900 31000", "1234 Active  31000", "1234 Out 950 31001"};
  for (const QString& line : expected) {
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(QStringList({s.ColumnText(0), s.ColumnText(1), s.ColumnText(2), s.ColumnText(3)}).join(' '),
              line);
  }
  EXPECT_FALSE(s.Step());
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// With no database folder set, plain file names land in the data folder, never the current folder.
TEST_F(SessionDatabaseTest, PlainNamesWithoutADatabaseFolderGoToTheDataFolder) {
  DatabasePath.clear();
  OpenSessionDatabase("plain.abs", true);
  ASSERT_TRUE(SessionDatabase.IsOpen());
  EXPECT_EQ(SessionDatabaseFileName(), Folder() + "plain.abs");
  EXPECT_TRUE(QFileInfo::exists(Folder() + "tarvik_Weather.abs"));
  EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("plain.abs")));
}

}  // namespace
}  // namespace tarvik

namespace tarvik {
namespace {

// The feed's SectionLog rows, appended and rewritten on the session database's writing thread: a
// crossing's row is kept back there, and the rewrite of its section time goes into it before it is
// written, so the rows must end up as if each write had run at once.
class KeptBackSectionLogTest : public SessionDbTest {
 protected:
  static SectionLogRow Row(const char* number, const char* status, std::optional<int64_t> elapsed = {},
                           const char* section = "S1") {
    SectionLogRow row;
    row.SessionCode = "R1";
    row.Number = number;
    row.TransponderID = 77;
    row.Section = section;
    row.Lap = 4;
    row.SectionTime = 31000;
    row.Status = status;
    row.ElapsedTime = elapsed;
    return row;
  }

  // A lap's crossings (`append`) and section messages (`upsert`) as they follow each other.
  template <typename Append, typename Upsert>
  static void LapWrites(Append append, Upsert upsert) {
    append(Row("12", "Active", 880));
    upsert(Row("12", "Pit", 900));  // the crossing's row, rewritten
    append(Row("12", "Second"));    // the same section time sent again: it takes the row it had
    upsert(Row("12", "Out", 900));  // rewrites it once more
    append(Row("7", "Active"));
    upsert(Row("9", "Alone"));  // no row of its section time: appended after car 7's
    upsert(Row("7", "Late", 950));
    // A line that closes two sections: both rows are kept, then each is rewritten.
    append(Row("8", "Active", 300, "S8"));
    append(Row("8", "Active", 300, "TSF"));
    upsert(Row("8", "Pit", 310, "S8"));
    upsert(Row("8", "Pit", 310, "TSF"));
    // Two rows of one section time kept together: the second is written over the first.
    append(Row("4", "Active", 400, "S2"));
    append(Row("4", "Again", 400, "S2"));
    upsert(Row("4", "Last", 410, "S2"));
    // More crossings than the rows kept back at once: the first is written before its rewrite comes.
    static const char* const many[] = {"20", "21", "22", "23", "24", "25", "26", "27", "28", "29",
                                       "30", "31", "32", "33", "34", "35", "36", "37", "38", "39"};
    for (const char* number : many) append(Row(number, "Active", 500, "S3"));
    upsert(Row("20", "Pit", 510, "S3"));
    append(Row("5", "Active", 100));
    upsert(Row("5", "Pit", 120));  // still kept back when the writes end
  }

  static QStringList Rows(Database& db) {
    QStringList rows;
    Statement s = db.Prepare("SELECT Number, Status, ElapsedTime FROM SectionLog ORDER BY IDX");
    while (s.Step()) rows.append(s.ColumnText(0) + ' ' + s.ColumnText(1) + ' ' + s.ColumnText(2));
    return rows;
  }
};

TEST_F(KeptBackSectionLogTest, RowsKeptBackEndAsIfEachWriteHadRunAtOnce) {
  Database plain;  // no writing thread: every write runs at once
  plain.Open(Folder() + "plain.abs");
  for (const QString& statement : CreateTableStatements(*FindTableDef("SectionLog")))
    plain.Execute(statement);
  LapWrites([&plain](const SectionLogRow& row) { UpsertSectionLogRowKeptBack(plain, row, {}); },
            [&plain](const SectionLogRow& row) { UpsertSectionLogRow(plain, row); });

  // The same writes queued up behind the session database's writing thread, run there in one go.
  std::promise<void> released;
  SessionDatabase.Defer([held = released.get_future().share()] { held.wait(); });
  LapWrites(
      [](SectionLogRow row) {
        SessionDatabase.Defer([row = std::move(row)]() mutable {
          UpsertSectionLogRowKeptBack(SessionDatabase, std::move(row), {});
        });
      },
      [](const SectionLogRow& row) {
        SessionDatabase.Defer([row] { UpsertSectionLogRow(SessionDatabase, row); });
      });
  released.set_value();

  QStringList expected{"12 Out 900", "7 Late 950", "9 Alone ",  "8 Pit 310",
                       "8 Pit 310",  "4 Last 410", "20 Pit 510"};
  for (int number = 21; number < 40; ++number) expected.append(QString::number(number) + " Active 500");
  expected.append("5 Pit 120");
  EXPECT_EQ(Rows(plain), expected);
  EXPECT_EQ(Rows(SessionDatabase), expected);
}

TEST_F(KeptBackSectionLogTest, AKeptRowThatCannotBeWrittenRunsItsFollowUp) {
  bool followedUp = false;
  // The writer is held until both writes wait behind it, so that it cannot go idle (and write the kept
  // row) between them.
  std::promise<void> released;
  SessionDatabase.Defer([held = released.get_future().share()] { held.wait(); });
  SessionDatabase.Defer([&followedUp] {
    UpsertSectionLogRowKeptBack(SessionDatabase, Row("12", "Active"), [&followedUp] { followedUp = true; });
  });
  SessionDatabase.Defer([] { SessionDatabase.Execute("DROP TABLE SectionLog"); });
  released.set_value();
  SessionDatabase.Settle();  // the writer writes what it kept back once it has run every write
  EXPECT_FALSE(followedUp);
  SessionDatabase.Begin();  // a failed write's follow-up runs on this thread at the next transaction
  EXPECT_TRUE(followedUp);
  SessionDatabase.Commit();
}

}  // namespace
}  // namespace tarvik
