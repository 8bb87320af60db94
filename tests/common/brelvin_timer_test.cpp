/*
 * Runs the timer against the real clock and a real Qt event loop, so times are checked as ranges
 * instead of exact values. SpinUntil and SpinFor serve events and let ticks arrive, while BusyWait
 * holds the main thread so that ticks fall due without being delivered. A TickLog attached to the
 * timer records the ticks and can run extra code inside the handler. The usual course is to attach
 * the log, set the interval, enable the timer, spin until enough ticks have come and then compare
 * the counts and times.
 */
#include "common/brelvin_timer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <stdexcept>
#include <vector>

namespace tarvik {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Runs the event loop until `done` holds or `limit` has passed; returns whether `done` held.
bool SpinUntil(const std::function<bool()>& done, milliseconds limit = milliseconds(2000)) {
  // The condition is checked every millisecond from inside the loop and may be evaluated many
  // times, so it should have no side effects.
  const auto deadline = Clock::now() + limit;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (done() || Clock::now() >= deadline) loop.quit();
  });
  poll.start(1);
  // Skips the loop when the condition already holds. The final check decides the result, so a
  // condition that comes true just as the time runs out still counts.
  if (!done()) loop.exec();
  return done();
}

void SpinFor(milliseconds span) {
  // A condition that is never true makes the loop run for the whole span.
  SpinUntil([] { return false; }, span);
}

// Keeps the main thread from serving events, as a long redraw or database write would.
void BusyWait(milliseconds span) {
  const auto end = Clock::now() + span;
  while (Clock::now() < end) {
  }
}

double Ms(Clock::duration span) { return std::chrono::duration<double, std::milli>(span).count(); }

// Records when each tick ran, and whether any ran off the main thread or with a wrong sender.
struct TickLog {
  std::vector<Clock::time_point> times;
  bool off_main_thread = false;
  bool wrong_sender = false;
  // Runs inside the handler after the tick is recorded.
  std::function<void(TBrelvinTimer*)> on_tick;

  void Attach(TBrelvinTimer* timer) {
    // The handler keeps pointers to the log and the timer, so the log must stay alive and in place
    // for as long as the timer can tick.
    timer->SetOnTimer([this, timer](QObject* sender) {
      // Recorded before on_tick runs, so Count() inside on_tick already includes the current tick:
      // 1 means the first one.
      times.push_back(Clock::now());
      // Both flags stick: one bad tick marks the whole log.
      off_main_thread |= QThread::currentThread() != QCoreApplication::instance()->thread();
      wrong_sender |= sender != timer;
      // Called last, because on_tick may delete the timer.
      if (on_tick) on_tick(timer);
    });
  }
  size_t Count() const { return times.size(); }
  bool Reached(size_t n) const { return times.size() >= n; }
};

TEST(BrelvinTimer, StartsDisabledWithDefaultProperties) {
  TBrelvinTimer timer;
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000u);
  EXPECT_EQ(timer.ThreadPriority(), QThread::NormalPriority);
  EXPECT_FALSE(timer.OnTimer());
}

