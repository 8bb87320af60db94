#pragma once
// A race replayed through the program's own replay path, for the replay benchmarks: a main window with
// its timers, displays, relay and hooks, the log opened with "Load File" and played with "Play" at
// speed 99, the event loop running between the replay's steps, until the log is closed at its end and
// every row is written. The session's close when the race turns cold (its snapshot file and logs) is
// timed apart and left out of the replay's time: it is the close's, not the replay's.
#include <QCoreApplication>
#include <QFile>
#include <chrono>

#include "bench_decoder.h"
#include "bench_program.h"
#include "shell/input_dispatcher.h"
#include "shell/main_form.h"
#include "shell/replay_pacing.h"

namespace tarvik {

// Writes the drains into a replay log; the number of messages in it.
inline int64_t WriteReplayLog(const QString& log, const QList<QByteArray>& drains) {
  int64_t messages = 0;
  QFile file(log);
  file.open(QIODevice::WriteOnly);
  for (const QByteArray& drain : drains) {
    file.write(drain);
    messages += drain.count("\r\n");
  }
  return messages;
}

struct ProgramReplay {
  double replaySeconds = 0;      // the main thread's processor time, the close's left out
  double closeSeconds = 0;       // the main thread's processor time in the session's close
  double replayWallSeconds = 0;  // from "Play" to the last row written, the close's main-thread time left out
};

inline ProgramReplay ProgramReplaySeconds(const QString& log, bool withDatabase) {
  BenchProgram program;
  ProgramReplay result;
  {
    TfrmMain form(program.Environment());
    form.resize(1400, 800);
    form.show();
    program.Dialogs.QueueFileName(log);
    form.Item("mnuLoadFile")->trigger();
    if (!withDatabase) form.Item("mnuDisableDB")->trigger();
    form.ReplaySpeed = kFastestReplaySpeed;
    // The user clicks Play on a window already drawn: its first paint is not the replay's.
    QCoreApplication::processEvents();
    InputDispatcherHooks& hooks = form.Dispatcher()->Hooks;
    double closeWallSeconds = 0;
    hooks.CloseSession = [close = hooks.CloseSession, &result, &closeWallSeconds](bool exiting) {
      const double start = ThreadSeconds();
      const auto wallStart = std::chrono::steady_clock::now();
      close(exiting);
      result.closeSeconds += ThreadSeconds() - start;
      closeWallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    };
    const double start = ThreadSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    form.Item("mnuPlay")->trigger();
    while (form.Replay.IsOpen()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    SessionDatabase.Settle();
    result.replaySeconds = ThreadSeconds() - start - result.closeSeconds;
    result.replayWallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count() - closeWallSeconds;
  }
  return result;
}

}  // namespace tarvik
