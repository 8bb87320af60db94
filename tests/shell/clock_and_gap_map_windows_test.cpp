// The clock windows, the linear gap map and the time line audit in the program, on a simulated race fed
// through the main window: clocks opened with "Add Custom Popup", a clock linked to the track map,
// "Linear Map β" around the team car and "Line Audit" at one timing line.
#include <gtest/gtest.h>

#include <QApplication>

#include "artifacts.h"
#include "common/rounding.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "program_window_fixture.h"
#include "scoreboard/custom_window_form.h"
#include "scoreboard/linear_map_form.h"
#include "scoreboard/time_line_audit_form.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {
namespace {

class ClockAndGapMapWindowsTest : public test::ProgramWindowTest {
 protected:
  void SetUp() override {
    size_ = {1000, 620};
    ProgramWindowTest::SetUp();
    Start();
    // Unchecked, the new session's layout template leaves the windows a test opens as they are.
    form_->Item("mnuAutoTemplate")->trigger();
    OpenSessionDatabase(dir_.filePath("data/race.abs"), true);
    FeedSimOptions options;
    options.seed = 11;
    options.cars = 8;
    options.laps = 6;
    options.yellowFlags = 1;
    race_ = FeedSimulator(options).Generate();
    // Two thirds of the race: running, with laps still to go.
    FeedUpTo(race_.events.size() * 2 / 3);
    ASSERT_TRUE(form_->UpdateDisplays());
  }
  // Feeds the race's lines up to (not including) event `end` through the main window's input path,
  // in drains of 50 lines.
  void FeedUpTo(qsizetype end) {
    for (; fed_ < end; ++fed_) {
      AppendInput(race_.events[fed_].line);
      if (fed_ % 50 == 49) form_->ProcessInputTimer();
    }
    form_->ProcessInputTimer();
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

  FeedSimSession race_;
  qsizetype fed_ = 0;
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
  test::SaveArtifact(map.grab().toImage(), "frmLinearMap");
  map.mnuVertical->trigger();
  EXPECT_EQ(map.size(), QSize(140, 600));
  test::SaveArtifact(map.grab().toImage(), "frmLinearMap_vertical");
}

TEST_F(ClockAndGapMapWindowsTest, LineAuditRowsAreTheRacesCrossingsAtALine) {
  form_->Item("mnuLineAudit")->trigger();
  auto* audit = form_->findChild<TfrmTimeLineAudit*>();
  ASSERT_TRUE(audit && audit->isVisible());
  ASSERT_FALSE(audit->Monitors.empty());
  int line = -1;
  for (int i = 0; i < LineCrossings.Lines.size() && line < 0; ++i)
    if (!LineCrossings.Lines[i].Crossings.isEmpty()) line = i;
  ASSERT_GE(line, 0);
  const TTimeLineMonitor& monitor = *audit->Monitors.front();
  monitor.Buttons.at(line)->click();
  EXPECT_EQ(monitor.Rows.Table.RowCount(), LineCrossings.Lines[line].Crossings.size());
  EXPECT_EQ(monitor.Source->rowCount(), monitor.Rows.Table.RowCount());
}

}  // namespace
}  // namespace tarvik
