#pragma once
// Writes session snapshot files without holding up the feed. The main thread takes the live session
// apart from the model (CaptureSessionSnapshot, a copy of handles); a worker thread encodes it a few
// cars at a time, compresses each full piece of the stream as it comes and writes it to the file, so
// neither the main thread's share nor the memory taken grows with the race. Files are written one after
// the other in the order they were asked for, and the outcome comes back on the main thread. Finish
// waits for every write under way, so none is lost when the program ends during one.
#include <QObject>
#include <QString>
#include <functional>
#include <future>

#include "model/session_snapshot.h"

namespace tarvik {

class SnapshotFileWriter : public QObject {
 public:
  struct Outcome {
    QString fileName;
    bool written = false;
    double seconds = 0;  // from the start of the capture to the end of the write
    QString error;       // why the file was not written
  };
  using Done = std::function<void(const Outcome&)>;

  SnapshotFileWriter() = default;
  ~SnapshotFileWriter() override;
  SnapshotFileWriter(const SnapshotFileWriter&) = delete;
  SnapshotFileWriter& operator=(const SnapshotFileWriter&) = delete;

  // Takes the live session's snapshot now. When it cannot be taken, returns false and `done` is never
  // called; otherwise the file is written behind the caller's back and `done` runs on the main thread
  // once it is (unless this writer is gone by then).
  bool Start(const QString& fileName, Done done);
  // Waits until every file asked for is written.
  void Finish();

  // A step on the writing thread before each write; tests put one there that waits, to watch the main
  // thread go on.
  std::function<void()> BeforeWrite;

 private:
  // The last write asked for; each write waits for the one before it.
  std::shared_future<void> last_;
};

}  // namespace tarvik
