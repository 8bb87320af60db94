// The main window's commands during a race fed through its input path: Refresh (F5) and Refresh All
// (Ctrl+F5), the window held to the screen's height, the time-of-day offsets on the status grid's
// time, pit windows that follow a new race length (also while the status grid shows the time to go),
// "Populate Lap Data" on a restored session and during a race, and the Time Card command on a card of
// every car.
#include <gtest/gtest.h>

#include <QFile>
#include <QScreen>

#include "fed_race_window_test.h"
#include "grid_mouse.h"
#include "grids/session_results_grid.h"
#include "grids/session_status_grid.h"
#include "key_press.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "reports/time_card_form.h"
#include "scoreboard/f7_form.h"
#include "shell/input_buffer.h"
#include "strategy/pit_windows_form.h"
#include "trackmap/car_tracker_form.h"
#include "wait_for.h"

namespace tarvik {
namespace {

class MainWindowCommandsTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 37;
    options.cars = 6;
    options.laps = 10;
    StartRace(options, QSize(1200, 760));
  }
  static int Records(const TfrmTimeCard& card) {
    return card.ShownTable() ? card.ShownTable()->RecordCount() : 0;
  }
};

// F5 rebuilds every extra scoreboard's columns and table (its columns sized to their texts again) and
// fits the map; Ctrl+F5 also brings a window moved off the desktop back.
TEST_F(MainWindowCommandsTest, RefreshRebuildsTheScoreboardsAndRefreshAllBringsTheWindowBack) {
  FeedUpTo(race_.events.size() / 2);
  test::PressKeys(*form_, QKeySequence(Qt::Key_F7));
  ASSERT_EQ(form_->TimingWindows.size(), 1);
  TF7& scoreboard = *form_->TimingWindows.first();
  DisplayTick();
  const int sized = scoreboard.sgdResults->ColWidth(1);
  ASSERT_GT(sized, 5);
  scoreboard.sgdResults->SetColWidth(1, 5);  // the user narrows a column
  frmCarTracker->DisplayTimer->SetEnabled(false);
  form_->sgdSessionResults->setFocus();  // the user back in the main window
  test::PressKeys(*form_, QKeySequence(Qt::Key_F5));
  EXPECT_EQ(scoreboard.sgdResults->ColWidth(1), sized);
  EXPECT_TRUE(frmCarTracker->DisplayTimer->Enabled()) << "the map was fitted again";

  const QRect desktop = form_->screen()->availableVirtualGeometry();
  form_->move(desktop.right() + 500, desktop.bottom() + 500);
  test::PressKeys(*form_, QKeySequence(Qt::Key_F5));
  EXPECT_GT(form_->x(), desktop.right()) << "only Refresh All moves the window";
  test::PressKeys(*form_, QKeySequence("Ctrl+F5"));
  EXPECT_LT(form_->x(), desktop.right());
  EXPECT_LT(form_->y(), desktop.bottom());
}

TEST_F(MainWindowCommandsTest, TheWindowGrowsNoHigherThanTheScreen) {
  const int limit = form_->screen()->availableGeometry().height() + 15;
  form_->resize(form_->width(), limit + 400);
  EXPECT_EQ(form_->maximumHeight(), limit);
  EXPECT_LE(form_->height(), limit);
}

// A double-click on the status grid's time of day asks both time-of-day offsets in turn.
TEST_F(MainWindowCommandsTest, ADoubleClickOnTheTimeOfDayCorrectsItsOffsets) {
  dialogs_.Clear();
  dialogs_.QueueInput("3");
  dialogs_.QueueInput("-2");
  test::DoubleClickCell(*form_->sgdSessionStatus, 0, 1);
  ASSERT_EQ(dialogs_.Calls().size(), 2);
  EXPECT_EQ(dialogs_.Calls()[0].title, "Time Of Day Offset");
  EXPECT_EQ(dialogs_.Calls()[1].title, "Sorvik Time Of Day Offset");
  EXPECT_EQ(LiveSessionInfo.TODOffset, 3);
  EXPECT_EQ(LiveSessionInfo.SorvikTODOffset, -2);
}

