#pragma once
// A timer whose ticks keep their period while the main thread is busy. A worker thread sleeps to
// absolute deadlines on the monotonic clock, so the period does not drift, and hands each tick to the
// thread that owns the timer (the main thread); there the OnTimer handler and the timer() signal run,
// free to touch the data model and the windows. The worker waits until a tick has run before it hands
// on the next one, so handlers never overlap and ticks never pile up behind a busy main thread.
#include <QObject>
#include <QThread>
#include <cstdint>
#include <functional>
#include <memory>

namespace tarvik {

class TBrelvinTimerThread;

class TBrelvinTimer final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(uint Interval READ Interval WRITE SetInterval)

 public:
  // Called with the timer as sender.
  using TNotifyEvent = std::function<void(QObject* sender)>;

  // Starts disabled, with an interval of 1000 ms and normal thread priority; the worker thread starts
  // with the first enabling.
  explicit TBrelvinTimer(QObject* owner = nullptr);
  // Stops the worker and joins it; safe from any handler on the owning thread, the timer's own OnTimer
  // included, and while a tick is on its way (that tick then calls nothing).
  ~TBrelvinTimer() override;

  bool Enabled() const;
  // Enabling with a non-zero interval starts ticking one interval later; enabling with an interval of 0
  // only sets the flag. Once disabling returns, no handler runs, not even for a tick already queued.
  void SetEnabled(bool value);

  // Period in milliseconds.
  uint32_t Interval() const;
  // A different value restarts a running timer with the new period (first tick one period after the
  // change) and leaves Enabled as it was; the same value changes nothing.
  void SetInterval(uint32_t value);

  const TNotifyEvent& OnTimer() const;
  void SetOnTimer(TNotifyEvent handler);

  QThread::Priority ThreadPriority() const;
  void SetThreadPriority(QThread::Priority value);

 signals:
  // Emitted on each tick after OnTimer, while the timer is still enabled.
  void timer();

 private:
  // Runs one tick on the owning thread; a tick of an earlier enabling or period runs nothing.
  void DoTimer(uint64_t tick, uint64_t round);
  // Passes the running state and period to the worker, starting it the first time it must run.
  void UpdateWorker();

  std::shared_ptr<TBrelvinTimerThread> worker_;
  std::unique_ptr<QThread> thread_;
  TNotifyEvent on_timer_;
  bool enabled_ = false;
  uint32_t interval_ = 1000;
  QThread::Priority priority_ = QThread::NormalPriority;
};

}  // namespace tarvik
