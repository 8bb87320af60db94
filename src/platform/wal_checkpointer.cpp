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

void WalCheckpointer::Committed(sqlite3* writer, int logFrames) {
  int backfilled = backfilledFrames_.load();
  if (logFrames < backfilled) {
    // The writer started the log over after a checkpoint had copied all of it.
    backfilled = 0;
    backfilledFrames_.store(0);
  }
  if (logFrames < thresholdFrames_ || logFrames <= backfilled) return;
  if (logFrames >= 2 * thresholdFrames_) {
    CatchUp(writer);
    return;
  }
  {
    const std::lock_guard lock(mutex_);
    requested_ = true;
  }
  wake_.notify_one();
}

void WalCheckpointer::CatchUp(sqlite3* writer) {
  int logFrames = 0;
  int copiedFrames = 0;
  const int rc =
      sqlite3_wal_checkpoint_v2(writer, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
  const std::lock_guard lock(mutex_);
  if (rc == SQLITE_OK)
    backfilledFrames_.store(copiedFrames);
  else if (rc != SQLITE_BUSY)
    Failed(QString::fromUtf8(sqlite3_errmsg(writer)));
}

void WalCheckpointer::Failed(const QString& error) {
  if (error_) return;
  error_ = error;
  errorTaken_ = false;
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
    if (done)
      error_.reset();
    else
      Failed(error);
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
  // Busy: the writer is catching up right now.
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