// The cars' pit windows count back from the race's last lap: Race Laps typed in the status grid moves
// every window by the laps added.
TEST_F(MainWindowCommandsTest, PitWindowsFollowARaceLengthTypedInTheStatusGrid) {
  FeedUpTo(race_.events.size() / 2);
  ASSERT_EQ(LiveSessionInfo.RunType, "R");
  ASSERT_GT(LiveSessionInfo.TrackLength, 0);
  for (TCompetitorInfo& car : Competitors) {  // a tank lasts six and a half laps
    car.FuelCapacity = 5;
    car.FuelEconomyGreen = 3.25;
  }
  test::PressKeys(*form_, QKeySequence("Ctrl+Shift+F2"));
  DisplayTick();
  const TCompetitorInfo& car = Competitors.first();
  const QList<int32_t> before = car.PitWindowLaps;
  ASSERT_FALSE(before.isEmpty());
  const int32_t laps = LiveSessionInfo.TotalLaps;
  dialogs_.QueueInput("2:00:00");  // Session Duration
  dialogs_.QueueInput(QString::number(laps + 20));
  test::DoubleClickCell(*form_->sgdSessionStatus, 2, 1);
  ASSERT_EQ(LiveSessionInfo.TotalLaps, laps + 20);
  DisplayTick();
  ASSERT_FALSE(car.PitWindowLaps.isEmpty());
  EXPECT_EQ(car.PitWindowLaps.last(), before.last() + 20);
}

// The status grid shows the time to go (its column 2 clicked twice): a race length typed by a
// double-click there leaves the column as it was, and the pit windows still follow the new length.
TEST_F(MainWindowCommandsTest, PitWindowsFollowARaceLengthTypedWhileTheStatusShowsTheTimeToGo) {
  FeedUpTo(race_.events.size() / 2);
  for (TCompetitorInfo& car : Competitors) {  // a tank lasts six and a half laps
    car.FuelCapacity = 5;
    car.FuelEconomyGreen = 3.25;
  }
  test::PressKeys(*form_, QKeySequence("Ctrl+Shift+F2"));
  StringGrid& status = *form_->sgdSessionStatus;
  test::ClickCell(status, 2, 1);
  test::ClickCell(status, 2, 1);
  ASSERT_EQ(status.Cell(2, 0), "TimeToGo");
  DisplayTick();
  const TCompetitorInfo& car = Competitors.first();
  const QList<int32_t> before = car.PitWindowLaps;
  ASSERT_FALSE(before.isEmpty());
  const int32_t laps = LiveSessionInfo.TotalLaps;
  dialogs_.QueueInput("2:00:00");  // Session Duration
  dialogs_.QueueInput(QString::number(laps + 20));
  test::DoubleClickCell(status, 2, 1);
  ASSERT_EQ(LiveSessionInfo.TotalLaps, laps + 20);
  EXPECT_EQ(status.Cell(2, 0), "TimeToGo") << "the double-click only asks";
  DisplayTick();
  EXPECT_EQ(status.Cell(2, 0), "TimeToGo");
  ASSERT_FALSE(car.PitWindowLaps.isEmpty());
  EXPECT_EQ(car.PitWindowLaps.last(), before.last() + 20);
}

// "Populate Lap Data" writes a restored session's gaps to the leader per lap from the lap chart (here
// where the laps have lost those the file gave them) and stamps every lap with the flag it ended under.
TEST_F(MainWindowCommandsTest, PopulateLapDataGivesARestoredSessionItsGapsAndFlags) {
  FeedAll();
  SessionDatabase.Settle();
  const QString copy = dir_.filePath("restored.abs");
  {
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(SessionDatabase.Serialize());
  }
  // The next day: the program starts afresh and reads the session back.
  Stop();
  CloseSessionDatabase();
  ResetModelGlobals();
  Start();
  dialogs_.QueueFileName(copy);
  form_->Item("mnuRestoreSession")->trigger();
  ASSERT_TRUE(test::WaitFor([&] { return !form_->RestoreRunning(); }));
  const auto gaps = [] {
    int shown = 0;
    for (const TCompetitorInfo& car : std::as_const(Competitors))
      for (const TLapTimes& lap : car.LapTimes) shown += !lap.TimeBLeader.isEmpty();
    return shown;
  };
  ASSERT_GT(gaps(), 0) << "the file's gaps per lap";
  for (TCompetitorInfo& car : Competitors)
    for (TLapTimes& lap : car.LapTimes) lap.TimeBLeader = QString();
  ASSERT_EQ(gaps(), 0);
  form_->Item("mnuPopulateLapData")->trigger();
  ASSERT_TRUE(test::WaitFor([&] { return !form_->PopulatingLapData(); }));
  EXPECT_GT(gaps(), 0);
  for (const TCompetitorInfo& car : std::as_const(Competitors)) {
    for (qsizetype j = 1; j < car.LapTimes.size() && j <= car.Laps; ++j)
      EXPECT_FALSE(car.LapTimes.at(j).TrackStatus.isEmpty()) << car.Number.toStdString() << " lap " << j;
  }
}

