/*
 * Restores a session from a database in two stages: the rows are read, on a worker thread or at
 * once in Start, and then applied in short turns on the task's own thread. Control passes from
 * Start to RowsRead, ApplyTurn and End through the event loop, while RunToEnd finishes without it.
 */
#include "shell/session_restore_task.h"

#include <QTimer>

#include "model/model_globals.h"

namespace tarvik {

SessionRestoreTask::SessionRestoreTask(std::unique_ptr<Database> source, TDateTime startDateTime, Hooks hooks)
    : SessionRestoreTask(std::move(source), nullptr, startDateTime, std::move(hooks)) {}

SessionRestoreTask::SessionRestoreTask(Database& readHere, TDateTime startDateTime, Hooks hooks)
    : SessionRestoreTask(nullptr, &readHere, startDateTime, std::move(hooks)) {}

// Exactly one of `owned` and `readHere` is given. job_ refers to the database through owned_, so
// owned_ must be declared before it.
SessionRestoreTask::SessionRestoreTask(std::unique_ptr<Database> owned, Database* readHere,
                                       TDateTime startDateTime, Hooks hooks)
    : owned_(std::move(owned)),
      readHere_(readHere != nullptr),
      hooks_(std::move(hooks)),
      job_(owned_ ? *owned_ : *readHere,
           RestoreProgress{[this](const QString& text) { progressText_ = text; },
                           [this] {
                             if (hooks_.HideAfterLaps) hooks_.HideAfterLaps();
                           }},
           startDateTime) {}

SessionRestoreTask::~SessionRestoreTask() {
  stop_ = true;
  if (reader_.joinable()) reader_.join();
}

void SessionRestoreTask::Start() {
  running_ = true;
  if (readHere_) {
    const bool read = job_.ReadRows(stop_);
    // Posted rather than called, so Start returns before Finished can run.
    QTimer::singleShot(0, this, [this, read] { RowsRead(read); });
    return;
  }
  reader_ = std::thread([this] {
    const bool read = job_.ReadRows(stop_);
    QMetaObject::invokeMethod(
        this, [this, read] { RowsRead(read); }, Qt::QueuedConnection);
  });
}

void SessionRestoreTask::Abort() {
  stop_ = true;
  AbortRestore = true;
}

void SessionRestoreTask::RowsRead(bool read) {
  if (reader_.joinable()) reader_.join();
  // RunToEnd may have finished the job while this call was still queued.
  if (!running_) return;
  if (!read) return End();
  ApplyTurn();
}

void SessionRestoreTask::ApplyTurn() {
  if (!running_) return;
  const bool ended = job_.ApplySteps(kRestoreStepBudget);
  if (hooks_.ShowProgress && !progressText_.isEmpty()) hooks_.ShowProgress(progressText_);
  if (ended) return End();
  // Going back to the event loop between turns lets other events be handled.
  QTimer::singleShot(0, this, [this] { ApplyTurn(); });
}

void SessionRestoreTask::RunToEnd() {
  if (!running_) return;
  // The reading, when it still runs, ends at its next table; a job stopped there has nothing to apply
  // and ends at its first step.
  if (reader_.joinable()) reader_.join();
  while (!job_.ApplySteps(std::chrono::hours(1))) {
  }
  End();
}

void SessionRestoreTask::End() {
  // Cleared before the hook, so turns still queued, or a RunToEnd called from it, do nothing.
  running_ = false;
  if (hooks_.Finished) hooks_.Finished(job_.Result());
}

}  // namespace tarvik
