#include "platform/database.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include "platform/date_time.h"

namespace tarvik {
namespace {

int StatementsOf(const Database& db) {
  int count = 0;
  for (sqlite3_stmt* s = sqlite3_next_stmt(db.Handle(), nullptr); s != nullptr;
       s = sqlite3_next_stmt(db.Handle(), s))
    ++count;
  return count;
}

// Inserts three laps of car 5, each through a statement `prepare` hands out: the same statement each
// time, not a newly compiled one.
template <typename Prepare>
void InsertThreeLapsThroughOneStatement(const Database& db, Prepare prepare) {
  int compiled = -1;
  for (int lap = 1; lap <= 3; ++lap) {
    Statement insert = prepare();
    insert.BindText(1, u"5");
    insert.BindInt64(2, lap);
    insert.Execute();
    if (compiled < 0) compiled = StatementsOf(db);
    EXPECT_EQ(StatementsOf(db), compiled);
  }
}

class DatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    db_.Open(Path("session.abs"));
    db_.ExecuteScript(
        "CREATE TABLE Session (IDX INTEGER PRIMARY KEY AUTOINCREMENT, SessionCode TEXT, Number TEXT, "
        "TransponderID INTEGER, Laps INTEGER, LapTime INTEGER, TimeStamp REAL, Speed REAL);"
        "CREATE INDEX Session_Number ON Session (Number);");
  }

  QString Path(const QString& name) const { return dir_.filePath(name); }

  void AddSessionRow(const QString& code, const QString& number, int transponder, int laps) {
    db_.Execute("INSERT INTO Session (SessionCode, Number, TransponderID, Laps) VALUES (?, ?, ?, ?)",
                {code, number, transponder, laps});
  }

  int64_t Count(const QString& table = "Session") {
    return db_.QueryValue("SELECT COUNT(*) FROM " + Database::QuoteIdentifier(table)).toLongLong();
  }

  QTemporaryDir dir_;
  Database db_;
};

TEST_F(DatabaseTest, CreatesFileInWalModeAndFindsRowsAfterReopen) {
  EXPECT_TRUE(QFile::exists(Path("session.abs")));
  EXPECT_EQ(db_.QueryValue("PRAGMA journal_mode").toString(), "wal");
  EXPECT_EQ(db_.QueryValue("PRAGMA synchronous").toInt(), 1);  // NORMAL
  AddSessionRow("R1", "7", 1007, 12);
  const int64_t id = db_.LastInsertRowId();
  EXPECT_EQ(id, 1);
  db_.Close();
  EXPECT_FALSE(db_.IsOpen());

  db_.Open(Path("session.abs"), Database::OpenMode::kOpenExisting);
  Query query(db_);
  query.SetSql("SELECT IDX, Number, Laps FROM Session WHERE Number = :Number");
  query.Bind(":Number", "7");
  query.Open();
  ASSERT_FALSE(query.Eof());
  EXPECT_EQ(query.Field("idx").toLongLong(), id);
  EXPECT_EQ(query.Field(2).toInt(), 12);
  EXPECT_EQ(query.Row().ColumnText(1), "7");
  query.Next();
  EXPECT_TRUE(query.Eof());
}

// Readers of user-typed SQL get connections that cannot write: the session file opened read-only
// beside its writer, and an in-memory copy made from another database's image.
TEST_F(DatabaseTest, ReadOnlyConnectionsReadButNeverWrite) {
  AddSessionRow("R1", "7", 1007, 12);
  Database reader;
  reader.Open(Path("session.abs"), Database::OpenMode::kReadOnly);
  EXPECT_EQ(reader.QueryValue("SELECT Laps FROM Session WHERE Number = ?", {"7"}).toInt(), 12);
  EXPECT_THROW(reader.Execute("DELETE FROM Session"), DatabaseError);
  AddSessionRow("R1", "8", 1008, 3);  // the writer goes on; the reader sees committed rows
  EXPECT_EQ(reader.QueryValue("SELECT COUNT(*) FROM Session").toInt(), 2);
  EXPECT_THROW(reader.Open(Path("missing.abs"), Database::OpenMode::kReadOnly), DatabaseError);
  EXPECT_FALSE(QFile::exists(Path("missing.abs")));

  Database copy;
  copy.OpenReadOnlyImage(db_.Serialize());
  EXPECT_EQ(copy.QueryValue("SELECT COUNT(*) FROM Session").toInt(), 2);
  EXPECT_THROW(copy.Execute("INSERT INTO Session (Number) VALUES ('9')"), DatabaseError);
  EXPECT_THROW(copy.OpenReadOnlyImage(QByteArray(4096, 'x')), DatabaseError);

  EXPECT_TRUE(db_.Prepare("SELECT * FROM Session").IsReadOnly());
  EXPECT_FALSE(db_.Prepare("DELETE FROM Session").IsReadOnly());
}

