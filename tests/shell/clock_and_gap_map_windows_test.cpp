// The clock windows and the linear gap map in the program, on a simulated race fed through the main
// window: clocks opened with "Add Custom Popup", a clock linked to the track map and "Linear Map β"
// around the team car.
#include <gtest/gtest.h>

#include <QApplication>

#include "artifacts.h"
#include "common/rounding.h"
#include "fed_race_window_test.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "scoreboard/custom_window_form.h"
#include "scoreboard/linear_map_form.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {
namespace {

class ClockAndGapMapWindowsTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 11;
    options.cars = 8;
    options.laps = 6;
    options.yellowFlags = 1;
    StartRace(options, QSize(1000, 620));
    // Two thirds of the race: running, with laps still to go.
    FeedUpTo(race_.events.size() * 2 / 3);
    ASSERT_TRUE(form_->UpdateDisplays());
  }
  TfrmCustomWindow& AddClock(TClockType type) {
    form_->Item("mnuAddCustom")->trigger();
    TfrmCustomWindow& clock = *form_->CustomWindows.last();
    clock.TypeItem(type)->trigger();
    clock.tmrDisplayTimer();
    return clock;
  }
  // The seconds of a clock text such as "1:02:05", "2:05" or "45".
  static int64_t SecondsOf(const QString& text) {
    int64_t seconds = 0;
    for (const QString& part : text.split(u':')) seconds = seconds * 60 + part.toLongLong();
    return seconds;
  }
};

TEST_F(ClockAndGapMapWindowsTest, ClocksShowTheRacesGreenTotalAndLapsToGo) {
  const TSessionInfo& race = ViewSessionInfo;
  ASSERT_TRUE(race.TrackStatus == "G" || race.TrackStatus == "Y") << race.TrackStatus.toStdString();
  TfrmCustomWindow& green = AddClock(TClockType::GreenTime);
  // Under green the total runs on from the start of the green period.
  const int64_t total = race.TrackStatus == "G"
                            ? Trunc(race.GreenTime + race.ElapsedTime - race.FlagStartTime)
                            : Round(race.GreenTime);
  EXPECT_GT(total, 60);
  EXPECT_EQ(SecondsOf(green.labClock->text()), total) << green.labClock->text().toStdString();
  EXPECT_EQ(green.Face().background, kLimeColor);
  green.resize(300, 120);
  green.tmrDisplayTimer();
  test::SaveArtifact(green.grab().toImage(), "Clock_0");

  TfrmCustomWindow& toGo = AddClock(TClockType::LapsToGo);
  const QRegularExpressionMatch laps = QRegularExpression("^(\\d+)L = ").match(toGo.labClock->text());
  ASSERT_TRUE(laps.hasMatch()) << toGo.labClock->text().toStdString();
  EXPECT_GT(laps.captured(1).toInt(), 0);
  EXPECT_LE(laps.captured(1).toInt(), race.LapsToGo);
  EXPECT_EQ(form_->CustomWindows.size(), 2);
  EXPECT_EQ(toGo.Tag, 1);
}

TEST_F(ClockAndGapMapWindowsTest, ALinkedClockFollowsTheMapAndHidesWithIt) {
  ASSERT_TRUE(frmCarTracker && frmCarTracker->MapImage());
  QWidget* holder = frmCarTracker->MapImage()->window();
  TfrmCustomWindow& clock = AddClock(TClockType::TimeOfDay);
  clock.move(40, 40);
  clock.mnuLinktoTrackMap->trigger();
  ASSERT_TRUE(clock.mnuLinktoTrackMap->isChecked());
  const QPoint before = clock.pos();
  holder->move(holder->pos() + QPoint(30, 20));
  QApplication::processEvents();
  EXPECT_EQ(clock.pos(), before + QPoint(30, 20));
  QWidget* mapParent = frmCarTracker->MapImage()->parentWidget();
  mapParent->hide();
  clock.tmrDisplayTimer();
  EXPECT_FALSE(clock.isVisible());
  mapParent->show();
  clock.tmrDisplayTimer();
  EXPECT_TRUE(clock.isVisible());
}

TEST_F(ClockAndGapMapWindowsTest, TheLinearMapPutsTheTeamCarOnTheReferenceLine) {
  int slot = -1;
  for (int i = 0; i < Competitors.size() && slot < 0; ++i)
    if (Competitors[i].TrackPosition > 0) slot = i;
  ASSERT_GE(slot, 0);
  TeamCar = Competitors[slot];
  TeamCarSlot = slot;
  form_->Item("mnuLinearMap")->trigger();
  TfrmLinearMap& map = *Forms.frmLinearMap;
  ASSERT_TRUE(map.isVisible());
  map.resize(600, 140);
  map.RefreshDisplay();
  const QRect zone = map.View.HitZones[slot].Zone;
  ASSERT_FALSE(zone.isEmpty());
  EXPECT_EQ(zone.left() + zone.width() / 2, map.View.Axis().C);
  EXPECT_EQ(map.windowTitle(), "Linear Map - Car " + TeamCar.Number);
  map.mnuVertical->trigger();
  EXPECT_EQ(map.size(), QSize(140, 600));
}

}  // namespace
}  // namespace tarvik
