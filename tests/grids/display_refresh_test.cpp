/*
 * These tests drive one pass of the display refresh with stub steps that record which of them ran,
 * and compare that record with what each state of the program should allow. They cover a step that
 * throws, a refresh started inside another, a hidden window and a fast replay. The busy flag
 * behind `DisplayBusy` outlives a single call, so a test that left it set would block later
 * refreshes. The rest checks the caption and progress texts, and how the view and the team car
 * follow their sources.
 */
#include "grids/display_refresh.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "results_fixture.h"

namespace tarvik {
namespace {

// The stubs capture `this`, so a copied object would go on recording into the original.
// `MainWindowVisible`, `FastReplayPlaying` and `FastReplayOpen` stay unset here, yet the first two
// tests expect steps to run, so unset must not block a refresh.
struct RecordedRefresh {
  QStringList ran;
  QString caption;
  DisplayRefreshSteps steps;

  RecordedRefresh() {
    steps.BuildCaption = [] { return QStringLiteral("title"); };
    steps.SetCaption = [this](const QString& text) { caption = text; };
    steps.UpdateSessionInfo = [this] { ran << "status"; };
    steps.UpdateScoreboard = [this] { ran << "results"; };
    steps.RefreshLiveSections = [this] { ran << "sections"; };
    steps.DisplayTimeCard = [this] { ran << "timecards"; };
    steps.HaveChangedCars = [] { return true; };
  }
};

TEST(DisplayRefreshTest, EachStepIsGuardedOnItsOwn) {
  RecordedRefresh refresh;
  refresh.steps.UpdateSessionInfo = [] { throw std::runtime_error("status grid"); };
  EXPECT_TRUE(UpdateDisplays(refresh.steps));
  // The error text replaces the "title" that `BuildCaption` supplies, and the three later steps
  // still run.
  EXPECT_EQ(refresh.caption, QStringLiteral("Error in UpdateSessionInfo"));
  EXPECT_EQ(refresh.ran, (QStringList{"results", "sections", "timecards"}));
  EXPECT_FALSE(DisplayBusy());
}

TEST(DisplayRefreshTest, OneRefreshAtATimeAndTheGuardAlwaysClears) {
  RecordedRefresh refresh;
  refresh.steps.UpdateScoreboard = [&] {
    refresh.ran << "results";
    EXPECT_FALSE(UpdateDisplays(refresh.steps)) << "a nested refresh does nothing";
    throw std::runtime_error("results grid");
  };
  EXPECT_TRUE(UpdateDisplays(refresh.steps));
  // The count stays at 1 because the nested call returned false before it reached its first step.
  EXPECT_EQ(refresh.ran.count("status"), 1);
  EXPECT_FALSE(DisplayBusy()) << "released on the way out, failure or not";

  {
    // The scope holds the busy flag without any refresh running; the braces end it before the last
    // call, which must succeed again.
    const DisplayBusyScope clearing;  // the session being cleared holds the displays
    EXPECT_FALSE(UpdateDisplays(refresh.steps));
  }
  EXPECT_TRUE(UpdateDisplays(refresh.steps));
}

TEST(DisplayRefreshTest, HiddenWindowAndFastReplay) {
  struct Case {
    const char* name;
    bool visible;
    bool fastPlaying;
    bool fastOpen;
    QStringList ran;
  } cases[] = {
      {"hidden main window", false, false, false, {}},
      {"fast replay playing", true, true, false, {}},
      {"fast replay file open", true, false, true, {"status"}},
      {"normal", true, false, false, {"status", "results", "sections", "timecards"}},
  };
  for (const Case& c : cases) {
    RecordedRefresh refresh;
    refresh.steps.MainWindowVisible = [&] { return c.visible; };
    refresh.steps.FastReplayPlaying = [&] { return c.fastPlaying; };
    refresh.steps.FastReplayOpen = [&] { return c.fastOpen; };
    UpdateDisplays(refresh.steps);
    EXPECT_EQ(refresh.ran, c.ran) << c.name;
  }
}

TEST(DisplayRefreshTest, CaptionTexts) {
  // The separator is shared state, so it is set before any text is built and reset at the end.
  SetDecimalSeparator(u'.');
  MainCaptionInputs in;
  in.Title = "Tarvik";
  in.Version = "1.2";
  in.Venue = "O";
  in.RunName = "Race";
  in.SessionCode = "R1";
  EXPECT_EQ(BuildMainCaption(in), QStringLiteral("Tarvik (V1.2) - O Race (R1)"));
  in.Metric = true;
  in.SessionFilter = "Q1";
  in.HaveSocket = true;
  in.Address = "10.0.0.9";
  in.FlagHBT = in.FlagSorvik = in.FlagP = true;
  in.TowFilter = true;
  // The threshold is in milliseconds: 700 shows as 0.70s.
  in.TowThreshold = 700;
  EXPECT_EQ(BuildMainCaption(in),
            QStringLiteral("[ Q1 ONLY ] Tarvik (V1.2) - O Race (R1) METRIC[10.0.0.9 NOT "
                           "CONNECTED] (HBT+Sorvik+$P) Tow Filter Enabled (0.70s )"));
  MainCaptionInputs loading;
  loading.Title = "T";
  loading.LoadingProgress = "42";
  loading.HaveSocket = loading.Connected = true;
  loading.Address = "a";
  loading.DefaultAddress = "b";
  EXPECT_EQ(BuildMainCaption(loading), QStringLiteral("T (V) -   ()  Loading Session 42% * Connected to: a"));

  // The percentage comes from the two counts shown, 5/7 = 71%, and not from 640/1000, which would
  // be 64%.
  EXPECT_EQ(ReplayMenuCaption(true, 640, 1000, false), QStringLiteral("Replay [>] (5/7 - 71%)"));
  EXPECT_EQ(ReplayMenuCaption(true, 640, 1000, true), QStringLiteral("Replay [||] (5/7 - 71%)"));
  EXPECT_EQ(ReplayMenuCaption(false, 640, 1000, false), QStringLiteral("Replay"));
  EXPECT_EQ(ReplayMenuCaption(true, 0, 100, false), QStringLiteral("Replay"));
  EXPECT_EQ(GetSessionProgressText(500000, 2000000, 4),
            QStringLiteral("Get Session - Receiving: 500.000/2000.000 KB (4.000 s) - 25%"));
  ResetDecimalSeparator();
}

TEST_F(ResultsTest, ViewFollowsTheReplayStateAndTheTeamCarItsList) {
  ReplayState.Active = true;
  ReplayState.Session.RunName = QStringLiteral("replayed");
  PointViewAtSources();
  EXPECT_EQ(ViewCompetitors, &ReplayState.Competitors);
  EXPECT_EQ(ViewRunningOrder, &ReplayState.RunningOrder);
  EXPECT_EQ(ViewSessionInfo.RunName, QStringLiteral("replayed"));
  ReplayState.Active = false;
  PointViewAtSources();
  EXPECT_EQ(ViewCompetitors, &Competitors);

  // The first number in the list is the team car, with the spaces around it trimmed. A number that
  // no car has gives slot -1 and empties `TeamCar`, so the previous car's data does not linger.
  TeamCars = QStringLiteral(" 12 ,11");
  FollowTeamCar();
  EXPECT_EQ(TeamCarSlot, 2);
  EXPECT_EQ(TeamCar.Number, QStringLiteral("12"));
  TeamCars = QStringLiteral("99");
  FollowTeamCar();
  EXPECT_EQ(TeamCarSlot, -1);
  EXPECT_EQ(TeamCar.Number, QString());
}

}  // namespace
}  // namespace tarvik
