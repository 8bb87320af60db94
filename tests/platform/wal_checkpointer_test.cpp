#include "platform/wal_checkpointer.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include "platform/database.h"

namespace tarvik {
namespace {

// Commits one row per transaction, each large enough to add a few pages to the log.
class BackgroundCheckpointTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    db_.Open(Path());
    db_.ExecuteScript("CREATE TABLE Laps (IDX INTEGER PRIMARY KEY, Number TEXT, Payload BLOB)");
    db_.CheckpointInBackground(8, [this](const QString& error) { errors_.append(error); });
  }

  QString Path() const { return dir_.filePath("session.abs"); }

  void CommitRows(int rows) {
    for (int i = 0; i < rows; ++i) {
      db_.Begin();
      db_.Execute("INSERT INTO Laps (Number, Payload) VALUES (?, ?)",
                  {QString::number(i), QByteArray(6000, 'x')});
      db_.Commit();
    }
  }

  // Commits until `done` holds (a checkpoint runs beside the commits), for at most five seconds.
  bool CommitUntil(const std::function<bool()>& done) {
    const QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired()) {
      CommitRows(1);
      QThread::msleep(5);
    }
    return done();
  }

  int64_t Rows(Database& db) { return db.QueryValue("SELECT COUNT(*) FROM Laps").toLongLong(); }

  QTemporaryDir dir_;
  Database db_;
  QStringList errors_;
};

TEST_F(BackgroundCheckpointTest, CheckpointsBesideTheWriterKeepTheLogShortAndCloseFoldsItIn) {
  EXPECT_EQ(db_.QueryValue("PRAGMA wal_autocheckpoint").toInt(), 0);
  Database reader;
  reader.Open(Path(), Database::OpenMode::kReadOnly);
  CommitRows(50);
  ASSERT_TRUE(CommitUntil([this] { return db_.BackgroundCheckpoints() > 0; }));
  EXPECT_EQ(Rows(reader), Rows(db_));
  // The log is started over again and again: 300 more commits (about 3.6 MB of pages) leave it at
  // what a few commits write while one checkpoint runs.
  for (int i = 0; i < 300; ++i) {
    CommitRows(1);
    QThread::usleep(200);
  }
  EXPECT_LT(QFileInfo(Path() + "-wal").size(), 2 << 20);
  EXPECT_GT(QFileInfo(Path()).size(), 1 << 20);  // the pages were copied into the file itself
  const int64_t written = Rows(db_);
  EXPECT_EQ(written, Rows(reader));

  reader.Close();
  db_.Close();
  EXPECT_FALSE(QFile::exists(Path() + "-wal"));
  db_.Open(Path(), Database::OpenMode::kOpenExisting);
  EXPECT_EQ(Rows(db_), written);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// The checkpointer cannot open a file that is gone; the writer keeps its rows and hears of the failure
// once.
TEST_F(BackgroundCheckpointTest, AFailedCheckpointIsReportedOnceAfterACommit) {
  ASSERT_TRUE(QFile::remove(Path()));
  ASSERT_TRUE(CommitUntil([this] { return !errors_.isEmpty(); }));
  EXPECT_TRUE(errors_.first().contains("session.abs")) << errors_.first().toStdString();
  CommitRows(30);
  EXPECT_EQ(errors_.size(), 1);
  EXPECT_GE(Rows(db_), 31);
}

TEST(BackgroundCheckpoint, NothingToDoForADatabaseInMemory) {
  Database db;
  db.Open(":memory:");
  bool failed = false;
  db.CheckpointInBackground(1, [&failed](const QString&) { failed = true; });
  db.ExecuteScript("CREATE TABLE T (A INTEGER)");
  db.Begin();
  db.Execute("INSERT INTO T VALUES (1)");
  db.Commit();
  EXPECT_EQ(db.BackgroundCheckpoints(), 0);
  EXPECT_FALSE(failed);
}

}  // namespace
}  // namespace tarvik
