// A race taken back after Exit with Save Settings and a new start (no feed), from the start's offer or
// with File > Restore Session, shows in the trap speeds, lap times and best laps windows, the stint
// report and the pit windows (the fuel each car has left too) what they showed live, without a refresh
// by hand.
#include <gtest/gtest.h>

#include "model/model_globals.h"
#include "model/session_database.h"
#include "reports/f2_form.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"
#include "shell/input_buffer.h"
#include "strategy/pit_windows_form.h"
#include "strategy/stint_report_form.h"
#include "strategy_race_fixture.h"

namespace tarvik {
namespace {

// The texts of a grid's shown columns, row by row.
QList<QStringList> CellTexts(const StringGrid& grid) {
  QList<QStringList> rows;
  for (int row = 0; row < grid.RowCount(); ++row) {
    QStringList cells;
    for (int col = 0; col < grid.ColCount(); ++col)
      if (grid.ColWidth(col) > 0) cells << grid.Cell(col, row);
    rows << cells;
  }
  return rows;
}

QList<QStringList> CellTexts(const QTableView& view) {
  QList<QStringList> rows;
  const QAbstractItemModel& model = *view.model();
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList cells;
    for (int col = 0; col < model.columnCount(); ++col) {
      // How long the running stints have been driven follows the session clock, which a restore sets
      // from the last lap.
      if (model.headerData(col, Qt::Horizontal).toString() == QLatin1String("Duration")) continue;
      cells << model.index(row, col).data().toString();
    }
    rows << cells;
  }
  return rows;
}

struct ShownWindows {
  QList<QStringList> TrapSpeeds, LapTimes, BestLaps, Stints, PitWindows;
};

ShownWindows Shown() {
  // The pit windows open in a tab of the main window: the engineer brings that tab up to read them.
  TfrmPitWindows& pitWindows = *Forms.frmPitWindows;
  if (pitWindows.Docked()) pitWindows.DockSite()->setCurrentWidget(pitWindows.TabSheet());
  return {CellTexts(*Forms.F2->sgdResults), CellTexts(*Forms.F3->sgdResults),
          CellTexts(*Forms.F4->sgdResults), CellTexts(*Forms.frmStintReport->dbgResults),
          CellTexts(*Forms.frmPitWindows->sgdPitStops)};
}

void ExpectSame(const QList<QStringList>& live, const QList<QStringList>& restored, const char* window) {
  EXPECT_EQ(restored.size(), live.size()) << window;
  for (qsizetype row = 0; row < std::min(live.size(), restored.size()); ++row)
    EXPECT_EQ(restored.at(row).join(" | ").toStdString(), live.at(row).join(" | ").toStdString())
        << window << " row " << row;
}

class RestoredSessionWindowsTest : public StrategyWindowsTest {};

TEST_F(RestoredSessionWindowsTest, ARestoredRaceShowsInTheWindowsAsItDidLive) {
  FeedUntilEveryCarHas(12);
  ASSERT_LT(fed_, race_.events.size()) << "the race goes on";
  AllCarsInTheTeam();
  for (const char* item :
       {"mnuTrapSpeeds", "mnuLapTimes", "mnuFastestLaps", "mnuStintReport", "mnuPitWindows"})
    Item(item)->trigger();
  Forms.frmStintReport->mnuIncludeFollowCars->trigger();
  // Every window as the last drain left it, refreshed once more by hand.
  for (QAction* refresh :
       {Forms.F2->mnuRefresh, Forms.F3->mnuRefresh, Forms.F4->mnuRefresh, Forms.frmStintReport->mnuRefresh})
    refresh->trigger();
  const ShownWindows live = Shown();
  ASSERT_GT(live.Stints.size(), Competitors.size());

  for (const bool byMenu : {false, true}) {
    SCOPED_TRACE(byMenu ? "File > Restore Session" : "taken back at the start");
    RestartTakingTheRaceBack(byMenu);
    ASSERT_TRUE(Forms.F2->isVisible() && Forms.F3->isVisible() && Forms.F4->isVisible());
    ASSERT_NE(Forms.frmStintReport, nullptr);
    ASSERT_NE(Forms.frmPitWindows, nullptr);
    const ShownWindows restored = Shown();
    ExpectSame(live.TrapSpeeds, restored.TrapSpeeds, "F2");
    ExpectSame(live.LapTimes, restored.LapTimes, "F3");
    ExpectSame(live.BestLaps, restored.BestLaps, "F4");
    ExpectSame(live.Stints, restored.Stints, "stint report");
    ExpectSame(live.PitWindows, restored.PitWindows, "pit windows");
  }
}

}  // namespace
}  // namespace tarvik
