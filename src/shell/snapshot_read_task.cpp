/*
 * Reads one file on its own thread, then queues Read to the thread this object lives in, which
 * joins the reader before outcome_ is moved to the callback.
 */
#include "shell/snapshot_read_task.h"

#include "shell/session_files.h"

namespace tarvik {

SnapshotReadTask::SnapshotReadTask(QString fileName, Finished finished)
    : fileName_(std::move(fileName)), finished_(std::move(finished)) {}

SnapshotReadTask::~SnapshotReadTask() {
  // Not joinable once Read has joined it.
  if (reader_.joinable()) reader_.join();
}

void SnapshotReadTask::Start() {
  reader_ = std::thread([this] {
    if (BeforeRead) BeforeRead();
    outcome_.Read = ReadSessionSnapshotFile(fileName_, outcome_.Snapshot, &outcome_.Error);
    QMetaObject::invokeMethod(this, [this] { Read(); }, Qt::QueuedConnection);
  });
}

void SnapshotReadTask::Read() {
  reader_.join();
  finished_(std::move(outcome_));
}

}  // namespace tarvik
