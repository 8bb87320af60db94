/*
 * Checks that upserting a section time finds the row already in the file even when that row got
 * there by another path. Each case opens a new session file, upserts an unrelated row, puts the
 * target row in by its own path and then upserts the same key with a new status. The return value,
 * a row count and the stored status together show that the old row was rewritten.
 */
#include <functional>

#include "model/session_row_writers.h"
#include "session_db_fixture.h"

namespace tarvik {
namespace {

class SectionLogKeysTest : public SessionDbTest {
 protected:
  // Rows differ only in section time and status, so two with the same time share the rest of their
  // values and the status tells which write came last.
  static SectionLogRow Row(int64_t sectionTime, const char* status) {
    SectionLogRow row;
    row.SessionCode = "R1";
    row.Number = "12";
    row.TransponderID = 77;
    row.Section = "S1";
    row.Lap = 4;
    row.SectionTime = sectionTime;
    row.Status = status;
    return row;
  }
  static void InsertWithSql(Database& db, const SectionLogRow& row) {
    db.Execute(
        "INSERT INTO SectionLog (SessionCode, Number, TransponderID, Section, Lap, SectionTime, Status) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
        {row.SessionCode.ToString(), row.Number.ToString(), row.TransponderID, row.Section.ToString(),
         row.Lap, qint64(row.SectionTime), row.Status.ToString()});
  }
};

// The feed's upserts skip the look-up of section times the file surely lacks: a row the file got any
// other way must still be found and rewritten, never doubled.
TEST_F(SectionLogKeysTest, ARowWrittenAnyOtherWayIsRewrittenNotDoubled) {
  const SectionLogRow sent = Row(31000, "Active");
  const struct {
    const char* name;
    std::function<void(SectionLogKeysTest&)> writeElsewhere;
  } cases[] = {
      {"plain SQL on the same connection", [&](SectionLogKeysTest&) { InsertWithSql(SessionDatabase, sent); }},
      {"another connection to the file",
       [&](SectionLogKeysTest&) {
         Database other;
         other.Open(SessionDatabaseFileName(), Database::OpenMode::kOpenExisting);
         InsertWithSql(other, sent);
       }},
      {"the file reopened",
       [&](SectionLogKeysTest&) {
         const QString file = SessionDatabaseFileName();
         InsertWithSql(SessionDatabase, sent);
         CloseSessionDatabase();
         OpenSessionDatabase(file, false);
       }},
      {"a key changed by plain SQL",
       [&](SectionLogKeysTest&) {
         // The row writer is given 29000 here; the UPDATE turns it into 31000, a time no writer
         // call has named before the final upsert.
         AppendSectionLogRow(SessionDatabase, Row(29000, "Active"));
         SessionDatabase.Execute("UPDATE SectionLog SET SectionTime = 31000 WHERE SectionTime = 29000");
       }},
  };
  int file = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CloseSessionDatabase();
    // A new file per case, case1.abs to case4.abs, keeps one case's row from satisfying the next.
    OpenSessionDatabase(QStringLiteral("case%1.abs").arg(++file), true);
    // The filter follows the file from its first write on.
    EXPECT_TRUE(UpsertSectionLogRow(SessionDatabase, Row(30000, "Other")));
    c.writeElsewhere(*this);
    // False means a row was rewritten; an insert would return true and leave two rows at 31000.
    EXPECT_FALSE(UpsertSectionLogRow(SessionDatabase, Row(31000, "Pit")));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM SectionLog WHERE SectionTime = 31000"), 1);
    EXPECT_EQ(SessionDatabase.QueryValue("SELECT Status FROM SectionLog WHERE SectionTime = 31000").toString(),
              "Pit");
  }
}

}  // namespace
}  // namespace tarvik
