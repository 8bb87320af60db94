// A database whose writes and transactions run on a writing thread of their own.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <future>
#include <thread>

#include "platform/background_writer.h"
#include "platform/database.h"
#include "platform/write_faults.h"
#include "wait_for.h"

namespace tarvik {
namespace {

class BackgroundWritesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    file_ = dir_.filePath(QStringLiteral("session.abs"));
    db_.Open(file_);
    db_.Execute(QStringLiteral("CREATE TABLE Laps (Lap INTEGER)"));
    sqlite3_commit_hook(db_.Handle(), CountCommit, &commits_);
    sqlite3_trace_v2(db_.Handle(), SQLITE_TRACE_STMT, CountSavepoint, &savepoints_);
    db_.WriteInBackground();
  }

  static int CountCommit(void* commits) {
    ++*static_cast<int*>(commits);
    return 0;
  }
  static int CountSavepoint(unsigned, void* savepoints, void*, void* sql) {
    if (QByteArrayView(static_cast<const char*>(sql)).startsWith("SAVEPOINT"))
      ++*static_cast<std::atomic<int>*>(savepoints);
    return 0;
  }

  // The writing thread waits at this write until Release: everything handed over after it queues up,
  // as behind a replay's backlog.
  void HoldTheWriter() {
    db_.Defer([released = released_.get_future().share()] { released.wait(); });
  }
  void Release() { released_.set_value(); }

  void Insert(int lap) {
    db_.Defer([this, lap] { db_.Execute(QStringLiteral("INSERT INTO Laps VALUES (?1)"), {lap}); });
  }
  // One drain: its laps in a transaction of their own.
  void Drain(std::initializer_list<int> laps) {
    db_.Begin();
    for (int lap : laps) Insert(lap);
    db_.Commit();
  }

  // Behind a held writer: a drain of lap 1, a transaction rolled back (lap 2) and a drain of lap 3.
  void HoldDrainsWithARollbackAmongThem() {
    HoldTheWriter();
    Drain({1});
    db_.Begin();
    Insert(2);
    db_.Rollback();
    Drain({3});
  }

  QList<int> Laps() {
    QList<int> laps;
    Statement rows = db_.Prepare(QStringLiteral("SELECT Lap FROM Laps ORDER BY rowid"));
    while (rows.Step()) laps.append(int(rows.ColumnInt64(0)));
    return laps;
  }

  void TearDown() override { SetInjectedWriteFault(0); }

  // The disk takes writes again: waits until the writes that waited are written (the writer tries
  // them again a second after the refusal).
  bool WaitUntilWritten(qsizetype laps) {
    return test::WaitFor([&] {
      db_.RetryStalledWrites();
      return Laps().size() == laps;
    });
  }
  std::vector<StorageEvent::Kind> Events() {
    std::vector<StorageEvent::Kind> kinds;
    for (const StorageEvent& event : db_.Health().TakeEvents()) kinds.push_back(event.kind);
    return kinds;
  }

  QTemporaryDir dir_;
  QString file_;
  Database db_;
  int commits_ = 0;
  std::atomic<int> savepoints_{0};
  std::promise<void> released_;
};

TEST_F(BackgroundWritesTest, AWriteHandedOverRunsLaterAndEveryReadWaitsForIt) {
  HoldTheWriter();
  std::atomic<bool> written{false};
  db_.Defer([this, &written] {
    db_.Execute(QStringLiteral("INSERT INTO Laps VALUES (7)"));
    written = true;
  });
  EXPECT_FALSE(written);  // Defer returned before the write ran
  Release();
  EXPECT_EQ(Laps(), QList<int>{7});
  EXPECT_TRUE(written);
  EXPECT_EQ(db_.TransactionDepth(), 0);
}

