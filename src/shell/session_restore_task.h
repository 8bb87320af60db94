#pragma once
// A restore from a session database that leaves the main thread to the window: the session's rows are
// read on a thread of its own, then the live model is rebuilt on the main thread in steps of at most
// kRestoreStepBudget, the event loop running between two of them (the display ticks, the window
// paints, an Abort click is handled). The caller holds the decoding of the feed from the start to
// the end, since the live tables are rebuilt meanwhile. Window-free: the progress text and the end go
// to hooks.
#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "model/session_restore.h"
#include "platform/database.h"

namespace tarvik {

// The longest stretch a restore holds the main thread in one go.
inline constexpr std::chrono::milliseconds kRestoreStepBudget{40};

class SessionRestoreTask : public QObject {
 public:
  struct Hooks {
    // The latest progress text, once per turn on the main thread.
    std::function<void(const QString& text)> ShowProgress;
    // Once the laps are restored, while the section times follow.
    std::function<void()> HideAfterLaps;
    // The restore has ended (the outcome says how). The task is destroyed later, not from here.
    std::function<void(const RestoreResult& result)> Finished;
  };

  // Restores from `source`, a connection open on the session's file that the task takes over and reads
  // on its own thread; or, with `readHere`, a connection only this thread may use (a session database
  // held in memory), whose rows are then read on this thread when the task starts.
  SessionRestoreTask(std::unique_ptr<Database> source, TDateTime startDateTime, Hooks hooks);
  SessionRestoreTask(Database& readHere, TDateTime startDateTime, Hooks hooks);
  // Stops the reading and waits for its thread.
  ~SessionRestoreTask() override;
  SessionRestoreTask(const SessionRestoreTask&) = delete;
  SessionRestoreTask& operator=(const SessionRestoreTask&) = delete;

  void Start();
  // Stops the restore: the reading at its next table, the rebuilding at its next row (AbortRestore);
  // the steps left still make the model consistent with what was read.
  void Abort();
  // Runs what is left of the restore now, on this thread (the program is closing).
  void RunToEnd();
  bool Running() const { return running_; }

 private:
  SessionRestoreTask(std::unique_ptr<Database> owned, Database* readHere, TDateTime startDateTime, Hooks hooks);
  void RowsRead(bool read);
  void ApplyTurn();
  void End();

  std::unique_ptr<Database> owned_;
  bool readHere_;
  Hooks hooks_;
  QString progressText_;
  SessionRestoreJob job_;
  std::atomic<bool> stop_{false};
  std::thread reader_;
  bool running_ = false;
};

}  // namespace tarvik
