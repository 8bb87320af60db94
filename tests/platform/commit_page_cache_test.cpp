#include "platform/commit_page_cache.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTemporaryDir>

#include "platform/database.h"

namespace tarvik {
namespace {

// Rows with a key in random order, so that the index splits pages in its middle (the splits that
// renumber pages through the lock page) in every transaction.
void InsertRandomKeys(Database& db, QRandomGenerator& random, int rows) {
  Statement insert = db.Prepare("INSERT INTO Laps (SectionTime, Padding) VALUES (?1, ?2)");
  for (int i = 0; i < rows; ++i) {
    insert.BindInt64(1, random.bounded(1000000));
    insert.BindText(2, QString(40, QChar(u'a' + i % 26)));
    insert.Execute();
  }
}

// The pages a commit or a rollback leaves beyond the file's end are dropped as before: rows rolled
// back are gone, the file grows again over the pages they had, and the file stays sound.
TEST(CommitPageCache, KeepsTheFileSoundOverCommitsAndRollbacksThatShrinkIt) {
  QTemporaryDir dir;
  Database db;
  db.Open(dir.filePath("cache.abs"));
  ASSERT_TRUE(InstallCommitPageCache());
  db.ExecuteScript(
      "CREATE TABLE Laps (IDX INTEGER PRIMARY KEY, SectionTime INTEGER, Padding TEXT);"
      "CREATE INDEX Laps_FastSection ON Laps (SectionTime);");
  QRandomGenerator random(19);
  int64_t kept = 0;
  for (int round = 0; round < 6; ++round) {
    for (int drain = 0; drain < 20; ++drain) {
      db.Begin();
      InsertRandomKeys(db, random, 200);
      db.Commit();
      kept += 200;
    }
    const int64_t pages = db.QueryValue("PRAGMA page_count").toLongLong();
    db.Begin();
    InsertRandomKeys(db, random, 3000);
    EXPECT_GT(db.QueryValue("PRAGMA page_count").toLongLong(), pages);
    db.Rollback();
    EXPECT_EQ(db.QueryValue("PRAGMA page_count").toLongLong(), pages);
  }
  EXPECT_EQ(db.QueryValue("SELECT count(*) FROM Laps").toLongLong(), kept);
  EXPECT_EQ(db.QueryValue("SELECT count(*) FROM Laps INDEXED BY Laps_FastSection WHERE SectionTime >= 0")
                .toLongLong(),
            kept);
  EXPECT_EQ(db.QueryValue("PRAGMA integrity_check").toString(), "ok");
}

}  // namespace
}  // namespace tarvik