TEST_F(BackgroundWritesTest, DrainsQueuedBehindTheWriterAreCommittedTogether) {
  HoldTheWriter();
  for (int drain = 0; drain < 10; ++drain) Drain({drain * 2, drain * 2 + 1});
  const int before = commits_;
  Release();
  db_.Settle();
  EXPECT_EQ(commits_ - before, 1);
  EXPECT_EQ(Laps().size(), 20);
  // Each drain's commit was handed over before the writer joined it to the held transaction: none
  // needed a savepoint to roll back to.
  EXPECT_EQ(savepoints_, 0);
  EXPECT_EQ(db_.TransactionDepth(), 0);
  // A drain the writer is not behind on is committed on its own at once.
  Drain({99});
  db_.Settle();
  EXPECT_EQ(commits_ - before, 2);
}

TEST_F(BackgroundWritesTest, HeldDrainsAreCommittedOnceAReplayDrainsWorthOfWritesHasRun) {
  HoldTheWriter();
  constexpr int kDrains = 160;
  constexpr int kLapsPerDrain = 100;  // 16,000 writes: more than one commit holds
  static_assert(kDrains * kLapsPerDrain > Database::kHeldWrites);
  for (int drain = 0; drain < kDrains; ++drain) {
    db_.Begin();
    for (int lap = 0; lap < kLapsPerDrain; ++lap) Insert(drain * kLapsPerDrain + lap);
    db_.Commit();
  }
  const int before = commits_;
  Release();
  db_.Settle();
  EXPECT_EQ(commits_ - before, 2);
  EXPECT_EQ(Laps().size(), kDrains * kLapsPerDrain);
}

TEST_F(BackgroundWritesTest, ARollbackInsideHeldDrainsUndoesOnlyItsOwnTransaction) {
  HoldDrainsWithARollbackAmongThem();
  // A nested rollback discards its whole transaction; the drains held before it stay.
  db_.Begin();
  db_.Begin();
  Insert(4);
  db_.Rollback();
  Insert(5);
  db_.Commit();
  Release();
  db_.Settle();
  EXPECT_EQ(Laps(), (QList<int>{1, 3}));
  EXPECT_EQ(savepoints_, 2);  // the two transactions with a rollback in them
  // The failed commit of the nested rollback is raised by the next commit handed over.
  db_.Begin();
  Insert(6);
  EXPECT_THROW(db_.Commit(), DatabaseError);
  EXPECT_EQ(Laps(), (QList<int>{1, 3, 6}));
}