// The log's writes are gathered per commit: each commit still reaches other connections at once, and a
// transaction that spilled megabytes of pages into the log before its rollback leaves nothing behind.
TEST_F(DatabaseTest, EveryCommitIsVisibleToOtherConnectionsAtOnce) {
  Database reader;
  reader.Open(Path("session.abs"), Database::OpenMode::kReadOnly);
  for (int i = 1; i <= 50; ++i) {
    db_.Begin();
    for (int car = 0; car < 3; ++car) AddSessionRow("R1", QString::number(car), car, i);
    db_.Commit();
    ASSERT_EQ(reader.QueryValue("SELECT COUNT(*) FROM Session").toInt(), 3 * i);
  }
  db_.ExecuteScript("PRAGMA cache_size=10");
  db_.Begin();
  for (int i = 0; i < 3000; ++i) AddSessionRow(QString(1000, u'x'), "9", i, i);
  db_.Rollback();
  AddSessionRow("R1", "99", 99, 1);
  EXPECT_EQ(reader.QueryValue("SELECT COUNT(*) FROM Session").toInt(), 151);
  reader.Close();
  db_.Close();
  db_.Open(Path("session.abs"), Database::OpenMode::kOpenExisting);
  EXPECT_EQ(Count(), 151);
  EXPECT_EQ(db_.QueryValue("PRAGMA integrity_check").toString(), "ok");
}

