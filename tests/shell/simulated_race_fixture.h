#pragma once
// The main window on a new session database, and a simulated race that the test feeds through the
// main window's input path as the feed would bring it: its lines in drains of 50.
#include "feed_simulator.h"
#include "model/session_database.h"
#include "program_window_fixture.h"
#include "shell/input_buffer.h"

namespace tarvik::test {

class SimulatedRaceTest : public ProgramWindowTest {
 protected:
  // Starts the main window, 1000 x 620, and generates the race.
  void StartRace(const FeedSimOptions& options) {
    size_ = {1000, 620};
    Start();
    // Unchecked, the new session's layout template leaves the windows a test opens as they are.
    form_->Item("mnuAutoTemplate")->trigger();
    OpenSessionDatabase(dir_.filePath("data/race.abs"), true);
    race_ = FeedSimulator(options).Generate();
  }
  // Feeds the race's lines up to (not including) event `end`.
  void FeedUpTo(qsizetype end) {
    for (; fed_ < end && fed_ < race_.events.size(); ++fed_) {
      AppendInput(race_.events[fed_].line);
      if (fed_ % 50 == 49) form_->ProcessInputTimer();
    }
    form_->ProcessInputTimer();
  }
  void FeedAll() { FeedUpTo(race_.events.size()); }

  FeedSimSession race_;
  qsizetype fed_ = 0;
};

}  // namespace tarvik::test
