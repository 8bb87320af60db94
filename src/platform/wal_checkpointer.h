#pragma once
// Folds a database's write-ahead log back into its file on a thread and a connection of its own, so
// that the writer's commits do not wait for the checkpoints. The writer tells it after each commit how
// long the log is; while the log holds `thresholdFrames` frames or more, the thread runs PASSIVE
// checkpoints (they copy what no reader still needs and never block the writer). A writer that commits
// without pause leaves the thread behind: at twice the threshold the writer copies the rest itself
// (little, after the thread's checkpoints), so that it starts the log over at its next transaction
// instead of making the file ever longer.
#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

struct sqlite3;

namespace tarvik {

class Database;

class WalCheckpointer {
 public:
  WalCheckpointer(const QString& fileName, int thresholdFrames);
  // Stops the thread, waiting for a checkpoint under way.
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  // Called on the writer's thread after a commit with the frames now in the log.
  void Committed(sqlite3* writer, int logFrames);
  // The failure of the latest checkpoint, once: a failure is handed out one time until a checkpoint
  // succeeds again.
  std::optional<QString> TakeError();
  // Checkpoints run to the end so far.
  int64_t Checkpoints() const { return checkpoints_.load(); }

 private:
  void Run();
  void CatchUp(sqlite3* writer);
  void Failed(const QString& error);  // under the lock
  // One PASSIVE checkpoint through the thread's own connection (opened at its first use); false with
  // `error` set when it failed.
  bool Checkpoint(Database& db, QString& error);

  const QString fileName_;
  const int thresholdFrames_;
  std::atomic<int> backfilledFrames_{0};  // the log's length when the last checkpoint ended
  std::atomic<int64_t> checkpoints_{0};
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stopping_ = false;
  std::optional<QString> error_;
  bool errorTaken_ = false;
  std::thread thread_;  // last: starts once everything above exists
};

}  // namespace tarvik
