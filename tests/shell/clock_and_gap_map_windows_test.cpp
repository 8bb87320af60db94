// The clock windows, the linear gap map and the time line audit in the program, on a simulated race
// decoded into the live model: clocks opened with "Add Custom Popup", a clock linked to the track map,
// "Linear Map β" around the team car and "Line Audit" at one timing line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "artifacts.h"
#include "common/rounding.h"
#include "common/widgets/alert_form.h"
#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "scoreboard/custom_window_form.h"
#include "scoreboard/linear_map_form.h"
#include "scoreboard/time_line_audit_form.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "test_startup_environment.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {
namespace {

class ClockAndGapMapWindowsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    InstallDialogs(&dialogs_);
    SetCommandLineParams({"-offline"});
    form_ = std::make_unique<TfrmMain>(test::TestStartupEnvironment(dir_));
    ASSERT_TRUE(form_->StartupOK);
    CreateProgramForms(form_.get());
    form_->setGeometry(0, 0, 1000, 620);
    form_->show();
    if (Forms.frmAlert) Forms.frmAlert->hide();
    DecodeRace();
    ASSERT_TRUE(form_->UpdateDisplays());
  }
  void TearDown() override {
    DestroyProgramForms();
    form_.reset();
    CloseSessionDatabase();
    InstallDialogs(nullptr);
    SetCommandLineParams({});
    ResetModelGlobals();
  }
  void DecodeRace() {
    FeedSimOptions options;
    options.seed = 11;
    options.cars = 8;
    options.laps = 6;
    options.yellowFlags = 1;
    const FeedSimSession race = FeedSimulator(options).Generate();
    OpenSessionDatabase("session.abs", true);
    TKastrow decoder;
    decoder.LoadSettings(dir_.filePath("data/kastrow.ini"));
    QByteArray buffer;
    for (const FeedSimEvent& event : race.events) {
      buffer += event.line;
      while (buffer.size() > 4) {
        const qsizetype before = buffer.size();
        if (decoder.ProcessMessage(buffer) == pmNoMessage && buffer.size() == before) break;
      }
    }
    LiveSessionInfo.RunType = "R";
  }
  TfrmCustomWindow& AddClock(TClockType type) {
    form_->Item("mnuAddCustom")->trigger();
    TfrmCustomWindow& clock = *form_->CustomWindows.last();
    clock.TypeItem(type)->trigger();
    clock.tmrDisplayTimer();
    return clock;
  }

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TfrmMain> form_;
};

TEST_F(ClockAndGapMapWindowsTest, ClocksShowTheRacesGreenTotalAndLapsToGo) {
  TfrmCustomWindow& green = AddClock(TClockType::GreenTime);
  const int64_t seconds = Round(ViewSessionInfo.GreenTime);
  ASSERT_GT(seconds, 0);
  const QString whole = seconds >= 3600
                            ? QString("%1:%2:%3")
                                  .arg(seconds / 3600)
                                  .arg(seconds / 60 % 60, 2, 10, QChar('0'))
                                  .arg(seconds % 60, 2, 10, QChar('0'))
                            : QString("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
  if (!ViewSessionInfo.TrackStatus.startsWith(u'G')) EXPECT_EQ(green.labClock->text(), whole);
  EXPECT_EQ(green.Face().background, kLimeColor);
  TfrmCustomWindow& toGo = AddClock(TClockType::LapsToGo);
  const QString text = toGo.labClock->text();
  if (ViewSessionInfo.TrackStatus.startsWith(u'K'))
    EXPECT_EQ(text, "CHECKERED");
  else
    EXPECT_TRUE(text.contains(QRegularExpression("^\\d+L"))) << text.toStdString();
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
