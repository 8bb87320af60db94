/*
 * Sends a session by collecting lines that are already due and writing them out before each sleep.
 * Due times count from one clock started at the beginning, so a sleep that runs long shortens the
 * next one instead of adding up.
 */
#include "feed_pacing.h"

#include <QElapsedTimer>
#include <QFileDevice>
#include <chrono>
#include <thread>

namespace tarvik {

namespace {

constexpr qsizetype kWriteChunk = 1 << 16;

// A short write counts as a failure, and the buffer is emptied either way.
bool WriteAll(QIODevice& out, QByteArray& pending) {
  if (pending.isEmpty()) return true;
  const bool written = out.write(pending) == pending.size();
  pending.clear();
  return written;
}

}  // namespace

double DueMs(const FeedSimSession& session, const FeedSimEvent& event, double speed) {
  // At speed 10 an event 30000 ms into the session is due after 3000 ms.
  return speed > 0 ? session.ElapsedMs(event) / speed : 0.0;
}

bool WriteSessionPaced(QIODevice& out, const FeedSimSession& session, double speed) {
  QElapsedTimer clock;
  clock.start();
  QByteArray pending;
  for (const FeedSimEvent& event : session.events) {
    const double wait = DueMs(session, event, speed) - static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (wait > 0) {
      // Lines due together leave together; a reader sees each as soon as it is due.
      if (!WriteAll(out, pending)) return false;
      if (auto* file = qobject_cast<QFileDevice*>(&out)) file->flush();
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
    }
    pending.append(event.line);
    // Bounds the buffer when many lines are due at once, as at speed 0.
    if (pending.size() >= kWriteChunk && !WriteAll(out, pending)) return false;
  }
  return WriteAll(out, pending);
}

}  // namespace tarvik
