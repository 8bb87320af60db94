#pragma once
// Writes session snapshot files without holding up the feed. The snapshot stream is built on the main
// thread, where it reads the live model in one go between two messages; compressing it and writing the
// file run on a worker thread, one file after the other in the order they were asked for, and the
// outcome comes back on the main thread. Finish waits for every write under way, so none is lost when
// the program ends during one.
#include <QByteArray>
#include <QByteArrayView>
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
    double seconds = 0;  // from the start of the build to the end of the write
  };
  using Done = std::function<void(const Outcome&)>;

  SnapshotFileWriter() = default;
  ~SnapshotFileWriter() override;
  SnapshotFileWriter(const SnapshotFileWriter&) = delete;
  SnapshotFileWriter& operator=(const SnapshotFileWriter&) = delete;

  // Builds the live session's snapshot now. When it cannot be built, returns false and `done` is never
  // called; otherwise the file is written behind the caller's back and `done` runs on the main thread
  // once it is (unless this writer is gone by then).
  bool Start(const QString& fileName, Done done);
  // Waits until every file asked for is written.
  void Finish();

  // The compression of a built stream; tests put a step here that waits, to watch the main thread go on.
  std::function<QByteArray(QByteArrayView stream)> Compress = CompressSnapshotStream;

 private:
  // The last write asked for; each write waits for the one before it.
  std::shared_future<void> last_;
};

}  // namespace tarvik
