#pragma once
// Runs a database's writes on a thread of its own, in the order they were handed over, so that the
// thread that decodes the feed (and draws the windows) does not wait for SQLite's index inserts and
// commits. Any other use of the database waits first until every write handed over so far has run
// (Settle), so that it sees the rows as if they had been written at once and never uses the
// connection together with the writing thread.
//
// A write that fails throws its DatabaseError on the writing thread: the first such error is kept
// for the owner to hand on (TakeError), and a write's own follow-up for a failure (a status text
// naming what was lost) waits for the owner's thread (TakeFailureFollowUps).
//
// A write the storage refuses (IsStorageFailure: a full disk, a read-only file, an input/output error)
// is not lost. The writer keeps every write it ran since the database last held no open transaction;
// when the storage refuses one, the owner takes the database back to that state (Owner::undo), and
// those writes, the refused one and every write handed over after it wait on the writing thread, in
// their order. They run again from the first with the next write handed over (or Poke) once a second
// has passed, and at Stop, until they go through; kMaxWaitingWrites of them may wait, the writes after
// that are given up. Each change goes to the owner's StorageHealth once. The writer never runs a write
// unasked, so that Settle keeps every other user of the database off the connection.
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tarvik {

class StorageHealth;

class BackgroundWriter {
 public:
  struct Owner {
    // Runs on the writing thread whenever it has run every write handed over, before it says so to
    // Settle.
    std::function<void()> onIdle;
    // True while no transaction is open: every write run so far is stored for good.
    std::function<bool()> stored;
    // After the storage refused a write: takes the database back to where it was last stored.
    std::function<void()> undo;
    // Where refused writes are reported, naming this file.
    StorageHealth* health = nullptr;
    QString fileName;
  };
  // About 1 GB of rows at the size of a lap or section row with what its write captures.
  static constexpr size_t kMaxWaitingWrites = 2'000'000;
  static constexpr std::chrono::milliseconds kRetryInterval{1000};

  // `queueLimit`: writes that may wait at most; Post blocks while that many wait, so that a writer
  // that falls behind a replay holds back the decoding instead of the memory growing without end.
  BackgroundWriter(size_t queueLimit, Owner owner);
  ~BackgroundWriter() { Stop(); }
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Runs every write still waiting (trying once more those the storage refused; what it still refuses
  // is reported lost), then stops the thread. Nothing may be handed over after it.
  void Stop();
  // Hands a write over; `onFailure`, when given, runs on the owner's thread after the write failed. The
  // writing thread is woken once kWakeAfter writes wait, or by Wake: a caller that reads the database
  // soon after a write (Settle) then mostly runs it itself instead of waiting for the thread to wake.
  void Post(std::function<void()> write, std::function<void()> onFailure = {});
  // Hands over a step of a transaction (begin, commit, rollback): a write that writes no row, which
  // reports of lost writes do not count.
  void PostStep(std::function<void()> step);
  static constexpr size_t kWakeAfter = 64;
  // Wakes the writing thread for the writes waiting.
  void Wake();
  // While writes wait for the storage: wakes the writing thread to try them again when it is time.
  void Poke();
  // Returns once every write handed over so far has run (at once on the writing thread itself). Writes
  // the writing thread has not taken yet run on the caller's thread.
  void Settle() {
    // The writing thread asks first whether it is the one: it settles before every bind and step, and
    // reading the count the owner's thread changes at every hand-over would move its line over each time.
    if (OnWritingThread() || outstanding_.load(std::memory_order_acquire) == 0) return;
    WaitUntilIdle();
  }
  // True on the writing thread, and on a thread that runs writes in Settle while it runs them.
  bool OnWritingThread() const { return runningWrites == this; }
  // True while writes handed over wait behind the one running: the writer is behind.
  bool Backlogged() const {
    return handedOver_.load(std::memory_order_relaxed) > started_.load(std::memory_order_relaxed);
  }

  // Runs a write inside the write that runs now, its failure handled as a handed-over write's; a
  // refusal of the storage fails the write around it.
  void RunHandlingFailure(const std::function<void()>& write, std::function<void()> onFailure);
  // True while writes wait for the storage to take them.
  bool Stalled() const { return stalled_.load(std::memory_order_acquire); }

  // The first failure since the last call, once.
  std::optional<QString> TakeError();
  // The follow-ups of the writes that failed since the last call, in their order.
  std::vector<std::function<void()>> TakeFailureFollowUps();
  // The writes run so far.
  int64_t WritesRun() const { return writesRun_.load(std::memory_order_relaxed); }
  // The processor time the writing thread has taken so far.
  double ProcessorSeconds() const { return processorSeconds_.load(std::memory_order_relaxed); }

 private:
  struct Write {
    std::function<void()> write;
    std::function<void()> onFailure;
    bool step = false;
  };
  void Push(Write&& write);
  // The waiting writes that write rows.
  int64_t WaitingRowWrites() const;
  void Run();
  // Runs a write handed over, keeps it until the database is stored again, or makes it wait while the
  // storage refuses writes.
  void RunKept(Write& write);
  void RunIdle();
  // Hands a write's failure (not a refusal of the storage) to the owner.
  void Failed(const QString& failure, std::function<void()> onFailure);
  // After a refusal of the storage: the writes kept since the database was last stored, then `refused`,
  // wait.
  void Stall(const QString& reason, std::optional<Write> refused);
  void Wait(Write&& write);
  // A write past the bound: counted, and its follow-up handed to the owner.
  void GiveUp(Write&& write);
  // Runs the waiting writes again, in order.
  void Retry();
  // Under the lock: writes wait for the storage, and the interval since the last try has passed.
  bool RetryDue() const;
  // At Stop: the writes still refused are reported lost.
  void GiveUpWaiting();
  // The writes kept since the database was last stored are stored: they go to be freed.
  void ReleaseKept();
  // After a retry: reports the outage over once what waited is committed.
  void ReportResumedOnceStored();
  void WaitUntilIdle();
  // Under the lock: the writes waiting, to run by the caller.
  std::deque<Write> TakeBatch();
  // Runs the batch, after the waiting writes when `retry` is set.
  void RunBatch(std::deque<Write>& batch, bool retry = false);
  // Under the lock: the batch has run.
  void EndBatch(std::deque<Write>&& batch);

  // The writer whose writes the thread is running now, if any.
  static thread_local const BackgroundWriter* runningWrites;

  const size_t queueLimit_;
  const Owner owner_;
  std::mutex mutex_;
  std::condition_variable wake_;        // the writing thread: writes to run, or stop
  std::condition_variable roomOrIdle_;  // Post and Settle: room in the queue, or every write run
  std::deque<Write> queue_;
  bool stopping_ = false;
  bool running_ = false;  // a batch of writes is being run
  std::optional<QString> error_;
  std::vector<std::function<void()>> followUps_;
  // Writes that have run, with what they captured: freed by the next Post, on the thread that
  // allocated them, where the allocator does not have to hand the memory back across threads.
  std::vector<std::deque<Write>> finished_;
  // The counts the owner's thread changes at every write it hands over, and those whoever runs the
  // writes changes at every write it runs, lie apart: on one cache line the two threads would take
  // the line from each other at every write.
  alignas(64) std::atomic<int64_t> outstanding_{0};  // handed over, and the writing thread not idle since
  std::atomic<int64_t> handedOver_{0};               // handed over so far
  alignas(64) std::atomic<int64_t> started_{0};      // started so far
  std::atomic<double> processorSeconds_{0};
  std::atomic<int64_t> writesRun_{0};
  // Whoever runs writes (the writing thread, or a caller in Settle) owns these.
  std::deque<Write> kept_;      // run since the database was last stored
  std::deque<Write> waiting_;   // refused by the storage, or handed over since
  int64_t givenUp_ = 0;         // writes past the bound in this outage
  bool resumePending_ = false;  // the writes that waited ran again, their commit is still to come
  std::atomic<bool> stalled_{false};
  std::chrono::steady_clock::time_point nextRetry_;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace tarvik