TEST_F(BackgroundWritesTest, AFailedWritesFollowUpRunsOnTheCallersThreadAtTheNextTransaction) {
  const std::thread::id caller = std::this_thread::get_id();
  std::thread::id followedUpOn;
  db_.Defer([this] { db_.Execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)")); },
            [&followedUpOn] { followedUpOn = std::this_thread::get_id(); });
  db_.Settle();
  EXPECT_EQ(followedUpOn, std::thread::id());
  db_.Begin();
  EXPECT_EQ(followedUpOn, caller);
  // Without a follow-up, the failure is raised by the next commit.
  db_.Defer([this] { db_.Execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)")); });
  Insert(8);
  db_.Settle();
  EXPECT_THROW(db_.Commit(), DatabaseError);
  EXPECT_EQ(Laps(), QList<int>{8});
}

// A full disk refuses a drain's commit: that drain and every one after it wait, and once the disk takes
// writes again they are written in their order; each change is reported once.
TEST_F(BackgroundWritesTest, DrainsTheDiskRefusesWaitAndAreWrittenInOrderOnceItTakesThemAgain) {
  Drain({1, 2});
  db_.Settle();
  SetInjectedWriteFault(ENOSPC);
  Drain({3, 4});
  Drain({5});
  EXPECT_EQ(Laps(), (QList<int>{1, 2}));
  const std::vector<StorageEvent> refused = db_.Health().TakeEvents();
  ASSERT_EQ(refused.size(), 1);
  EXPECT_EQ(refused[0].kind, StorageEvent::Kind::Failed);
  EXPECT_EQ(refused[0].reason, "disk full");
  EXPECT_EQ(refused[0].fileName, file_);
  ASSERT_TRUE(db_.Health().Outage());
  Drain({6});
  EXPECT_TRUE(Events().empty()) << "an outage is reported once";

  SetInjectedWriteFault(0);
  Drain({7});
  ASSERT_TRUE(WaitUntilWritten(7));
  EXPECT_EQ(Laps(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Events(), std::vector{StorageEvent::Kind::Resumed});
  EXPECT_FALSE(db_.Health().Outage());
  EXPECT_EQ(db_.TransactionDepth(), 0);
  Drain({8});
  EXPECT_EQ(Laps().size(), 8);
}

// While the disk goes on refusing, each retry runs what waited again and is refused at its commit: the
// outage stays one outage, not a "resumed" and a "failed" at every retry.
TEST_F(BackgroundWritesTest, ADiskThatGoesOnRefusingIsNotReportedBackAtEachRetry) {
  Drain({1});
  db_.Settle();
  SetInjectedWriteFault(ENOSPC);
  Drain({2});
  Drain({3});
  db_.Settle();
  EXPECT_EQ(Events(), std::vector{StorageEvent::Kind::Failed});
  for (int retry = 0; retry < 2; ++retry) {
    std::this_thread::sleep_for(BackgroundWriter::kRetryInterval + std::chrono::milliseconds(50));
    db_.RetryStalledWrites();
    Drain({4 + retry});
    db_.Settle();
    EXPECT_TRUE(Events().empty()) << "retry " << retry;
    EXPECT_TRUE(db_.Health().Outage());
  }
  SetInjectedWriteFault(0);
  ASSERT_TRUE(WaitUntilWritten(5));
  EXPECT_EQ(Laps(), (QList<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(Events(), std::vector{StorageEvent::Kind::Resumed});
}

// Drains held open behind a backlog and a rollback among them wait as they were handed over: what is
// written in the end is what the disk would have taken at once. A file closed while the disk still
// refuses reports the rows it could not write.
TEST_F(BackgroundWritesTest, HeldDrainsWaitWithTheirRollbacksAndAClosedFileCountsWhatItLost) {
  HoldDrainsWithARollbackAmongThem();
  SetInjectedWriteFault(EROFS);
  Release();
  Drain({4});
  EXPECT_TRUE(Laps().isEmpty());
  std::vector<StorageEvent> events = db_.Health().TakeEvents();
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events[0].reason, "read-only");

  SetInjectedWriteFault(0);
  ASSERT_TRUE(WaitUntilWritten(3));
  EXPECT_EQ(Laps(), (QList<int>{1, 3, 4}));
  EXPECT_EQ(Events(), std::vector{StorageEvent::Kind::Resumed});

  SetInjectedWriteFault(ENOSPC);
  Drain({5, 6});
  db_.Settle();
  db_.Close();
  events = db_.Health().TakeEvents();
  ASSERT_EQ(events.size(), 2);
  EXPECT_EQ(events[0].kind, StorageEvent::Kind::Failed);
  EXPECT_EQ(events[1].kind, StorageEvent::Kind::Lost);
  EXPECT_EQ(events[1].count, 2);
  EXPECT_FALSE(db_.Health().Outage());
  SetInjectedWriteFault(0);
  Database reopened;
  reopened.Open(file_, Database::OpenMode::kOpenExisting);
  EXPECT_EQ(reopened.QueryValue(QStringLiteral("SELECT group_concat(Lap) FROM Laps")).toString(), u"1,3,4");
}

TEST_F(BackgroundWritesTest, ClosingWritesEverythingHandedOverAndKeepsHeldDrains) {
  HoldTheWriter();
  Drain({1, 2});
  Drain({3});
  db_.Begin();  // a transaction still open at the close is rolled back, the held drains are not
  Insert(4);
  Release();
  db_.Close();
  Database reopened;
  reopened.Open(file_, Database::OpenMode::kOpenExisting);
  EXPECT_EQ(reopened.QueryValue(QStringLiteral("SELECT group_concat(Lap) FROM Laps")).toString(), u"1,2,3");
}

}  // namespace
}  // namespace tarvik
