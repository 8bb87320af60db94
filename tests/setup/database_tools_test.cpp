#include "setup/database_tools.h"

#include <QFile>

#include "model/session_schema.h"
#include "setup_test_fixture.h"

namespace tarvik {
namespace {

class DatabaseTools : public SetupLogicTest {
 protected:
  // A session file with the session tables and `rows` flag periods.
  QString SessionFile(const QString& name, int rows) {
    const QString path = File(name);
    Database db;
    db.Open(path);
    for (const TableDef& table : SessionTableDefs()) {
      for (const QString& statement : CreateTableStatements(table)) db.Prepare(statement).Execute();
    }
    Statement insert = db.Prepare("INSERT INTO FlagTimes (SessionCode, TrackStatus) VALUES (?1, ?2)");
    for (int i = 0; i < rows; ++i) {
      insert.BindAll({name, i % 2 ? "Y" : "G"});
      insert.Execute();
    }
    return path;
  }
  int64_t Count(const QString& path, const QString& table) {
    Database db;
    db.Open(path, Database::OpenMode::kReadOnly);
    Statement count = db.Prepare("SELECT COUNT(*) FROM " + table);
    count.Step();
    return count.ColumnInt64(0);
  }
};

TEST_F(DatabaseTools, QueriesReadOnAReadOnlyConnection) {
  const QString path = SessionFile("live.abs", 3);
  bool asked = false;
  const auto ask = [&asked] { return asked = true; };
  // The statement itself tells a query: lower case and a "select" hidden in a word change nothing.
  const CustomSqlResult rows =
      RunCustomSql(path, "select TrackStatus from FlagTimes where TrackStatus = 'G'", ask);
  EXPECT_EQ(rows.kind, CustomSqlResult::Kind::Rows);
  EXPECT_EQ(rows.columns, QStringList{"TrackStatus"});
  EXPECT_EQ(rows.rows.size(), 2);
  EXPECT_FALSE(asked);
  EXPECT_EQ(RunCustomSql(path, "SELECT nothing FROM nowhere", ask).kind, CustomSqlResult::Kind::Failed);
  EXPECT_EQ(RunCustomSql(path, "SELECT 1; DELETE FROM FlagTimes", ask).kind, CustomSqlResult::Kind::Failed);
  EXPECT_FALSE(asked);
  EXPECT_EQ(Count(path, "FlagTimes"), 3);
}

TEST_F(DatabaseTools, WritesOnlyAfterConfirmationAndNeverOutside) {
  const QString path = SessionFile("live.abs", 3);
  const QString sql =
      "INSERT INTO FlagTimes (SessionCode, TrackStatus) SELECT SessionCode, 'R' FROM FlagTimes";
  EXPECT_EQ(RunCustomSql(path, sql, [] { return false; }).kind, CustomSqlResult::Kind::Declined);
  EXPECT_EQ(Count(path, "FlagTimes"), 3);
  const CustomSqlResult written = RunCustomSql(path, sql, [] { return true; });
  EXPECT_EQ(written.kind, CustomSqlResult::Kind::Changed);
  EXPECT_EQ(written.changes, 3);
  EXPECT_EQ(Count(path, "FlagTimes"), 6);

  const QString outside = File("copy.abs");
  for (const QString& refused :
       {"ATTACH DATABASE '" + outside + "' AS other", "/* tidy */ VACUUM INTO '" + outside + "'",
        QString("PRAGMA journal_mode = DELETE"), QString("VACUUM")}) {
    EXPECT_EQ(RunCustomSql(path, refused, [] { return true; }).kind, CustomSqlResult::Kind::Failed)
        << refused.toStdString();
  }
  EXPECT_FALSE(QFile::exists(outside));
}

TEST_F(DatabaseTools, MergeAppendsKnownTablesInOneTransaction) {
  const QString live = SessionFile("live.abs", 2);
  const QString other = SessionFile("other.abs", 5);
  {
    Database db;
    db.Open(other);
    db.Prepare("CREATE TABLE \"Odd\"\"; DROP TABLE FlagTimes; --\" (IDX INTEGER)").Execute();
  }
  Database target;
  target.Open(live);
  const MergeResult merged = MergeSessionFile(target, other);
  EXPECT_TRUE(merged.error.isEmpty()) << merged.error.toStdString();
  EXPECT_EQ(merged.missingTables, QStringList{"Odd\"; DROP TABLE FlagTimes; --"});
  EXPECT_TRUE(merged.appended.contains(qMakePair(QString("FlagTimes"), int64_t{5})));
  target.Close();
  EXPECT_EQ(Count(live, "FlagTimes"), 7);
  EXPECT_EQ(Count(other, "FlagTimes"), 5);
}

TEST_F(DatabaseTools, AFailingRowMergesNothingAndTheNextMergeStillRuns) {
  const QString live = SessionFile("live.abs", 2);
  const QString other = SessionFile("other.abs", 5);
  Database target;
  target.Open(live);
  target
      .Prepare(
          "CREATE TRIGGER refuse BEFORE INSERT ON FlagTimes WHEN NEW.TrackStatus = 'Y' "
          "BEGIN SELECT RAISE(ABORT, 'refused'); END")
      .Execute();
  const MergeResult failed = MergeSessionFile(target, other);
  EXPECT_FALSE(failed.error.isEmpty());
  EXPECT_TRUE(failed.appended.isEmpty());
  target.Prepare("DROP TRIGGER refuse").Execute();
  const MergeResult merged = MergeSessionFile(target, other);
  EXPECT_TRUE(merged.error.isEmpty()) << merged.error.toStdString();
  target.Close();
  EXPECT_EQ(Count(live, "FlagTimes"), 7) << "the failed merge left nothing behind";
}

}  // namespace
}  // namespace tarvik
