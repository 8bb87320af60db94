// The processing timer held still while a session is rebuilt, and running again afterwards.
#include <gtest/gtest.h>

#include "shell/processing_timer.h"
#include "wait_for.h"

namespace tarvik {
namespace {

TEST(ProcessingPause, NoTickRunsWhileItHoldsAndTheTimerRunsAgainAfterwards) {
  TBrelvinTimer timer;
  int ticks = 0;
  timer.SetOnTimer([&](QObject*) { ++ticks; });
  timer.SetInterval(5);
  timer.SetEnabled(true);
  ASSERT_TRUE(test::WaitFor([&] { return ticks > 0; }));
  {
    const ProcessingPause pause(timer);
    EXPECT_FALSE(timer.Enabled());
    const int before = ticks;
    test::WaitFor([] { return false; }, 60);  // the event loop runs, as a progress display lets it
    EXPECT_EQ(ticks, before);
  }
  EXPECT_TRUE(timer.Enabled());
  const int after = ticks;
  EXPECT_TRUE(test::WaitFor([&] { return ticks > after; }));

  timer.SetEnabled(false);
  { const ProcessingPause pause(timer); }
  EXPECT_FALSE(timer.Enabled());
}

}  // namespace
}  // namespace tarvik
