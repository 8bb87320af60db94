// The replay remote: its controls, the timer's steps at a speed, and, through the main window, the
// grids showing the session at T while the live model goes on decoding the feed.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

#include "artifacts.h"
#include "common/brelvin_timer.h"
#include "common/time_format.h"
#include "grids/session_results_grid.h"
#include "main_window_fixture.h"
#include "model/model_globals.h"
#include "model/replay_snapshot.h"
#include "shell/input_buffer.h"
#include "shell/input_dispatcher.h"
#include "shell/program_forms.h"
#include "shell/replay_remote_form.h"

namespace tarvik {
namespace {

// A car of `laps` laps of a minute each, for the remote's own tests.
void AddMinuteLaps(const QString& number, int laps) {
  TCompetitorInfo car;
  car.Number = number;
  car.Status = QStringLiteral("Active");
  car.LapTimes.append(TLapTimes{});
  for (int lap = 1; lap <= laps; ++lap) {
    TLapTimes times;
    times.Lap = lap;
    times.LapTime = 60000;
    times.ElapsedTime = 60000 * lap;
    times.LapStatus = QStringLiteral("T");
    car.LapTimes.append(times);
  }
  car.Laps = laps;
  Competitors.append(car);
}

class ReplayRemoteTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    InstallDialogs(&dialogs_);
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.RunType = QStringLiteral("R");
    LiveSessionInfo.ElapsedTime = 600;
    AddMinuteLaps(QStringLiteral("7"), 10);
  }
  void TearDown() override {
    InstallDialogs(nullptr);
    ResetModelGlobals();
  }
  void Tick() { remote_.SetReplayElapsedTime(remote_.replayTimer); }

  ScriptedDialogs dialogs_;
  TfrmReplayRemote remote_;
};

