#include "common/brelvin_timer.h"

#include <QPointer>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tarvik {

// The worker's state, shared by the timer (owning thread) and the worker thread. A tick being run holds
// a reference too, so a handler that destroys its timer leaves the state alive until the tick is done.
class TBrelvinTimerThread {
 public:
  using Clock = std::chrono::steady_clock;
  // Hands a tick to the owning thread without waiting; called with the state locked.
  using PostTick = std::function<void(uint64_t tick, uint64_t round)>;

  // Each start, stop or change of period begins a new round; ticks of an older round run nothing.
  void Restart(bool running, uint32_t interval) {
    std::lock_guard lock(mutex_);
    running_ = running;
    interval_ = interval;
    ++round_;
    wake_.notify_all();
  }

  bool IsCurrent(uint64_t round) {
    std::lock_guard lock(mutex_);
    return running_ && round == round_;
  }

  void FinishTick(uint64_t tick) {
    std::lock_guard lock(mutex_);
    finished_ = tick;
    wake_.notify_all();
  }

  void Terminate() {
    std::lock_guard lock(mutex_);
    terminated_ = true;
    wake_.notify_all();
  }

  void Execute(const PostTick& post);

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool terminated_ = false;
  bool running_ = false;
  uint32_t interval_ = 1000;
  uint64_t round_ = 0;
  uint64_t posted_ = 0;    // last tick handed to the owning thread
  uint64_t finished_ = 0;  // last tick the owning thread has run (or dropped)
};

// A tick is handed on only once the previous one has run, so at most one is ever pending: ticks that fall
// due while a handler runs (or while the owning thread is busy) collapse into one, handed on as soon as
// the previous one is done, and the schedule keeps its phase by skipping the deadlines already past.
void TBrelvinTimerThread::Execute(const PostTick& post) {
  std::unique_lock lock(mutex_);
  while (!terminated_) {
    if (!running_) {
      wake_.wait(lock, [&] { return terminated_ || running_; });
      continue;
    }
    const uint64_t round = round_;
    const auto changed = [&] { return terminated_ || round_ != round; };
    const Clock::duration period = std::chrono::milliseconds(interval_);
    Clock::time_point deadline = Clock::now() + period;
    while (!wake_.wait_until(lock, deadline, changed)) {
      wake_.wait(lock, [&] { return changed() || finished_ == posted_; });
      if (changed()) break;
      post(++posted_, round);
      const Clock::duration behind = Clock::now() - deadline;
      deadline += (behind / period + 1) * period;
    }
  }
}

TBrelvinTimer::TBrelvinTimer(QObject* owner)
    : QObject(owner), worker_(std::make_shared<TBrelvinTimerThread>()) {
  // The worker posts only while not terminated, and the destructor terminates it before anything of
  // this object goes away; ticks still queued then are dropped with the object.
  thread_.reset(QThread::create([this, worker = worker_] {
    worker->Execute([this](uint64_t tick, uint64_t round) {
      QMetaObject::invokeMethod(
          this, [this, tick, round] { DoTimer(tick, round); }, Qt::QueuedConnection);
    });
  }));
}

TBrelvinTimer::~TBrelvinTimer() {
  enabled_ = false;
  worker_->Terminate();
  thread_->wait();
}

bool TBrelvinTimer::Enabled() const { return enabled_; }

void TBrelvinTimer::SetEnabled(bool value) {
  if (value == enabled_) return;
  enabled_ = value;
  UpdateWorker();
}

uint32_t TBrelvinTimer::Interval() const { return interval_; }

void TBrelvinTimer::SetInterval(uint32_t value) {
  if (value == interval_) return;
  interval_ = value;
  UpdateWorker();
}

const TBrelvinTimer::TNotifyEvent& TBrelvinTimer::OnTimer() const { return on_timer_; }

void TBrelvinTimer::SetOnTimer(TNotifyEvent handler) { on_timer_ = std::move(handler); }

QThread::Priority TBrelvinTimer::ThreadPriority() const { return priority_; }

void TBrelvinTimer::SetThreadPriority(QThread::Priority value) {
  priority_ = value;
  if (thread_->isRunning()) thread_->setPriority(value);
}

void TBrelvinTimer::UpdateWorker() {
  const bool running = enabled_ && interval_ > 0;
  worker_->Restart(running, interval_);
  if (running && !thread_->isRunning()) thread_->start(priority_);
}

void TBrelvinTimer::DoTimer(uint64_t tick, uint64_t round) {
  const std::shared_ptr<TBrelvinTimerThread> worker = worker_;
  const QPointer<TBrelvinTimer> alive(this);
  // Checked again before each call: a handler may disable, restart or destroy the timer. A failing
  // handler must not stop the timer, so its exceptions are dropped.
  const auto live = [&] { return alive && worker->IsCurrent(round); };
  if (live()) {
    try {
      const TNotifyEvent handler = on_timer_;  // a copy: the handler may replace itself or free the timer
      if (handler) handler(this);
    } catch (...) {
    }
  }
  if (live()) {
    try {
      emit timer();
    } catch (...) {
    }
  }
  worker->FinishTick(tick);
}

}  // namespace tarvik