TEST(BrelvinTimer, NoTicksUnlessEnabledWithAnInterval) {
  struct Case {
    const char* name;
    uint32_t interval;
    bool enable;
  };
  const Case cases[] = {{"interval set, never enabled", 10, false}, {"enabled with interval 0", 0, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBrelvinTimer timer;
    TickLog log;
    log.Attach(&timer);
    timer.SetInterval(c.interval);
    timer.SetEnabled(c.enable);
    // Eight periods of the 10 ms case, long enough for a wrong tick to show.
    SpinFor(milliseconds(80));
    EXPECT_EQ(log.Count(), 0u);
    // The two properties are independent: an interval of 0 silences the timer but leaves it
    // enabled.
    EXPECT_EQ(timer.Enabled(), c.enable);
    EXPECT_EQ(timer.Interval(), c.interval);
  }
}

TEST(BrelvinTimer, TicksReachTheMainThreadOnScheduleAndSurviveABusyMainThread) {
  constexpr int interval = 20;
  TBrelvinTimer timer;
  TickLog log;
  log.Attach(&timer);
  size_t emitted = 0;
  // Counts the signal separately from the handler, so the test can check that both fire once per
  // tick.
  QObject::connect(&timer, &TBrelvinTimer::timer, [&] { ++emitted; });
  timer.SetInterval(interval);
  const auto started = Clock::now();
  timer.SetEnabled(true);
  ASSERT_TRUE(SpinUntil([&] { return log.Reached(3); }));
  EXPECT_GE(Ms(log.times[0] - started), interval - 1) << "the first tick comes one interval after enabling";

  // The main thread is busy inside the event loop for seven and a half intervals.
  Clock::time_point busy_end;
  // Only queued here; it runs once the next SpinUntil enters the event loop, so the blocking
  // happens inside an event.
  QTimer::singleShot(0, [&] {
    BusyWait(milliseconds(150));
    busy_end = Clock::now();
  });
  // Taken before the loop runs again, so ticks from the busy stretch are not in it.
  const size_t before_busy = log.Count();
  ASSERT_TRUE(SpinUntil([&] { return log.Reached(before_busy + 8); }));

  EXPECT_FALSE(log.off_main_thread);
  EXPECT_FALSE(log.wrong_sender);
  EXPECT_EQ(emitted, log.Count());

  // Ticks that fell due meanwhile do not pile up: the pending one and one collapsed catch-up run back to
  // back once the main thread is free, plus at most one regular tick that happens to fall due then.
  size_t burst = 0;
  size_t after_burst = 0;
  // Ticks that ran less than 5 ms after the busy stretch belong to the burst, and after_burst ends
  // up one past the last of them.
  for (size_t i = before_busy; i < log.Count(); ++i) {
    if (log.times[i] < busy_end + milliseconds(interval / 4)) {
      ++burst;
      after_burst = i + 1;
    }
  }
  EXPECT_GE(burst, 1u) << "a tick that fell due while busy runs as soon as the main thread is free";
  EXPECT_LE(burst, 3u);
  // Leaves at least four regular ticks to measure. With three ticks before, a burst of two and
  // eleven in all, after_burst is 5 and the spacing is the time from tick 5 to tick 10 divided by
  // 5.
  ASSERT_LT(after_burst + 3, log.Count());
  const double spacing =
      Ms(log.times.back() - log.times[after_burst]) / static_cast<double>(log.Count() - 1 - after_burst);
  EXPECT_GT(spacing, interval * 0.75);
  EXPECT_LT(spacing, interval * 2.0);
}

TEST(BrelvinTimer, HandlersNeverOverlapEvenWhenOneRunsTheEventLoop) {
  struct Case {
    const char* name;
    bool restart_first;  // the handler restarts its own timer before running the event loop
  };
  const Case cases[] = {{"handler runs the event loop", false},
                        {"handler restarts its timer, then runs the event loop", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBrelvinTimer timer;
    TickLog log;
    int depth = 0;
    int deepest = 0;
    log.on_tick = [&](TBrelvinTimer* self) {
      // depth counts the handlers running at this moment; a second one starting inside the first
      // would raise deepest to 2.
      deepest = std::max(deepest, ++depth);
      if (log.Count() == 1) {
        // The value has to differ from the 5 set below, because setting the same interval does not
        // restart the timer.
        if (c.restart_first) self->SetInterval(6);
        // About ten periods of event loop inside the first handler, which gives an overlapping
        // tick every chance to show up.
        SpinFor(milliseconds(50));
      }
      --depth;
    };
    log.Attach(&timer);
    timer.SetInterval(5);
    timer.SetEnabled(true);
    // Four ticks also show that the timer goes on after the long first handler.
    ASSERT_TRUE(SpinUntil([&] { return log.Reached(4); }));
    EXPECT_EQ(deepest, 1);
  }
}

TEST(BrelvinTimer, StoppingSilencesTicksAtOnceAndRestartingResumesThem) {
  struct Case {
    const char* name;
    bool from_handler;  // stop inside the second tick's handler, else from outside with a tick queued
    std::function<void(TBrelvinTimer*)> stop;
    std::function<void(TBrelvinTimer*)> restart;
    // Disabling clears Enabled(), while an interval of 0 leaves it true; the restart therefore has
    // to undo the same property that stopped the timer.
    bool enabled_after_stop;
  };
  const auto disable = [](TBrelvinTimer* t) { t->SetEnabled(false); };
  const auto enable = [](TBrelvinTimer* t) { t->SetEnabled(true); };
  const auto zero_interval = [](TBrelvinTimer* t) { t->SetInterval(0); };
  const auto some_interval = [](TBrelvinTimer* t) { t->SetInterval(7); };
  const Case cases[] = {
      {"disabled with a tick queued", false, disable, enable, false},
      {"interval set to 0 with a tick queued", false, zero_interval, some_interval, true},
      {"disabled inside its handler", true, disable, enable, false},
      {"interval set to 0 inside its handler", true, zero_interval, some_interval, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBrelvinTimer timer;
    TickLog log;
    if (c.from_handler) {
      log.on_tick = [&](TBrelvinTimer* self) {
        if (log.Count() == 2) c.stop(self);
      };
    }
    log.Attach(&timer);
    timer.SetInterval(5);
    timer.SetEnabled(true);
    ASSERT_TRUE(SpinUntil([&] { return log.Reached(2); }));
    if (!c.from_handler) {
      BusyWait(milliseconds(20));  // the next tick is now waiting in the event queue
      c.stop(&timer);
    }
    // Counted right after the stop, so a tick that was already queued and still got through would
    // be noticed.
    const size_t at_stop = log.Count();
    // Twelve periods of the stopped timer.
    SpinFor(milliseconds(60));
    EXPECT_EQ(log.Count(), at_stop);
    EXPECT_EQ(timer.Enabled(), c.enabled_after_stop);

    c.restart(&timer);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_TRUE(SpinUntil([&] { return log.Reached(at_stop + 2); }));
  }
}

TEST(BrelvinTimer, DestroyingARunningTimerNeitherHangsNorCallsAHandlerAfterwards) {
  enum class How {
    kWithTickQueued,
    kInsideOwnHandler,
    kDeleteLaterInsideOwnHandler,
    kFromOtherEvent,
    kNeverEnabled,
    kAfterDisabling
  };
  struct Case {
    const char* name;
    How how;
  };
  const Case cases[] = {
      {"with a tick queued", How::kWithTickQueued},
      {"inside its own handler", How::kInsideOwnHandler},
      {"deleteLater inside its own handler", How::kDeleteLaterInsideOwnHandler},
      {"from another event handler", How::kFromOtherEvent},
      {"never enabled", How::kNeverEnabled},
      {"after disabling", How::kAfterDisabling},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // QPointer turns null when the timer is destroyed, which is how the test notices a deletion it
    // did not perform directly.
    QPointer<TBrelvinTimer> timer = new TBrelvinTimer;
    TickLog log;
    log.on_tick = [&](TBrelvinTimer* self) {
      // Acts on the second tick only, so the timer is known to be running when it is destroyed.
      if (log.Count() != 2) return;
      if (c.how == How::kInsideOwnHandler) delete self;
      if (c.how == How::kDeleteLaterInsideOwnHandler) self->deleteLater();
    };
    log.Attach(timer);
    timer->SetInterval(5);
    if (c.how != How::kNeverEnabled) {
      timer->SetEnabled(true);
      ASSERT_TRUE(SpinUntil([&] { return log.Reached(2); }));
    }
    switch (c.how) {
      case How::kWithTickQueued:
        // Four periods without serving events, so a tick is waiting when the timer is deleted.
        BusyWait(milliseconds(20));
        delete timer;
        break;
      case How::kFromOtherEvent:
        QTimer::singleShot(0, [&] { delete timer; });
        break;
      case How::kAfterDisabling:
        timer->SetEnabled(false);
        delete timer;
        break;
      case How::kNeverEnabled:
        delete timer;
        break;
      case How::kInsideOwnHandler:
      case How::kDeleteLaterInsideOwnHandler:
        break;
    }
    // The deletions by deleteLater and by the other event happen only in this loop; for the other
    // cases the pointer is already null.
    ASSERT_TRUE(SpinUntil([&] { return timer.isNull(); }));
    const size_t at_destruction = log.Count();
    // Two ticks were awaited, and one more may arrive before a deferred deletion runs.
    EXPECT_LE(at_destruction, c.how == How::kNeverEnabled ? 0u : 3u);
    SpinFor(milliseconds(30));
    EXPECT_EQ(log.Count(), at_destruction);
  }
}

TEST(BrelvinTimer, ChangingTheIntervalRestartsARunningTimerWithTheNewPeriod) {
  struct Case {
    const char* name;
    uint32_t from;
    uint32_t to;
  };
  const Case cases[] = {{"shorter", 1000, 10}, {"longer", 8, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TBrelvinTimer timer;
    TickLog log;
    log.Attach(&timer);
    timer.SetInterval(c.from);
    timer.SetEnabled(true);
    SpinFor(milliseconds(30));
    // Drops the ticks of the old period: the 8 ms timer has ticked by now, the 1000 ms timer has
    // not.
    log.times.clear();
    const auto changed = Clock::now();
    timer.SetInterval(c.to);
    EXPECT_TRUE(timer.Enabled());
    ASSERT_TRUE(SpinUntil([&] { return log.Reached(4); }));
    EXPECT_GE(Ms(log.times[0] - changed), c.to - 1.0) << "the new period counts from the change";
    // The fourth tick ends the fourth period after the change. For 50 ms it is due at about 200
    // ms, and a mean between 37.5 and 100 ms passes.
    const double spacing = Ms(log.times[3] - changed) / 4.0;
    EXPECT_GT(spacing, c.to * 0.75);
    EXPECT_LT(spacing, c.to * 2.0);
  }
}

TEST(BrelvinTimer, SettingTheSameIntervalKeepsTheSchedule) {
  TBrelvinTimer timer;
  TickLog log;
  log.Attach(&timer);
  timer.SetInterval(60);
  timer.SetEnabled(true);
  ASSERT_TRUE(SpinUntil([&] { return log.Reached(1); }));
  const auto first = log.times[0];
  SpinUntil([] { return false; }, milliseconds(20));
  // Makes sure the same interval is set in the middle of a period; a second tick by now would make
  // the comparison below meaningless.
  ASSERT_EQ(log.Count(), 1u);
  timer.SetInterval(60);
  ASSERT_TRUE(SpinUntil([&] { return log.Reached(2); }));
  // A restart would put the next tick a full period after the write, at least 80 ms after the first.
  EXPECT_LT(Ms(log.times[1] - first), 75.0);
}

TEST(BrelvinTimer, AFailingHandlerDoesNotStopTheTimer) {
  TBrelvinTimer timer;
  size_t calls = 0;
  timer.SetOnTimer([&](QObject*) {
    // Counted before the throw, so three calls mean that at least two ticks came after a failure.
    ++calls;
    throw std::runtime_error("handler failed");
  });
  timer.SetInterval(5);
  timer.SetEnabled(true);
  EXPECT_TRUE(SpinUntil([&] { return calls >= 3; }));
}

TEST(BrelvinTimer, ThreadPriorityAppliesBeforeAndWhileRunning) {
  TBrelvinTimer timer;
  TickLog log;
  log.Attach(&timer);
  timer.SetThreadPriority(QThread::HighPriority);
  EXPECT_EQ(timer.ThreadPriority(), QThread::HighPriority);
  timer.SetInterval(5);
  timer.SetEnabled(true);
  ASSERT_TRUE(SpinUntil([&] { return log.Reached(1); }));
  // Changed while ticks are arriving; the two further ticks awaited below show that the timer
  // keeps running.
  timer.SetThreadPriority(QThread::LowPriority);
  EXPECT_EQ(timer.ThreadPriority(), QThread::LowPriority);
  EXPECT_TRUE(SpinUntil([&] { return log.Reached(3); }));
}

}  // namespace
}  // namespace tarvik
