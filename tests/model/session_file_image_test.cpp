// The session file handed to another copy with its session: its image holds the rows handed to the
// writing thread until it was asked for and none after, and the receiving copy takes only the session
// tables' values from it, refusing with the reason an image that lacks them.
#include "model/session_file_image.h"

#include "model/session_schema.h"
#include "session_db_fixture.h"

namespace tarvik {
namespace {

using SessionFileImageTest = SessionDbTest;

void AddFlagRow(const QString& status) {
  SessionDatabase.Begin();
  SessionDatabase.Defer([status] {
    SessionDatabase.Execute("INSERT INTO FlagTimes (SessionCode, TrackStatus) VALUES ('R1', ?1)", {status});
  });
  SessionDatabase.Commit();
}

TEST_F(SessionFileImageTest, TheImageHoldsTheRowsHandedOverBeforeItWasAskedFor) {
  ASSERT_TRUE(SessionDatabase.HandsOver());
  AddFlagRow("G");
  const std::shared_future<QByteArray> image = TakeSessionFileImage();
  AddFlagRow("Y");
  Database copy;
  copy.OpenReadOnlyImage(image.get());
  EXPECT_EQ(copy.QueryValue("SELECT group_concat(TrackStatus) FROM FlagTimes").toString(), "G");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM FlagTimes"), 2);
}

// A file from another machine gives only the session tables' values: whatever else it holds stays
// behind, and one that lacks what a session file holds, or is the file of another session, is refused
// with the reason.
TEST_F(SessionFileImageTest, AnImageGivesOnlyTheSessionTablesValues) {
  Database sent;
  sent.Open(":memory:");
  for (const TableDef& table : SessionTableDefs())
    for (const QString& statement : CreateTableStatements(table)) sent.Execute(statement);
  sent.Execute("INSERT INTO SessionInfo (SessionCode, EventName) VALUES ('Q1', 'Cup'), ('R1', 'Cup')");
  sent.Execute("INSERT INTO Session (SessionCode, Number, Laps) VALUES ('R1', '7', 12)");
  TSessionInfo session;
  session.SessionCode = "R1";
  session.EventName = "Cup";
  sent.Execute("CREATE TRIGGER t AFTER INSERT ON SessionLog BEGIN DELETE FROM Session; END");
  sent.Execute("CREATE VIEW v AS SELECT * FROM Session");
  sent.Execute("CREATE TABLE Other (A INTEGER)");
  sent.Execute("ALTER TABLE Stints ADD COLUMN Extra INTEGER CHECK (Extra > 0)");
  QString problem;
  const QByteArray copy = CleanSessionFileImage(sent.Serialize(), session, &problem);
  ASSERT_FALSE(copy.isEmpty()) << problem.toStdString();
  Database received;
  received.OpenReadOnlyImage(copy);
  EXPECT_EQ(received.QueryValue("SELECT Number || '/' || Laps FROM Session").toString(), "7/12");
  EXPECT_EQ(received
                .QueryValue("SELECT group_concat(name) FROM sqlite_schema WHERE type <> 'table' AND "
                            "type <> 'index' OR name = 'Other'")
                .toString(),
            "");
  EXPECT_FALSE(received.ColumnNames("Stints").contains("Extra"));

  const struct {
    const char* code;
    const char* event;
    const char* problem;  // empty: the file is the session's
  } sessions[] = {
      {"Q1", "Cup", ""},
      {"R.I", "Cup",
       "it is the file of another session (Q1 of \"Cup\", R1 of \"Cup\"), not of R.I of \"Cup\""},
      {"R1", "Day 2",
       "it is the file of another session (Q1 of \"Cup\", R1 of \"Cup\"), not of R1 of \"Day 2\""},
  };
  for (const auto& c : sessions) {
    SCOPED_TRACE(c.code);
    TSessionInfo other;
    other.SessionCode = c.code;
    other.EventName = c.event;
    problem.clear();
    EXPECT_EQ(CleanSessionFileImage(sent.Serialize(), other, &problem).isEmpty(), *c.problem != 0);
    EXPECT_EQ(problem, c.problem);
  }
  // A row that names no event is taken for the session's.
  sent.Execute("UPDATE SessionInfo SET EventName = NULL WHERE SessionCode = 'R1'");
  session.EventName = "Day 2";
  EXPECT_FALSE(CleanSessionFileImage(sent.Serialize(), session, &problem).isEmpty()) << problem.toStdString();
  sent.Execute("DELETE FROM SessionInfo");
  EXPECT_TRUE(CleanSessionFileImage(sent.Serialize(), session, &problem).isEmpty());
  EXPECT_EQ(problem, "it holds no session, not R1 of \"Day 2\"");
  sent.Execute("INSERT INTO SessionInfo (SessionCode, EventName) VALUES ('R1', 'Day 2')");

  const struct {
    const char* name;
    const char* sql;  // run on the sent file before its image is taken
    const char* problem;
  } refused[] = {
      {"a table missing", "DROP TABLE FlagTimes", "it has no table \"FlagTimes\""},
      {"a column missing", "ALTER TABLE Stints DROP COLUMN EndRank",
       "its table \"Stints\" has no column \"EndRank\""},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    sent.Execute(QString::fromLatin1(c.sql));
    EXPECT_TRUE(CleanSessionFileImage(sent.Serialize(), session, &problem).isEmpty());
    EXPECT_EQ(problem, c.problem);
  }
  EXPECT_TRUE(CleanSessionFileImage(QByteArray(4096, 'x'), session, &problem).isEmpty());
  EXPECT_TRUE(problem.startsWith("it is no database")) << problem.toStdString();
}

}  // namespace
}  // namespace tarvik