TEST_F(ReplayRemoteTest, TheWindowAndItsControls) {
  remote_.show();
  EXPECT_EQ(remote_.objectName(), QStringLiteral("frmReplayRemote"));
  EXPECT_EQ(remote_.windowTitle(), QStringLiteral("Replay Remote (\u03b2eta)"));
  EXPECT_TRUE(remote_.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(remote_.size(), QSize(364, 126));
  EXPECT_EQ(remote_.btnLive->text(), QStringLiteral("Live"));
  EXPECT_EQ(remote_.btnSetTargetTime->text(), QStringLiteral("Go To"));
  EXPECT_EQ(remote_.btnPlay->text(), QStringLiteral(">"));
  EXPECT_EQ(remote_.btnSeekTo->text(), QStringLiteral(">>"));
  EXPECT_EQ(remote_.btnPlayTo->text(), QStringLiteral(">|"));
  EXPECT_EQ(remote_.Label2->text(), QStringLiteral("SPEED"));
  EXPECT_EQ(remote_.edtSpeed->text(), QStringLiteral("1"));
  EXPECT_EQ(remote_.tbrSpeed->minimum(), -50);
  EXPECT_EQ(remote_.tbrSpeed->maximum(), 50);
  EXPECT_EQ(remote_.tbrSpeed->value(), 1);
  EXPECT_EQ(remote_.replayTimer->Interval(), 100u);
  EXPECT_FALSE(remote_.replayTimer->Enabled());

  // The speed: the slider shows in the edit, the edit moves the slider; a partly typed text is ignored.
  remote_.tbrSpeed->setValue(-10);
  EXPECT_EQ(remote_.edtSpeed->text(), QStringLiteral("-10"));
  remote_.edtSpeed->setText(QStringLiteral("25"));
  EXPECT_EQ(remote_.tbrSpeed->value(), 25);
  remote_.edtSpeed->setText(QStringLiteral("-"));
  EXPECT_EQ(remote_.tbrSpeed->value(), 25);

  // Play starts and stops the timer.
  remote_.btnPlay->click();
  EXPECT_TRUE(remote_.replayTimer->Enabled());
  EXPECT_EQ(remote_.btnPlay->text(), QStringLiteral("||"));
  remote_.btnPlay->click();
  EXPECT_FALSE(remote_.replayTimer->Enabled());
  EXPECT_EQ(remote_.btnPlay->text(), QStringLiteral(">"));

  // A slider moved by the program builds nothing.
  remote_.tbrPosition->setValue(30);
  EXPECT_FALSE(ReplayState.Active);

  // Resizing stretches both sliders; the position slider then has one step per pixel.
  remote_.resize(500, 126);
  EXPECT_EQ(remote_.tbrPosition->maximum(), remote_.tbrPosition->width());
  EXPECT_EQ(remote_.tbrSpeed->x() + remote_.tbrSpeed->width(), 500);
}

// Go To 0:05:00 shows 5:00 with lap 5 (ended at 5:00.000 exactly) not yet counted; a speed of -10
// steps T back a second per tick and at T below 0 the view is live again; Live turns the button lime.
TEST_F(ReplayRemoteTest, GoToTimerStepsAndLive) {
  remote_.show();
  dialogs_.QueueInput(QStringLiteral("0:05:00"));
  remote_.btnSetTargetTime->click();
  ASSERT_TRUE(ReplayState.Active);
  EXPECT_EQ(ReplayState.Competitors.at(0).Laps, 4);
  EXPECT_EQ(remote_.StatusPanel0->text(), QStringLiteral("5:00"));
  EXPECT_EQ(remote_.tbrPosition->value(), remote_.tbrPosition->maximum() / 2);

  remote_.tbrSpeed->setValue(-10);
  Tick();
  EXPECT_EQ(ReplayState.Session.ElapsedTime, 299);
  for (int tick = 0; tick < 299; ++tick) Tick();
  EXPECT_EQ(ReplayState.Session.ElapsedTime, 0);
  EXPECT_TRUE(ReplayState.Active);
  Tick();
  EXPECT_FALSE(ReplayState.Active);
  EXPECT_EQ(ViewCompetitors, &Competitors);

  remote_.tbrSpeed->setValue(20);
  Tick();
  EXPECT_TRUE(ReplayState.Active);
  EXPECT_EQ(ReplayState.Session.ElapsedTime, 2);
  remote_.UpdateStatus();
  EXPECT_EQ(remote_.btnLive->palette().color(QPalette::ButtonText), QColor(0xFF, 0, 0));
  EXPECT_FALSE(test::SaveArtifact(remote_.grab().toImage(), "frmReplayRemote").isEmpty());

  remote_.btnLive->click();
  EXPECT_FALSE(ReplayState.Active);
  EXPECT_EQ(remote_.btnLive->palette().color(QPalette::Button), QColor(0, 0xFF, 0));
  remote_.UpdateStatus();
  EXPECT_EQ(remote_.btnLive->palette().color(QPalette::ButtonText), QColor(0, 0xFF, 0));
}

TEST_F(ReplayRemoteTest, GoToATimeTooLargeStaysLiveAndSaysSo) {
  dialogs_.QueueInput(QStringLiteral("99999999:00:00"));
  remote_.btnSetTargetTime->click();
  EXPECT_FALSE(ReplayState.Active);
  ASSERT_FALSE(dialogs_.Calls().isEmpty());
  EXPECT_TRUE(dialogs_.Calls().last().text.startsWith(QStringLiteral("Invalid Time:99999999:00:00")));
}

// Through the main window: the remote opens from its menu item, Go To shows the session at T in the
// results grid, more feed decoded meanwhile reaches the live model but not the grid, and Live shows
// the live session again.
class MainWindowReplayRemoteTest : public test::MainWindowTest {
 protected:
  void TearDown() override {
    Forms.frmReplayRemote = nullptr;
    MainWindowTest::TearDown();
  }
  QString LeaderLapsShown() {
    EXPECT_TRUE(form_->UpdateDisplays());
    return form_->sgdSessionResults->Cell(Column("Laps"), 1);
  }
};

TEST_F(MainWindowReplayRemoteTest, TheGridShowsTWhileTheFeedGoesOn) {
  const FeedSimSession race = DecodeRace(8, 16, 0.5);
  LiveSessionInfo.RunType = "R";
  form_->SetDefaultResultsColumns(qApp);
  ASSERT_GE(Column("Laps"), 0);
  TfrmReplayRemote remote(form_.get());
  Forms.frmReplayRemote = &remote;
  form_->Item("mnuRemoteControl")->trigger();
  ASSERT_TRUE(remote.isVisible());

  const TCompetitorInfo& leader = Competitors.at(LiveRunningOrder.at(1).Slot);
  ASSERT_GT(leader.Laps, 5);
  const int64_t t = leader.LapTimes.at(5).ElapsedTime + 1;
  dialogs_.QueueInput(FormatSeconds(SecondsOfReplayTime(t), true, 3));
  remote.btnSetTargetTime->click();
  ASSERT_TRUE(ReplayState.Active);
  EXPECT_EQ(LeaderLapsShown(), QStringLiteral("5"));

  // The rest of the race through the main window's input.
  for (qsizetype i = race.events.size() / 2; i < race.events.size(); ++i) AppendInput(race.events[i].line);
  while (InputLength() > 4) form_->Dispatcher()->ProcessInput();
  EXPECT_EQ(Competitors.at(LiveRunningOrder.at(1).Slot).Laps, 16);
  EXPECT_TRUE(ReplayState.Active);
  EXPECT_EQ(LeaderLapsShown(), QStringLiteral("5"));

  remote.btnLive->click();
  EXPECT_EQ(LeaderLapsShown(), QStringLiteral("16"));
  remote.UpdateStatus();
}

}  // namespace
}  // namespace tarvik
