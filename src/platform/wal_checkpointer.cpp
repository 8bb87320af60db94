#include "platform/wal_checkpointer.h"

#include <sqlite3.h>

#include "platform/database.h"

namespace tarvik {

WalCheckpointer::WalCheckpointer(const QString& fileName, int thresholdFrames)
    : fileName_(fileName), thresholdFrames_(thresholdFrames), thread_([this] { Run(); }) {}

WalCheckpointer::~WalCheckpointer() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void WalCheckpointer::Committed(int logFrames) {
  int backfilled = backfilledFrames_.load();
  if (logFrames < backfilled) {
    // The writer started the log over after a checkpoint had copied all of it.
    backfilled = 0;
    backfilledFrames_.store(0);
  }
  if (logFrames - backfilled < thresholdFrames_) return;
  {
    const std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

std::optional<QString> WalCheckpointer::TakeError() {
  const std::lock_guard lock(mutex_);
  if (!error_ || errorTaken_) return std::nullopt;
  errorTaken_ = true;
  return error_;
}

void WalCheckpointer::Run() {
  Database db;
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return requested_ || stopping_; });
    if (stopping_) return;
    requested_ = false;
    lock.unlock();
    QString error;
    const bool done = Checkpoint(db, error);
    lock.lock();
    if (done) {
      error_.reset();
    } else if (!error_) {
      error_ = error;
      errorTaken_ = false;
    }
  }
}

bool WalCheckpointer::Checkpoint(Database& db, QString& error) {
  try {
    if (!db.IsOpen()) db.Open(fileName_, Database::OpenMode::kOpenExisting);
  } catch (const DatabaseError& e) {
    error = e.Message();
    return false;
  }
  int logFrames = 0;
  int copiedFrames = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(db.Handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
  // Busy: another connection is checkpointing right now; the next commit asks again.
  if (rc == SQLITE_BUSY) return true;
  if (rc != SQLITE_OK) {
    error = QString::fromUtf8(sqlite3_errmsg(db.Handle()));
    return false;
  }
  backfilledFrames_.store(copiedFrames);
  ++checkpoints_;
  return true;
}

}  // namespace tarvik
