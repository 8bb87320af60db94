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
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace tarvik {

class BackgroundWriter {
 public:
  // `queueLimit`: writes that may wait at most; Post blocks while that many wait, so that a writer
  // that falls behind a replay holds back the decoding instead of the memory growing without end.
  // `onIdle` runs on the writing thread whenever it has run every write handed over, before it says
  // so to Settle.
  explicit BackgroundWriter(size_t queueLimit, std::function<void()> onIdle = {});
  ~BackgroundWriter() { Stop(); }
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Runs every write still waiting, then stops the thread. Nothing may be handed over after it.
  void Stop();
  // Hands a write over; `onFailure`, when given, runs on the owner's thread after the write failed. The
  // writing thread is woken once kWakeAfter writes wait, or by Wake: a caller that reads the database
  // soon after a write (Settle) then mostly runs it itself instead of waiting for the thread to wake.
  void Post(std::function<void()> write, std::function<void()> onFailure = {});
  static constexpr size_t kWakeAfter = 64;
  // Wakes the writing thread for the writes waiting.
  void Wake();
  // Returns once every write handed over so far has run (at once on the writing thread itself). Writes
  // the writing thread has not taken yet run on the caller's thread.
  void Settle() {
    if (outstanding_.load(std::memory_order_acquire) == 0 || OnWritingThread()) return;
    WaitUntilIdle();
  }
  // True on the writing thread, and on a thread that runs writes in Settle while it runs them.
  bool OnWritingThread() const { return runningWrites == this; }
  // True while writes handed over wait behind the one running: the writer is behind.
  bool Backlogged() const { return unrun_.load(std::memory_order_relaxed) > 0; }

  // Runs a write on the thread that runs writes now, its failure handled as a handed-over write's.
  void RunHandlingFailure(const std::function<void()>& write, std::function<void()> onFailure);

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
  };
  void Run();
  void RunOne(Write& write);
  void WaitUntilIdle();
  // Under the lock: the writes waiting, to run by the caller.
  std::deque<Write> TakeBatch();
  void RunBatch(std::deque<Write>& batch);
  // Under the lock: the batch has run.
  void EndBatch(std::deque<Write>&& batch);

  // The writer whose writes the thread is running now, if any.
  static thread_local const BackgroundWriter* runningWrites;

  const size_t queueLimit_;
  const std::function<void()> onIdle_;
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
  std::atomic<int64_t> outstanding_{0};  // handed over, and the writing thread not idle since
  std::atomic<int64_t> unrun_{0};        // handed over and not yet started
  std::atomic<double> processorSeconds_{0};
  std::atomic<int64_t> writesRun_{0};
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace tarvik
