#pragma once
// How long the program held the main thread at most: a probe timer ticks on the main thread every few
// milliseconds, and each gap between two ticks, less the time the thread spent waiting for a processor
// meanwhile (the system's run-queue delay of the thread), is a stretch the thread was busy or waiting
// on something of the program's own. A loaded machine delays the ticks, but that delay is the system's,
// so it is not counted.
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QTimer>
#include <algorithm>

namespace tarvik::test {

class MainThreadBlocks {
 public:
  explicit MainThreadBlocks(int probeMs = 5) {
    clock_.start();
    Restart();
    QObject::connect(&probe_, &QTimer::timeout, [this] { Tick(); });
    probe_.start(probeMs);
  }
  // Forgets what was measured so far.
  void Restart() {
    longest_ = 0;
    last_wall_ = clock_.nsecsElapsed();
    last_delay_ = RunQueueDelayNs();
  }
  // The longest stretch since the last restart, in milliseconds.
  qint64 LongestMs() {
    Tick();
    return longest_ / 1000000;
  }

 private:
  // The time the calling thread has waited for a processor since it started; 0 when the system does
  // not say (then the gaps count whole).
  static qint64 RunQueueDelayNs() {
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stat.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
    return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
  }
  void Tick() {
    const qint64 wall = clock_.nsecsElapsed(), delay = RunQueueDelayNs();
    longest_ = std::max(longest_, (wall - last_wall_) - (delay - last_delay_));
    last_wall_ = wall;
    last_delay_ = delay;
  }

  QElapsedTimer clock_;
  QTimer probe_;
  qint64 longest_ = 0;
  qint64 last_wall_ = 0;
  qint64 last_delay_ = 0;
};

}  // namespace tarvik::test
