#pragma once
// A call that may take seconds (the office starting, a workbook written lap by lap) run on a thread of
// its own while the main thread goes on with its timers and the feed: the user's clicks and keys wait
// until the call has returned, so nothing the call relies on is changed by the user meanwhile.
#include <QApplication>
#include <QElapsedTimer>
#include <chrono>
#include <functional>
#include <future>

#include "platform/spreadsheet_job.h"

namespace tarvik {

// Runs `work` off the main thread and returns its result; `waiting` hears, between the event slices,
// how many milliseconds the call has taken so far.
template <typename Work>
auto CallOffThread(Work work, const std::function<void(qint64)>& waiting = {}) -> decltype(work()) {
  auto done = std::async(std::launch::async, std::move(work));
  QElapsedTimer waited;
  waited.start();
  while (done.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
    if (waiting) waiting(waited.elapsed());
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
  return done.get();
}

// A spreadsheet job written by the office while the timing goes on.
inline SheetJobResult RunSheetJobOffThread(SpreadsheetBackend& backend, const SheetJob& job) {
  return CallOffThread([&backend, &job] { return RunSheetJob(backend, job); });
}

}  // namespace tarvik
