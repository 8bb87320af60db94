#include "grids/session_status.h"

#include <gtest/gtest.h>

#include "platform/dialogs.h"
#include "results_fixture.h"

namespace tarvik {
namespace {

class SessionStatusTest : public ResultsTest {
 protected:
  void SetUp() override {
    ResultsTest::SetUp();
    PointViewAtSources();
    display.Headers[2] = "Laps To Go";
    InstallDialogs(&dialogs);
  }
  void TearDown() override {
    InstallDialogs(nullptr);
    ResultsTest::TearDown();
  }
  SessionStatusEffects Refresh() { return UpdateSessionStatus(display, options, lastTotalLaps); }
  void RaceOf(int totalLaps, int leaderLaps, const char* flag) {
    LiveSessionInfo.TotalLaps = totalLaps;
    LiveSessionInfo.TrackStatus = flag;
    Car(0).Laps = leaderLaps;
  }

  SessionStatusDisplay display;
  SessionStatusOptions options;
  int32_t lastTotalLaps = 0;
  ScriptedDialogs dialogs;
};

TEST_F(SessionStatusTest, LapsToGoOfARace) {
  options.Race = RaceType::Distance;
  RaceOf(200, 150, "G");
  Refresh();
  EXPECT_EQ(display.Values[2], "50 / 200");
  EXPECT_EQ(LiveSessionInfo.LapsToGo, 50);

  RaceOf(200, 199, "W");
  LiveSessionInfo.PreviousTrackStatus = "G";
  Refresh();
  EXPECT_EQ(display.Values[2], "*1 / 200*");
  EXPECT_EQ(LiveSessionInfo.TotalLaps, 200);

  RaceOf(200, 200, "K");
  const SessionStatusEffects finished = Refresh();
  EXPECT_EQ(display.Values[2], "*0 / 200*");
  EXPECT_FALSE(finished.RaceLengthChanged);
}

// The pit windows follow the race length whatever column 2 shows.
TEST_F(SessionStatusTest, ARaceLengthChangeIsSeenWhileTheTimeToGoIsShown) {
  display.Headers[2] = "TimeToGo";
  RaceOf(25, 10, "G");
  Refresh();
  LiveSessionInfo.TotalLaps = 30;
  EXPECT_TRUE(Refresh().RaceLengthChanged);
  EXPECT_FALSE(Refresh().RaceLengthChanged);
  EXPECT_EQ(lastTotalLaps, 30);
}

TEST_F(SessionStatusTest, ATimeDistanceRaceProjectsWhenTimeRunsOutFirst) {
  RaceOf(200, 100, "G");
  LiveSessionInfo.SessionLength = 7200;
  LiveSessionInfo.LeaderLap = 100;
  LiveSessionInfo.ProjectedLapsToGo = 5;
  LiveSessionInfo.LapsToGo = 100;
  ProjectedLapTime = 60000;
  Car(0).ElapsedTime = 6900000;  // 300 s left: 5 laps, not 100
  Refresh();
  EXPECT_EQ(display.Values[2], "*5 / 104*");
}

TEST_F(SessionStatusTest, ATimedRaceWithoutTimeLeftBecomesATimeDistanceRace) {
  options.Race = RaceType::Timed;
  RaceOf(200, 150, "G");
  LiveSessionInfo.LapsToGo = 5;
  LiveSessionInfo.TimeToGo = 0;
  display.Values[2] = "shown before";
  EXPECT_TRUE(Refresh().BecomesTimeDistanceRace);
  EXPECT_EQ(display.Values[2], "shown before");
}

TEST_F(SessionStatusTest, FlagColumnsAndBanner) {
  LiveSessionInfo.TrackStatus = "G";
  LiveSessionInfo.GreenTime = 600;
  LiveSessionInfo.FlagStartTime = 1000;
  LiveSessionInfo.YellowLaps = 3;
  Refresh();
  EXPECT_EQ(display.Values[3], "15:00");
  EXPECT_EQ(display.Values[4], "3 L");
  EXPECT_EQ(display.Values[5], "0");
  EXPECT_EQ(display.Banner.Text, "GREEN");
  EXPECT_EQ(display.Banner.Color, RGBToColor(0, 255, 0));

  LiveSessionInfo.TrackStatus = "C";
  LiveSessionInfo.YellowTime = 83;
  Refresh();
  EXPECT_EQ(display.Banner.Text, "COLD");
  EXPECT_EQ(display.Banner.Color, RGBToColor(0, 0, 255));
  EXPECT_EQ(display.Values[4], "1:23");

  LiveSessionInfo.TrackStatus = "G";
  LiveSessionInfo.SessionStatus = "Waiting to Begin";
  Refresh();
  EXPECT_EQ(display.Banner.Text, "Waiting to Begin");
  EXPECT_EQ(display.Banner.Color, RGBToColor(0, 255, 0));

  LiveSessionInfo.SessionStatus = "In Progress";
  ReplayState.Session = LiveSessionInfo;
  ReplayState.Active = true;
  Refresh();
  EXPECT_EQ(display.Banner.Text, "[REPLAY] GREEN");
  ReplayState.Active = false;

  LiveSessionInfo.TrackStatus.clear();
  display.Values[3] = "kept";
  display.Banner = {"KEPT", kBlack};
  Refresh();
  EXPECT_EQ(display.Values[3], "kept");
  EXPECT_EQ(display.Banner.Text, "KEPT");

  LiveSessionInfo.TrackStatus = "G";
  LiveSessionInfo.RunType = "Q";
  TrackData.Oval = true;
  Refresh();
  for (int col = 3; col <= 5; ++col) EXPECT_EQ(display.Values[col], "--.---");
}

TEST_F(SessionStatusTest, TheSystemClockRunsThePracticeClockUnlessAReplayIsOpen) {
  LiveSessionInfo.RunType = "P";
  LiveSessionInfo.SessionLength = 3600;
  LiveSessionInfo.StartDateTime = 45000.5;
  options.UseSystemClock = true;
  options.Now = 45000.5 + 600.0 / 86400;
  Refresh();
  EXPECT_NEAR(LiveSessionInfo.ElapsedTime, 600, 1e-6);
  EXPECT_EQ(display.Values[1], "10:00");
  EXPECT_EQ(display.Values[2], "50:00");
  options.ReplayFileOpen = true;
  options.Now += 60.0 / 86400;
  Refresh();
  EXPECT_NEAR(LiveSessionInfo.ElapsedTime, 600, 1e-6);
}

TEST_F(SessionStatusTest, ClicksSwitchTheHeadersAndPromptsCorrectTheSession) {
  LiveSessionInfo.RunType = "P";
  ClickSessionStatus(display, 2, false);
  EXPECT_EQ(display.Headers[2], "TimeToGo");
  LiveSessionInfo.RunType = "R";
  ClickSessionStatus(display, 2, false);
  EXPECT_EQ(display.Headers[2], "LapsToGo");
  EXPECT_TRUE(ClickSessionStatus(display, 1, false));
  EXPECT_EQ(display.Headers[1], "Session");

  LiveSessionInfo.LeaderLap = 50;
  dialogs.QueueInput("10");
  EditSessionStatus(4, LiveSessionInfo);
  EXPECT_EQ(LiveSessionInfo.YellowLaps, 10);
  EXPECT_EQ(LiveSessionInfo.GreenLaps, 39);

  // A cancelled prompt changes nothing: the start time stays, today's date is not put in its place.
  LiveSessionInfo.StartTime = 36000000;
  LiveSessionInfo.StartDateTime = 45000.4;
  dialogs.QueueInput(std::nullopt);
  EditSessionStatus(1, LiveSessionInfo);
  EXPECT_EQ(LiveSessionInfo.StartTime, 36000000);
  EXPECT_EQ(LiveSessionInfo.StartDateTime, 45000.4);
  ASSERT_FALSE(dialogs.Calls().isEmpty());
  EXPECT_EQ(dialogs.Calls().last().title, "[1] Session Start Time");

  dialogs.QueueInput("2:00:00");
  dialogs.QueueInput("laps");  // not a number: the race length stays, the duration is kept
  EditSessionStatus(2, LiveSessionInfo);
  EXPECT_EQ(LiveSessionInfo.SessionLength, 7200);
  EXPECT_EQ(LiveSessionInfo.TotalLaps, 0);

  LiveSessionInfo.GreenTime = 100;
  dialogs.QueueAnswer(YesButton);
  dialogs.QueueAnswer(NoAnswerButton);
  EditSessionStatus(3, LiveSessionInfo);
  EXPECT_EQ(LiveSessionInfo.GreenTime, 0);
  EXPECT_EQ(LiveSessionInfo.YellowLaps, 10);
}

}  // namespace
}  // namespace tarvik