// "Populate Lap Data" during a race stamps each of the open session's crossings, in the model and in the
// file, with the flag in force at its time; the crossings of another session the file holds keep theirs.
TEST_F(MainWindowCommandsTest, PopulateLapDataStampsTheSessionsCrossingsWithTheFlagInForce) {
  const QList<qint64> otherSession{50000, 2000000, 4000000, 6000000};
  for (const qint64 elapsed : otherSession)
    SessionDatabase.Execute(
        "INSERT INTO LineCrossingLog (SessionCode, Number, TimeLine, ElapsedTime, "
        "TrackStatus) VALUES ('P.I', '7', 'SF', ?1, 'C')",
        {elapsed});
  FeedUpTo(race_.events.size() * 3 / 4);
  ASSERT_GE(FlagPeriods.size(), 3) << "a caution and the green after it";
  // The flag in force at a time: that of the last period begun by then; none before the first.
  const auto inForce = [](qint64 elapsed) {
    QString flag;
    for (const TFlagInfo& period : std::as_const(FlagPeriods))
      if (period.StartElapsed <= elapsed) flag = period.TrackStatus;
    return flag;
  };

  form_->Item("mnuPopulateLapData")->trigger();
  ASSERT_TRUE(test::WaitFor([&] { return !form_->PopulatingLapData(); }));
  SessionDatabase.Settle();
  Statement rows = SessionDatabase.Prepare(
      "SELECT SessionCode, ElapsedTime, TrackStatus FROM LineCrossingLog WHERE ElapsedTime > 0 ORDER BY IDX");
  int stamped = 0;
  int kept = 0;
  while (rows.Step()) {
    const qint64 elapsed = rows.ColumnInt64(1);
    if (rows.ColumnText(0) != LiveSessionInfo.SessionCode) {
      EXPECT_EQ(rows.ColumnText(2), "C") << "another session's row at " << elapsed;
      ++kept;
      continue;
    }
    const QString flag = inForce(elapsed);
    if (flag.isEmpty()) continue;
    EXPECT_EQ(rows.ColumnText(2), flag.left(1)) << "the row at " << elapsed;
    ++stamped;
  }
  EXPECT_EQ(kept, otherSession.size());
  EXPECT_GT(stamped, 100);
  for (const TCompetitorInfo& car : std::as_const(Competitors)) {
    for (const TLapTimes& lap : car.LapTimes) {
      for (const TCrossingInfo& crossing : lap.Crossings) {
        const QString flag = inForce(crossing.ElapsedTime);
        if (!flag.isEmpty()) {
          EXPECT_EQ(crossing.TrackStatus.text(), flag) << car.Number.toStdString();
        }
      }
    }
  }
}

// "Time Card" (F6) with a card of every car open refreshes it, also when no car changed since the last
// display tick.
TEST_F(MainWindowCommandsTest, TimeCardRefreshesACardOfEveryCar) {
  FeedUpTo(race_.events.size() / 2);
  dialogs_.QueueInput("");
  test::PressKeys(*form_, QKeySequence(Qt::Key_F6));
  ASSERT_EQ(TimeCardWindows.size(), 1);
  TfrmTimeCard& card = *TimeCardWindows.first();
  ASSERT_TRUE(card.mnuShowAll->isChecked());
  card.mnuLiveUpdate->setChecked(false);
  const int shown = Records(card);
  FeedAll();
  DisplayTick();
  ASSERT_EQ(Records(card), shown) << "no live update";
  form_->sgdSessionResults->setFocus();  // the user back in the main window
  test::PressKeys(*form_, QKeySequence(Qt::Key_F6));
  EXPECT_GT(Records(card), shown);
}

}  // namespace
}  // namespace tarvik