TEST_F(DatabaseTest, OpenFailuresAreErrors) {
  Database other;
  EXPECT_THROW(other.Open(Path("missing.abs"), Database::OpenMode::kOpenExisting), DatabaseError);
  EXPECT_FALSE(QFile::exists(Path("missing.abs")));
  EXPECT_THROW(other.Open(Path("no/such/folder/x.abs")), DatabaseError);
  QFile junk(Path("junk.abs"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(4096, 'x'));
  junk.close();
  EXPECT_THROW(other.Open(Path("junk.abs")), DatabaseError);
  EXPECT_FALSE(other.IsOpen());
  EXPECT_THROW(other.Execute("SELECT 1"), DatabaseError);
}

TEST_F(DatabaseTest, ErrorsCarryTheMessageAndTheSql) {
  try {
    db_.Execute("INSERT INTO NoSuchTable VALUES (1)");
    FAIL() << "no error";
  } catch (const DatabaseError& e) {
    EXPECT_TRUE(e.Message().contains("no such table")) << e.what();
    EXPECT_EQ(e.Sql(), "INSERT INTO NoSuchTable VALUES (1)");
    EXPECT_TRUE(QString::fromStdString(e.what()).contains("NoSuchTable"));
  }
  // One value per parameter, neither fewer nor more.
  EXPECT_THROW(db_.Execute("SELECT ?2", {1}), DatabaseError);
  EXPECT_THROW(db_.Execute("SELECT ?1", {1, 2}), DatabaseError);
  EXPECT_THROW(db_.Execute("DELETE FROM Session; DROP TABLE Session"), DatabaseError);  // one statement
  EXPECT_TRUE(db_.HasTable("Session"));
}

TEST_F(DatabaseTest, ValuesAreStoredVerbatimThroughBoundParameters) {
  const QString texts[] = {"O'Brien",
                           "'); DROP TABLE Session; --",
                           "\"quoted\" name",
                           "a ? b :Number ?1",
                           QString::fromUtf8("Pérez Ünal 中文"),
                           "",
                           QString(),
                           QString(256, u'y'),
                           QString(255, u'y') + QChar(0xe9),
                           QString(300, u'x')};
  for (const QString& text : texts) {
    db_.Execute("DELETE FROM Session");
    db_.Execute("INSERT INTO Session (Number) VALUES (?1)", {text});
    EXPECT_EQ(db_.QueryValue("SELECT Number FROM Session").toString(), text);
    EXPECT_EQ(db_.QueryValue("SELECT COUNT(*) FROM Session WHERE Number = ?1", {text}).toInt(), 1);
  }
  EXPECT_TRUE(db_.HasTable("Session"));
  // An empty text is not NULL.
  EXPECT_EQ(db_.QueryValue("SELECT Number IS NULL FROM Session WHERE Number = ''").toInt(), 0);
}

TEST_F(DatabaseTest, TypedAndVariantBindsRoundTrip) {
  const QDateTime when(QDate(2024, 5, 26), QTime(14, 30, 15, 250));
  Statement insert = db_.Prepare(
      "INSERT INTO Session (SessionCode, Number, TransponderID, Laps, LapTime, TimeStamp, Speed) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  insert.BindLatin1(1, QByteArray("R\xe9", 2));  // Latin-1 feed text is stored as text
  insert.BindText(2, u"12");
  insert.BindInt64(3, INT64_C(9007199254740993));
  insert.BindNull(4);
  insert.Bind(5, QVariant(true));
  insert.Bind(6, when);
  insert.BindDouble(7, 231.5);
  insert.Execute();
  EXPECT_THROW(insert.BindInt64(8, 1), DatabaseError);

  Statement select = db_.Prepare(
      "SELECT SessionCode, Number, TransponderID, Laps, LapTime, TimeStamp, Speed, "
      "typeof(SessionCode) FROM Session");
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.ColumnText(0), QString::fromLatin1("R\xe9"));
  EXPECT_EQ(select.ColumnText(7), "text");
  EXPECT_EQ(select.ColumnText(1), "12");
  EXPECT_EQ(select.ColumnInt64(2), INT64_C(9007199254740993));
  EXPECT_TRUE(select.IsNull(3));
  EXPECT_FALSE(select.Column(3).isValid());
  EXPECT_EQ(select.ColumnInt64(4), 1);
  EXPECT_DOUBLE_EQ(select.ColumnDouble(5), ToTDateTime(when));
  EXPECT_EQ(FromTDateTime(select.ColumnDouble(5)), when);
  EXPECT_EQ(select.Column(6).typeId(), QMetaType::Double);
  EXPECT_EQ(select.ColumnIndex("speed"), 6);
  EXPECT_EQ(select.ColumnIndex("Nope"), -1);
  EXPECT_FALSE(select.Step());

  Statement blob = db_.Prepare("SELECT ?1, typeof(?1)");
  blob.BindBlob(1, QByteArray("\x00\x01\xff", 3));
  ASSERT_TRUE(blob.Step());
  EXPECT_EQ(blob.ColumnBlob(0), QByteArray("\x00\x01\xff", 3));
  EXPECT_EQ(blob.ColumnText(1), "blob");
}

// A statement keeps the short texts bound to it until its bindings are cleared: texts that are gone by
// the time it runs, a statement moved after its binds and more texts than it keeps room for all store
// what was bound.
TEST_F(DatabaseTest, BoundTextsAreStoredAsBoundWhateverBecomesOfTheirSource) {
  Statement insert = db_.Prepare("INSERT INTO Session (SessionCode, Number, Laps) VALUES (?1, ?2, ?3)");
  const int rows = 60;
  for (int row = 0; row < rows; ++row) {
    insert.BindText(1, QStringLiteral("R%1").arg(row));
    insert.BindLatin1(2, QByteArray(30, char('a' + row % 26)));
    insert.BindInt64(3, row);
    Statement moved = std::move(insert);
    moved.Execute();
    insert = std::move(moved);
  }
  insert.ClearBindings();
  insert.BindText(1, QStringLiteral("after clearing"));
  insert.Execute();

  Statement select = db_.Prepare("SELECT SessionCode, Number FROM Session ORDER BY IDX");
  for (int row = 0; row < rows; ++row) {
    ASSERT_TRUE(select.Step());
    EXPECT_EQ(select.ColumnText(0), QStringLiteral("R%1").arg(row));
    EXPECT_EQ(select.ColumnText(1), QString(30, QChar(u'a' + row % 26)));
  }
  ASSERT_TRUE(select.Step());
  EXPECT_EQ(select.ColumnText(0), QStringLiteral("after clearing"));
  EXPECT_TRUE(select.IsNull(1));
}

TEST_F(DatabaseTest, PreparedStatementsComeBackFromTheCache) {
  InsertThreeLapsThroughOneStatement(
      db_, [this] { return db_.Prepare("INSERT INTO Session (Number, Laps) VALUES (?1, ?2)"); });
  EXPECT_EQ(Count(), 3);
  // Two live statements of one text are independent (the cache hands out a second copy).
  Statement a = db_.Prepare("SELECT Laps FROM Session ORDER BY Laps");
  Statement b = db_.Prepare("SELECT Laps FROM Session ORDER BY Laps");
  ASSERT_TRUE(a.Step());
  ASSERT_TRUE(a.Step());
  ASSERT_TRUE(b.Step());
  EXPECT_EQ(a.ColumnInt64(0), 2);
  EXPECT_EQ(b.ColumnInt64(0), 1);
  // A statement from the cache starts with no bindings left over.
  Statement again = db_.Prepare("SELECT ?1");
  again.BindInt64(1, 9);
  again = db_.Prepare("SELECT ?1");  // the old one goes back reset first
  Statement fresh = db_.Prepare("SELECT ?1");
  ASSERT_TRUE(fresh.Step());
  EXPECT_TRUE(fresh.IsNull(0));
}

// A writer's CachedSql comes back by its number: one statement over and over, a second copy while the
// first is in use, none left over from a database opened before.
TEST_F(DatabaseTest, CachedSqlComesBackFromTheCache) {
  const CachedSql insert("INSERT INTO Session (Number, Laps) VALUES (?1, ?2)");
  InsertThreeLapsThroughOneStatement(db_, [&] { return db_.Prepare(insert); });
  const CachedSql select("SELECT Laps FROM Session ORDER BY Laps");
  Statement a = db_.Prepare(select);
  Statement b = db_.Prepare(select);
  ASSERT_TRUE(a.Step());
  ASSERT_TRUE(a.Step());
  ASSERT_TRUE(b.Step());
  EXPECT_EQ(a.ColumnInt64(0), 2);
  EXPECT_EQ(b.ColumnInt64(0), 1);
  a = Statement();
  b = Statement();
  db_.Close();
  db_.Open(Path("session.abs"));
  Statement reopened = db_.Prepare(select);
  ASSERT_TRUE(reopened.Step());
  EXPECT_EQ(reopened.ColumnInt64(0), 1);
  EXPECT_EQ(StatementsOf(db_), 1);
}

TEST_F(DatabaseTest, StatementOutlivingItsDatabaseFailsCleanly) {
  Statement statement = db_.Prepare("SELECT COUNT(*) FROM Session");
  db_.Close();
  EXPECT_THROW(statement.Step(), DatabaseError);
}

TEST_F(DatabaseTest, NestedTransactionsCommitOnlyAtTheOutermostLevel) {
  db_.Begin();
  db_.Begin();
  AddSessionRow("R1", "1", 0, 1);
  db_.Commit();
  EXPECT_EQ(db_.TransactionDepth(), 1);
  {
    Database reader;  // another connection sees nothing until the outer commit
    reader.Open(Path("session.abs"));
    EXPECT_EQ(reader.QueryValue("SELECT COUNT(*) FROM Session").toInt(), 0);
    db_.Commit();
    EXPECT_EQ(reader.QueryValue("SELECT COUNT(*) FROM Session").toInt(), 1);
  }
  EXPECT_EQ(db_.TransactionDepth(), 0);
  EXPECT_THROW(db_.Commit(), DatabaseError);
  EXPECT_THROW(db_.Rollback(), DatabaseError);
}

TEST_F(DatabaseTest, InnerRollbackDiscardsTheWholeTransactionAndFailsTheOuterCommit) {
  AddSessionRow("R1", "committed", 0, 1);
  db_.Begin();
  AddSessionRow("R1", "outer before", 0, 1);
  {
    Transaction inner(db_);
    AddSessionRow("R1", "inner", 0, 1);
  }  // not committed: rolls back everything so far
  EXPECT_EQ(Count(), 1);
  AddSessionRow("R1", "outer after", 0, 1);  // still inside the (doomed) transaction
  EXPECT_EQ(db_.TransactionDepth(), 1);
  EXPECT_THROW(db_.Commit(), DatabaseError);
  EXPECT_EQ(db_.TransactionDepth(), 0);
  EXPECT_EQ(Count(), 1);
  // The next transaction works normally.
  Transaction next(db_);
  AddSessionRow("R2", "next", 0, 1);
  next.Commit();
  EXPECT_EQ(Count(), 2);
}

TEST_F(DatabaseTest, ClosingWithAnOpenTransactionKeepsOnlyCommittedRows) {
  {
    Transaction committed(db_);
    AddSessionRow("R1", "1", 0, 1);
    committed.Commit();
  }
  db_.Begin();
  AddSessionRow("R1", "2", 0, 2);
  db_.Close();
  db_.Open(Path("session.abs"));
  EXPECT_EQ(db_.TransactionDepth(), 0);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(db_.QueryValue("SELECT Number FROM Session").toString(), "1");
}

TEST_F(DatabaseTest, TableAppendLocateEditAndDelete) {
  Table table(db_, "Session");
  EXPECT_TRUE(table.Eof());
  struct Row {
    const char* code;
    const char* number;
    int transponder;
    int laps;
  };
  const Row rows[] = {{"R1", "7", 100, 1}, {"R1", "8", 200, 2}, {"R2", "7", 300, 3}, {"R1", "7", 400, 4}};
  for (const Row& row : rows) {
    table.Append();
    table.SetField("SessionCode", row.code);
    table.SetField("number", row.number);  // column names are case-insensitive
    table.SetField("TransponderID", row.transponder);
    table.SetField("Laps", row.laps);
    table.Post();
    EXPECT_EQ(table.Field("IDX").toLongLong(), table.RowId());  // the assigned key is read back
  }
  EXPECT_EQ(table.RecordCount(), 4);

  struct Find {
    QStringList keys;
    QVariantList values;
    bool found;
    int transponder;
  };
  const Find finds[] = {
      {{"SessionCode", "Number"}, {"R2", "7"}, true, 300},
      {{"SessionCode", "Number"}, {"R1", "7"}, true, 100},   // the first match in row order
      {{"SessionCode", "Number"}, {"r1", "7"}, false, 100},  // exact, case-sensitive
      {{"SessionCode", "Number"}, {"R2", "8"}, false, 100},  // a miss stays on the row
      {{"Number", "TransponderID"}, {"8", 200}, true, 200},
      {{"Laps"}, {QVariant()}, false, 200},  // null matches only null
  };
  for (const Find& f : finds) {
    EXPECT_EQ(table.Locate(f.keys, f.values), f.found) << f.keys.join(',').toStdString();
    EXPECT_EQ(table.Field("TransponderID").toInt(), f.transponder);
  }
  EXPECT_THROW(table.Locate({"NoColumn"}, {1}), DatabaseError);
  EXPECT_THROW(table.Locate({"Number", "Laps"}, {1}), DatabaseError);

  ASSERT_TRUE(table.Locate({"TransponderID"}, {300}));
  table.Edit();
  table.SetField("Laps", 30);
  table.Post();
  EXPECT_EQ(db_.QueryValue("SELECT Laps FROM Session WHERE TransponderID = 300").toInt(), 30);
  EXPECT_EQ(db_.QueryValue("SELECT Number FROM Session WHERE TransponderID = 300").toString(), "7");

  table.Edit();
  table.SetField("Laps", 99);
  table.Cancel();
  EXPECT_EQ(table.Field("Laps").toInt(), 30);
  EXPECT_THROW(table.SetField("Laps", 1), DatabaseError);  // not editing
  EXPECT_THROW(table.Field("Nope"), DatabaseError);

  table.Delete();  // moves to the next row
  EXPECT_EQ(table.Field("TransponderID").toInt(), 400);
  QList<int> order;
  for (table.First(); !table.Eof(); table.Next()) order.append(table.Field("TransponderID").toInt());
  EXPECT_EQ(order, QList<int>({100, 200, 400}));
  table.EmptyTable();
  EXPECT_EQ(table.RecordCount(), 0);
  EXPECT_TRUE(table.Eof());
  EXPECT_THROW(Table(db_, "Missing"), DatabaseError);
  EXPECT_THROW(Table(db_, "Ses\"sion"), DatabaseError);
}

TEST_F(DatabaseTest, IntrospectionAndIdentifierQuoting) {
  db_.ExecuteScript("CREATE TABLE \"Group\" (\"Order\" INTEGER, Name TEXT)");
  EXPECT_EQ(db_.TableNames(), QStringList({"Session", "Group"}));
  EXPECT_TRUE(db_.HasTable("session"));
  EXPECT_FALSE(db_.HasTable("Sessions"));
  EXPECT_TRUE(db_.HasColumn("Session", "laptime"));
  EXPECT_FALSE(db_.HasColumn("Session", "StartDate"));
  EXPECT_FALSE(db_.HasColumn("Missing", "Laps"));
  EXPECT_EQ(db_.ColumnNames("Group"), QStringList({"Order", "Name"}));
  EXPECT_EQ(db_.IndexNames("Session"), QStringList({"Session_Number"}));
  // Reserved words work as names once quoted.
  Table group(db_, "Group");
  group.Append();
  group.SetField("Order", 1);
  group.Post();
  EXPECT_EQ(group.RecordCount(), 1);
  EXPECT_EQ(Database::QuoteIdentifier("Session"), "\"Session\"");
  for (const QString& bad : {QString(), QString("a\"b"), QString("a") + QChar(0)})
    EXPECT_THROW(Database::QuoteIdentifier(bad), DatabaseError);
}

}  // namespace
}  // namespace tarvik
