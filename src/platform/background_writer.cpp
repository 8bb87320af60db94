/*
 * Queues writes under a mutex and runs them in whole batches, on the writing thread or on a caller
 * waiting in Settle. TakeBatch swaps the queue out and sets running_, RunBatch works without the
 * lock, and EndBatch lowers outstanding_ and clears running_. RunKept decides what becomes of a
 * write: held in kept_ until a commit, parked in waiting_ during a storage outage, or reported as
 * failed. Stall moves kept_ to waiting_ and Retry sends it through RunKept again.
 */
#include "platform/background_writer.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <utility>

#include "platform/database.h"
#include "platform/storage_health.h"

namespace tarvik {
namespace {

// Counts the calling thread alone, so Run calls it on the writing thread; batches run by a caller
// in Settle are not included.
double ThreadProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

}  // namespace

thread_local const BackgroundWriter* BackgroundWriter::runningWrites = nullptr;

// A limit of 0 becomes 1, because Push waits for a size below the limit and would otherwise never
// find room.
BackgroundWriter::BackgroundWriter(size_t queueLimit, Owner owner)
    : queueLimit_(queueLimit == 0 ? 1 : queueLimit), owner_(std::move(owner)), thread_([this] { Run(); }) {}

void BackgroundWriter::Stop() {
  // A second call, such as the destructor's after an explicit Stop, ends here.
  if (!thread_.joinable()) return;
  {
    // Set under the mutex so that the change cannot fall between Run's check of the flag and its
    // sleep, which would lose the notification.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  // The writes the storage refused get a last try here, alone with the database now.
  if (!Stalled()) return;
  // Marks this thread as the writing one, so that database calls inside the retried writes run
  // directly instead of being handed to the ended thread.
  const BackgroundWriter* const outer = std::exchange(runningWrites, this);
  Retry();
  runningWrites = outer;
  GiveUpWaiting();
}

void BackgroundWriter::Post(std::function<void()> write, std::function<void()> onFailure) {
  Push({std::move(write), std::move(onFailure)});
}

void BackgroundWriter::PostStep(std::function<void()> step) { Push({std::move(step), {}, true}); }

void BackgroundWriter::Push(Write&& write) {
  std::vector<std::deque<Write>> finished;  // freed here, after the lock
  std::unique_lock lock(mutex_);
  finished.swap(finished_);
  roomOrIdle_.wait(lock, [this] { return queue_.size() < queueLimit_; });
  queue_.push_back(std::move(write));
  handedOver_.fetch_add(1, std::memory_order_relaxed);
  outstanding_.fetch_add(1, std::memory_order_relaxed);
  // Equality notifies once per filling: the 64th write wakes the thread, the 65th does not. A
  // thread busy at that moment misses nothing, since Run checks the queue before it sleeps.
  if (queue_.size() == kWakeAfter) wake_.notify_one();
}

void BackgroundWriter::Poke() {
  if (!Stalled()) return;
  // The empty write only gives Run a batch to take; RetryDue still decides whether the waiting
  // writes are tried.
  Post({});
  Wake();
}

bool BackgroundWriter::RetryDue() const {
  return Stalled() && std::chrono::steady_clock::now() >= nextRetry_;
}

void BackgroundWriter::Wake() {
  {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return;
  }
  wake_.notify_one();
}

std::optional<QString> BackgroundWriter::TakeError() {
  std::lock_guard lock(mutex_);
  return std::exchange(error_, std::nullopt);
}

std::vector<std::function<void()>> BackgroundWriter::TakeFailureFollowUps() {
  std::lock_guard lock(mutex_);
  return std::exchange(followUps_, {});
}

void BackgroundWriter::RunHandlingFailure(const std::function<void()>& write,
                                          std::function<void()> onFailure) {
  try {
    write();
  } catch (const DatabaseError& e) {
    // Under RunKept or RunIdle this leads to Stall, which queues the work again, so it is not
    // recorded as a failure here.
    if (IsStorageFailure(e)) throw;
    Failed(e.Message(), std::move(onFailure));
  } catch (const std::exception& e) {
    Failed(QString::fromLocal8Bit(e.what()), std::move(onFailure));
  }
}

void BackgroundWriter::Failed(const QString& failure, std::function<void()> onFailure) {
  std::lock_guard lock(mutex_);
  if (onFailure) {
    followUps_.push_back(std::move(onFailure));
  } else if (!error_) {
    error_ = failure;
  }
}

void BackgroundWriter::RunKept(Write& write) {
  if (!write.write) return;  // a poke
  // Nothing may overtake a refused write, so later ones queue behind it without being tried.
  if (Stalled()) return Wait(std::move(write));
  try {
    write.write();
  } catch (const DatabaseError& e) {
    if (IsStorageFailure(e)) return Stall(StorageFailureText(e), std::move(write));
    // Not added to kept_, so a later Stall does not run a write again that failed for its own
    // reasons.
    return Failed(e.Message(), std::move(write.onFailure));
  } catch (const std::exception& e) {
    return Failed(QString::fromLocal8Bit(e.what()), std::move(write.onFailure));
  }
  // For begin, insert, insert, commit, the first three are kept; once the commit leaves no
  // transaction open, ReleaseKept lets them go.
  if (owner_.stored && !owner_.stored())
    kept_.push_back(std::move(write));
  else
    ReleaseKept();
}

void BackgroundWriter::RunIdle() {
  if (!owner_.onIdle || Stalled()) return;
  try {
    owner_.onIdle();
  } catch (const DatabaseError& e) {
    // No single write was refused here; those to repeat are all in kept_.
    if (IsStorageFailure(e)) return Stall(StorageFailureText(e), std::nullopt);
    Failed(e.Message(), {});
  } catch (const std::exception& e) {
    Failed(QString::fromLocal8Bit(e.what()), {});
  }
  if (!owner_.stored || owner_.stored()) ReleaseKept();
}

void BackgroundWriter::ReleaseKept() {
  ReportResumedOnceStored();
  if (kept_.empty()) return;
  std::lock_guard lock(mutex_);
  finished_.emplace_back().swap(kept_);
}

// Undo takes back exactly what kept_ holds, so both must cover the same span. With A and B kept
// and C refused, waiting_ becomes A, B, C, and a later D is appended by Wait.
void BackgroundWriter::Stall(const QString& reason, std::optional<Write> refused) {
  if (owner_.undo) owner_.undo();
  std::deque<Write> again = std::exchange(kept_, {});
  if (refused) again.push_back(std::move(*refused));
  resumePending_ = false;
  stalled_.store(true, std::memory_order_release);
  nextRetry_ = std::chrono::steady_clock::now() + kRetryInterval;
  if (owner_.health) owner_.health->Failed(owner_.fileName, reason);
  // Ahead of what waits already: a refusal in a retry runs its earlier writes again first.
  for (auto it = again.rbegin(); it != again.rend(); ++it) waiting_.push_front(std::move(*it));
}

void BackgroundWriter::Wait(Write&& write) {
  // Past the bound only the steps of the transactions still wait (little each), so that those that
  // wait stay whole.
  if (waiting_.size() < kMaxWaitingWrites || write.step)
    waiting_.push_back(std::move(write));
  else
    GiveUp(std::move(write));
}

void BackgroundWriter::GiveUp(Write&& write) {
  if (givenUp_++ == 0 && owner_.health) owner_.health->QueueFull();
  if (!write.onFailure) return;
  std::lock_guard lock(mutex_);
  followUps_.push_back(std::move(write.onFailure));
}

void BackgroundWriter::Retry() {
  std::deque<Write> again = std::exchange(waiting_, {});
  // Cleared before the loop, or RunKept would put every write straight back into waiting_.
  stalled_.store(false, std::memory_order_release);
  for (Write& write : again) RunKept(write);
  // The retry ends in a commit unless more writes follow at once.
  if (!Backlogged()) RunIdle();
  // The writes that waited ran inside a transaction; the storage has taken them only once it is
  // committed, so the outage ends there and not before (a disk that refuses the commit again would
  // otherwise report itself back every retry).
  resumePending_ = !Stalled();
  ReportResumedOnceStored();
  std::lock_guard lock(mutex_);
  finished_.push_back(std::move(again));
}

void BackgroundWriter::ReportResumedOnceStored() {
  if (!resumePending_ || Stalled() || (owner_.stored && !owner_.stored())) return;
  resumePending_ = false;
  if (!owner_.health) return;
  owner_.health->Lost(std::exchange(givenUp_, 0));
  owner_.health->Resumed();
}

int64_t BackgroundWriter::WaitingRowWrites() const {
  return std::count_if(waiting_.begin(), waiting_.end(), [](const Write& write) { return !write.step; });
}

void BackgroundWriter::GiveUpWaiting() {
  if (!Stalled()) return;
  // Steps are left out: begin, two rows and a commit waiting, with 3 given up earlier, report 5
  // lost.
  if (owner_.health) owner_.health->Lost(WaitingRowWrites() + std::exchange(givenUp_, 0));
  waiting_.clear();
  stalled_.store(false, std::memory_order_release);
}

std::deque<BackgroundWriter::Write> BackgroundWriter::TakeBatch() {
  std::deque<Write> batch;
  batch.swap(queue_);
  running_ = true;
  return batch;
}

void BackgroundWriter::RunBatch(std::deque<Write>& batch, bool retry) {
  const BackgroundWriter* const outer = std::exchange(runningWrites, this);
  if (retry) Retry();
  for (Write& write : batch) {
    // Raised before the write runs, so that Backlogged does not count the write itself: a commit
    // that is the last one handed over sees no backlog.
    started_.fetch_add(1, std::memory_order_relaxed);
    RunKept(write);
    writesRun_.fetch_add(1, std::memory_order_relaxed);
  }
  if (!Backlogged()) RunIdle();
  runningWrites = outer;
}

void BackgroundWriter::EndBatch(std::deque<Write>&& batch) {
  // Entries moved to kept_ or waiting_ still count in the batch's size, so Settle returns during
  // an outage too. The release pairs with the acquire in Settle.
  outstanding_.fetch_sub(int64_t(batch.size()), std::memory_order_release);
  finished_.push_back(std::move(batch));
  running_ = false;
}

void BackgroundWriter::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  // Writes the writing thread has not taken yet run here at once, instead of waiting for it to wake.
  if (!running_ && !queue_.empty()) {
    const bool retry = RetryDue();
    std::deque<Write> batch = TakeBatch();
    // The batch must run unlocked: Failed, GiveUp and ReleaseKept lock the same mutex.
    lock.unlock();
    RunBatch(batch, retry);
    lock.lock();
    EndBatch(std::move(batch));
  }
  roomOrIdle_.notify_all();
  roomOrIdle_.wait(lock, [this] { return outstanding_.load(std::memory_order_acquire) == 0; });
}

void BackgroundWriter::Run() {
  for (;;) {
    std::deque<Write> batch;
    bool retry = false;
    {
      std::unique_lock lock(mutex_);
      // Testing running_ keeps this thread off the connection while a caller in Settle runs a
      // batch.
      wake_.wait(lock, [this] { return stopping_ || (!queue_.empty() && !running_); });
      if (queue_.empty()) return;  // stopping, and every write has run
      retry = RetryDue();
      batch = TakeBatch();
    }
    // The queue is empty now, so a blocked Push can go on while the batch runs.
    roomOrIdle_.notify_all();
    RunBatch(batch, retry);
    processorSeconds_.store(ThreadProcessorSeconds(), std::memory_order_relaxed);
    {
      std::lock_guard lock(mutex_);
      EndBatch(std::move(batch));
    }
    roomOrIdle_.notify_all();
  }
}

}  // namespace tarvik
