// A race taken back with File > Restore Session after Exit with Save Settings and a new start (the
// start's offer declined, no feed): the clocks read the session's date and time again (the Date clock,
// the Session Time and a "Countdown to" in elapsed form), and the Best Rolling Lap map compares the
// team car's real best rolling lap with the leader's, as it did live.
#include <gtest/gtest.h>

#include <QApplication>

#include "artifacts.h"
#include "fed_race_window_test.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "scoreboard/custom_window_form.h"
#include "shell/main_form.h"
#include "sim_map_settings.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/track_outline.h"
#include "wait_for.h"

namespace tarvik {
namespace {

class RestoredSessionValuesTest : public test::FedRaceWindowTest,
                                  public testing::WithParamInterface<SessionKind> {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 17;
    options.cars = 10;
    options.laps = 10;
    options.session = GetParam();
    ResetTrackOutlines();
    // A run of the program starts with a decoder of its own (one that has seen no series heartbeat, which
    // would keep the session clock): the tests of this binary share the global one.
    FeedDecoder.reset();
    // The map of the simulator's track, which the analysis maps draw on.
    ASSERT_EQ(test::WriteSimMapSettings(dir_.filePath("data"), options), "");
    StartRace(options, QSize(1200, 760));
  }
  void TearDown() override {
    FedRaceWindowTest::TearDown();
    ResetTrackOutlines();
  }
  // A clock window of the type, opened with "Add Custom Popup" and its Type menu.
  TfrmCustomWindow& AddClock(TClockType type) {
    Item("mnuAddCustom")->trigger();
    TfrmCustomWindow& clock = *form_->CustomWindows.last();
    clock.TypeItem(type)->trigger();
    return clock;
  }
  // What each clock reads at its next tick, in the order they were opened.
  QStringList ClockTexts() const {
    QStringList texts;
    for (const QPointer<TfrmCustomWindow>& clock : form_->CustomWindows) {
      if (!clock) continue;
      clock->tmrDisplayTimer();
      texts.append(clock->labClock->text());
    }
    return texts;
  }
  // The Best Rolling Lap map's title once the map has drawn its comparison.
  QString MapTitle() const {
    test::WaitFor([this] { return form_->BestRollingLapMap->windowTitle().startsWith("Best Rolling Lap:"); },
                  5000);
    return form_->BestRollingLapMap->windowTitle();
  }
  static double SecondsOf(const QString& text) {
    double seconds = 0;
    for (const QString& part : QString(text).remove(u'+').split(u':'))
      seconds = seconds * 60 + part.toDouble();
    return seconds;
  }
};

TEST_P(RestoredSessionValuesTest, TheClocksAndTheBestRollingLapMapComeBackWithTheSession) {
  dialogs_.QueueInput(QString::fromLatin1(race_.lapOrders.last().at(2)));
  Item("mnuSetTeamCar")->trigger();
  AddClock(TClockType::Date);
  AddClock(TClockType::SessionTime);
  dialogs_.QueueInput("1:30:00");
  AddClock(TClockType::CountdownTo);
  Item("mnuBestRollingLapMap")->trigger();
  ASSERT_TRUE(form_->BestRollingLapMap);
  FeedUpTo(race_.events.size() * 3 / 4);
  ASSERT_TRUE(form_->UpdateDisplays());
  const QStringList live = ClockTexts();
  const QString liveMap = MapTitle();
  ASSERT_TRUE(liveMap.startsWith("Best Rolling Lap: Car #")) << liveMap.toStdString();
  ASSERT_FALSE(liveMap.contains("3600.0000")) << liveMap.toStdString();
  const double liveSession = SecondsOf(live.at(1));
  ASSERT_GT(liveSession, 60) << live.join(" | ").toStdString();
  EXPECT_NEAR(SecondsOf(live.at(2)), 5400 - liveSession, 2) << live.join(" | ").toStdString();

  const QString file = SessionDatabaseFileName();
  ExitSavingSettings();
  ResetModelGlobals();
  dialogs_.QueueAnswer(NoAnswerButton);  // "Restore it now?"
  Start();
  QApplication::processEvents();
  // The date and session time clocks come back with the settings; a countdown is set again.
  dialogs_.QueueInput("1:30:00");
  AddClock(TClockType::CountdownTo);
  dialogs_.QueueFileName(file);
  Item("mnuRestoreSession")->trigger();
  ASSERT_TRUE(test::WaitFor([this] { return !form_->RestoreRunning(); }));
  ASSERT_FALSE(Competitors.isEmpty());
  ASSERT_TRUE(form_->UpdateDisplays());

  const QStringList restored = ClockTexts();
  EXPECT_EQ(restored.at(0), live.at(0)) << "the date";
  EXPECT_FALSE(restored.at(0).contains("1899"));
  // The clocks stand where the session's last lap left them, a few seconds before the exit.
  const double restoredSession = SecondsOf(restored.at(1));
  EXPECT_LE(restoredSession, liveSession);
  EXPECT_GT(restoredSession, liveSession - 120) << restored.join(" | ").toStdString();
  EXPECT_NEAR(SecondsOf(restored.at(2)), 5400 - restoredSession, 2) << restored.join(" | ").toStdString();

  ASSERT_TRUE(form_->BestRollingLapMap);
  EXPECT_EQ(MapTitle(), liveMap);
  EXPECT_FALSE(
      test::SaveArtifact(form_->BestRollingLapMap->grab().toImage(), "best_rolling_lap_restored").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Sessions, RestoredSessionValuesTest,
                         testing::Values(SessionKind::Race, SessionKind::Practice, SessionKind::Qualifying),
                         [](const testing::TestParamInfo<SessionKind>& info) {
                           return info.param == SessionKind::Race       ? "Race"
                                  : info.param == SessionKind::Practice ? "Practice"
                                                                        : "Qualifying";
                         });

}  // namespace
}  // namespace tarvik
