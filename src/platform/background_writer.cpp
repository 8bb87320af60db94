#include "platform/background_writer.h"

#include <ctime>
#include <stdexcept>
#include <utility>

#include "platform/database.h"

namespace tarvik {
namespace {

double ThreadProcessorSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

}  // namespace

thread_local const BackgroundWriter* BackgroundWriter::runningWrites = nullptr;

BackgroundWriter::BackgroundWriter(size_t queueLimit, std::function<void()> onIdle)
    : queueLimit_(queueLimit == 0 ? 1 : queueLimit), onIdle_(std::move(onIdle)), thread_([this] { Run(); }) {}

void BackgroundWriter::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void BackgroundWriter::Post(std::function<void()> write, std::function<void()> onFailure) {
  std::vector<std::deque<Write>> finished;  // freed here, after the lock
  std::unique_lock lock(mutex_);
  finished.swap(finished_);
  roomOrIdle_.wait(lock, [this] { return queue_.size() < queueLimit_; });
  queue_.push_back({std::move(write), std::move(onFailure)});
  unrun_.fetch_add(1, std::memory_order_relaxed);
  outstanding_.fetch_add(1, std::memory_order_relaxed);
  if (queue_.size() == kWakeAfter) wake_.notify_one();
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

void BackgroundWriter::RunOne(Write& write) { RunHandlingFailure(write.write, std::move(write.onFailure)); }

void BackgroundWriter::RunHandlingFailure(const std::function<void()>& write,
                                          std::function<void()> onFailure) {
  QString failure;
  try {
    write();
    return;
  } catch (const DatabaseError& e) {
    failure = e.Message();
  } catch (const std::exception& e) {
    failure = QString::fromLocal8Bit(e.what());
  }
  std::lock_guard lock(mutex_);
  if (onFailure) {
    followUps_.push_back(std::move(onFailure));
  } else if (!error_) {
    error_ = failure;
  }
}

std::deque<BackgroundWriter::Write> BackgroundWriter::TakeBatch() {
  std::deque<Write> batch;
  batch.swap(queue_);
  running_ = true;
  return batch;
}

void BackgroundWriter::RunBatch(std::deque<Write>& batch) {
  const BackgroundWriter* const outer = std::exchange(runningWrites, this);
  for (Write& write : batch) {
    unrun_.fetch_sub(1, std::memory_order_relaxed);
    RunOne(write);
    writesRun_.fetch_add(1, std::memory_order_relaxed);
  }
  if (onIdle_ && !Backlogged()) {
    Write idle{onIdle_, {}};
    RunOne(idle);
  }
  runningWrites = outer;
}

void BackgroundWriter::EndBatch(std::deque<Write>&& batch) {
  outstanding_.fetch_sub(int64_t(batch.size()), std::memory_order_release);
  finished_.push_back(std::move(batch));
  running_ = false;
}

void BackgroundWriter::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  // Writes the writing thread has not taken yet run here at once, instead of waiting for it to wake.
  if (!running_ && !queue_.empty()) {
    std::deque<Write> batch = TakeBatch();
    lock.unlock();
    RunBatch(batch);
    lock.lock();
    EndBatch(std::move(batch));
  }
  roomOrIdle_.notify_all();
  roomOrIdle_.wait(lock, [this] { return outstanding_.load(std::memory_order_acquire) == 0; });
}

void BackgroundWriter::Run() {
  for (;;) {
    std::deque<Write> batch;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || (!queue_.empty() && !running_); });
      if (queue_.empty()) return;  // stopping, and every write has run
      batch = TakeBatch();
    }
    roomOrIdle_.notify_all();
    RunBatch(batch);
    processorSeconds_.store(ThreadProcessorSeconds(), std::memory_order_relaxed);
    {
      std::lock_guard lock(mutex_);
      EndBatch(std::move(batch));
    }
    roomOrIdle_.notify_all();
  }
}

}  // namespace tarvik
