#pragma once
// A race from the feed simulator decoded into the live model and a session database, as the input
// dispatcher drains it, for the report tests that compare the reports with the race's own laps.
#include "feed/feed_test_fixture.h"
#include "feed_simulator.h"
#include "model/view_refresh.h"
#include "platform/dialogs.h"

namespace tarvik {

class DecodedRace : public FeedTest {
 protected:
  // A road race at 0.1 ms timing (8 cars, 14 laps, pit stops and cautions as the seed gives them).
  static FeedSimOptions RaceOptions() {
    FeedSimOptions options;
    options.seed = 21;
    options.cars = 8;
    options.laps = 14;
    options.track = TrackKind::Road;
    options.splits = 6;
    options.timeFactor = 10;
    return options;
  }

  void DecodeRace(const FeedSimOptions& options = RaceOptions()) {
    OpenDatabase();
    const FeedSimSession session = FeedSimulator(options).Generate();
    // One transaction per 50 lines, as a drain of the input buffer commits.
    for (qsizetype at = 0; at < session.events.size(); at += 50) {
      SessionDatabase.Begin();
      for (qsizetype n = at; n < std::min(at + 50, session.events.size()); ++n) Feed(session.events[n].line);
      SessionDatabase.Commit();
    }
    ASSERT_EQ(decoder_.ErrorCount, 0);
    PointViewAtSources();
  }
};

// The race decoded for the report windows, their questions answered by a script.
class DecodedRaceWindows : public DecodedRace {
 protected:
  void SetUp() override {
    DecodedRace::SetUp();
    InstallDialogs(&dialogs_);
    DecodeRace();
    ViewSessionInfo = LiveSessionInfo;
    ReportDigits = 4;  // as the program starts
  }
  void TearDown() override {
    InstallDialogs(nullptr);
    DecodedRace::TearDown();
  }

  ScriptedDialogs dialogs_;
};

}  // namespace tarvik
