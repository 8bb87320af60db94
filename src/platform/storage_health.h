#pragma once
// What the writer of a file tells its owner about writes the storage refused (a full disk, a file made
// read-only, an input/output error). Such writes are not given up: they wait, in order, and are tried
// again until the storage takes them. The writer reports each change once, from whatever thread it
// runs on; the owner takes the reports on its own thread and shows them.
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace tarvik {

struct StorageEvent {
  enum class Kind {
    Failed,     // the storage refused a write: it and the writes after it wait
    Resumed,    // every write that waited is written
    QueueFull,  // the waiting writes reached their bound: the writes after them are given up
    Lost,       // writes given up for good (the file closed while they waited, or past the bound)
  };
  Kind kind = Kind::Failed;
  QString fileName;
  QString reason;     // why the storage refused the writes: "disk full", "read-only" or the system's text
  int64_t count = 0;  // Lost: how many writes
};

class StorageHealth {
 public:
  // A write was refused; reported when writes were going through until now.
  void Failed(const QString& fileName, const QString& reason);
  // The waiting writes went through; reported when writes had been refused.
  void Resumed();
  // The bound was reached; reported once per outage.
  void QueueFull();
  // `count` writes were given up.
  void Lost(int64_t count);
  // The file was closed: an outage ends with it (a Lost report says what it cost).
  void Closed();

  // The reports since the last call, in order (owner's thread).
  std::vector<StorageEvent> TakeEvents();
  bool HasEvents() const { return has_events_.load(std::memory_order_acquire); }
  // While writes wait: the file and the reason of the outage.
  std::optional<StorageEvent> Outage() const;

 private:
  void Report(StorageEvent event);  // under the lock

  mutable std::mutex mutex_;
  std::optional<StorageEvent> outage_;
  QString file_name_;  // of the latest outage, for the reports that follow it
  bool queue_full_ = false;
  std::vector<StorageEvent> events_;
  std::atomic<bool> has_events_{false};
};

// Why the storage refused a write, from the system's error number: "disk full", "read-only", or the
// system's own text.
QString StorageFailureReason(int systemError);

}  // namespace tarvik
