#pragma once
// Reads a session snapshot file (".bin") on a thread of its own: the file, its inflating and its
// decoding, most of what a load takes, while the main thread goes on with the window. The live model
// is not touched here: the outcome comes back on the main thread, which applies it.
#include <QObject>
#include <QString>
#include <functional>
#include <thread>

#include "model/session_snapshot.h"

namespace tarvik {

class SnapshotReadTask : public QObject {
 public:
  struct Outcome {
    bool Read = false;
    SessionSnapshot Snapshot;
    QString Error;  // why the file could not be read
  };
  using Finished = std::function<void(Outcome&& outcome)>;

  // `finished` runs on the thread that called Start, once the file is read (unless this task is gone).
  SnapshotReadTask(QString fileName, Finished finished);
  // Waits for the reading thread; its outcome is dropped.
  ~SnapshotReadTask() override;
  SnapshotReadTask(const SnapshotReadTask&) = delete;
  SnapshotReadTask& operator=(const SnapshotReadTask&) = delete;

  void Start();

  // A step on the reading thread before the file is read; tests put one there that waits, to watch
  // the main thread go on.
  std::function<void()> BeforeRead;

 private:
  void Read();

  QString fileName_;
  Finished finished_;
  Outcome outcome_;
  std::thread reader_;
};

}  // namespace tarvik
