// A race followed live, then Exit with Save Settings, a new start on the same data folder and File >
// Restore Session: the windows read what they read before the exit. The clocks (Current/Total Laps,
// Green), the status grid's laps to go and flag totals, the running order's places and gaps (also after
// its Refresh), the results grid's names, gaps and statuses, each car's place a lap earlier, and a time
// card's gaps to the car ahead (also after Help > Populate Lap Data), for a race in progress (with a car
// back on the track from the stop it made at its last lap, and one still in the pit lane) and for a
// finished one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QRegularExpression>
#include <algorithm>

#include "artifacts.h"
#include "fed_race_window_test.h"
#include "feed/kastrow.h"
#include "grids/live_sections_grid.h"
#include "grids/session_results_grid.h"
#include "grids/session_status_grid.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "reports/time_card_form.h"
#include "scoreboard/custom_window_form.h"
#include "shell/main_form.h"
#include "strategy/running_order_form.h"
#include "wait_for.h"

namespace tarvik {
namespace {

// The texts of the columns named, one line per row below the header row, "|" between the cells.
QStringList ColumnTexts(const StringGrid& grid, const QStringList& headers) {
  QList<int> columns;
  for (const QString& header : headers) {
    const int col = grid.Cells().FindColumn(header);
    EXPECT_GE(col, 0) << header.toStdString();
    columns.append(col);
  }
  QStringList rows;
  for (int row = 1; row < grid.RowCount(); ++row) {
    QStringList cells;
    for (const int col : columns) cells << (col >= 0 ? grid.Cell(col, row) : QString());
    if (!cells.join(QString()).trimmed().isEmpty()) rows << cells.join(u'|');
  }
  return rows;
}

QStringList ColumnTexts(const QTableView& view, const QStringList& headers) {
  const QAbstractItemModel& model = *view.model();
  QList<int> columns;
  for (const QString& header : headers) {
    int found = -1;
    for (int col = 0; col < model.columnCount(); ++col)
      if (model.headerData(col, Qt::Horizontal).toString() == header) found = col;
    EXPECT_GE(found, 0) << header.toStdString();
    columns.append(found);
  }
  QStringList rows;
  for (int row = 0; row < model.rowCount(); ++row) {
    QStringList cells;
    for (const int col : columns) cells << (col >= 0 ? model.index(row, col).data().toString() : QString());
    rows << cells.join(u'|');
  }
  return rows;
}

// What the windows show of the race.
struct ShownRace {
  QStringList Status;             // the status grid's To Go, Green, Yellow and Red
  QStringList Clocks;             // Current/Total Laps, Green
  QStringList RunningOrder;       // car, P and Gap of each row
  QStringList RunningOrderAgain;  // the same after the window's Refresh
  QStringList Results;            // car, Name, Gap, Diff and Status of each row
  QStringList PreviousPlaces;     // each car's place a lap earlier, which the place marks read
  QStringList Projections;        // the live sections' projections of each car's lap in progress
  QStringList Sections;           // the section each car is in, along which the map moves it
  QStringList TimeCard;           // lap and Gap of each lap of a time card
};

void ExpectSameLines(const QStringList& live, const QStringList& restored, const char* what) {
  EXPECT_EQ(restored.join('\n').toStdString(), live.join('\n').toStdString()) << what;
}

class RestoredRaceValuesTest : public test::FedRaceWindowTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 23;
    options.cars = 8;
    options.laps = 20;
    options.yellowFlags = 2;
    options.driverChangeEvery = 1;
    // A run of the program starts with a decoder of its own: the tests of this binary share the global one.
    FeedDecoder.reset();
    StartRace(options, QSize(1300, 800));
  }
  bool Finished() const { return GetParam(); }

  void AddClock(TClockType type) {
    Item("mnuAddCustom")->trigger();
    form_->CustomWindows.last()->TypeItem(type)->trigger();
  }
  TfrmRunningOrder& RunningOrder() {
    if (!Forms.frmRunningOrder->isVisible()) Item("mnuRunningOrder")->trigger();
    return *Forms.frmRunningOrder;
  }
  // The time card of `number`, opened with the main window's Time Card command.
  TfrmTimeCard& TimeCardOf(const QString& number) {
    dialogs_.QueueInput(number);
    Item("mnuTimeCard")->trigger();
    EXPECT_FALSE(TimeCardWindows.isEmpty());
    return *TimeCardWindows.last();
  }
  static QStringList TimeCardGaps(const TfrmTimeCard& card) {
    return ColumnTexts(*card.dbgResults, {"Lap", "Gap"});
  }

  ShownRace Shown(const QString& timeCardCar) {
    EXPECT_TRUE(form_->UpdateDisplays());
    ShownRace shown;
    const StringGrid& status = *form_->sgdSessionStatus;
    for (int col = 2; col <= 5; ++col) shown.Status << status.Cell(col, 0) + ": " + status.Cell(col, 1);
    for (const QPointer<TfrmCustomWindow>& clock : form_->CustomWindows) {
      if (!clock) continue;
      clock->tmrDisplayTimer();
      shown.Clocks << clock->labClock->text();
    }
    TfrmRunningOrder& order = RunningOrder();
    const QStringList columns{"Nr", "P", "Gap"};
    shown.RunningOrder = ColumnTexts(*order.sgdResults, columns);
    order.mnuRefresh->trigger();
    shown.RunningOrderAgain = ColumnTexts(*order.sgdResults, columns);
    shown.Results = ColumnTexts(*form_->sgdSessionResults, {"Nr", "Name", "Gap", "Diff", "Status"});
    for (const TCompetitorInfo& car : std::as_const(Competitors))
      shown.PreviousPlaces << car.Number + ": " + QString::number(car.PrevRank);
    shown.PreviousPlaces.sort();
    for (const TCompetitorInfo& car : std::as_const(Competitors))
      shown.Sections << car.Number + ": " + TrackData.SectionList.value(car.Telemetry.SectionIndex).Name;
    shown.Sections.sort();
    shown.Projections = ColumnTexts(static_cast<const StringGrid&>(*form_->sgdLiveSections),
                                    {"Nr", "Proj.", "± FLT", "± P1"});
    shown.TimeCard = TimeCardGaps(TimeCardOf(timeCardCar));
    return shown;
  }

  // The program ends with Save Settings and starts again on the same folder; the race, offered back
  // while it was not finished, is declined there and taken back with File > Restore Session.
  void RestartAndRestore() {
    const QString file = SessionDatabaseFileName();
    ExitSavingSettings();
    ResetModelGlobals();
    FeedDecoder.reset();
    dialogs_.Clear();
    if (!Finished()) dialogs_.QueueAnswer(NoAnswerButton);  // "Restore it now?"
    Start();
    QApplication::processEvents();
    dialogs_.QueueFileName(file);
    Item("mnuRestoreSession")->trigger();
    ASSERT_TRUE(test::WaitFor([this] { return !form_->RestoreRunning(); }));
    ASSERT_FALSE(Competitors.isEmpty()) << dialogs_.Texts().join(" | ").toStdString();
  }
};

TEST_P(RestoredRaceValuesTest, TheWindowsReadAfterTheRestoreWhatTheyReadBeforeTheExit) {
  AddClock(TClockType::CurrentTotalLaps);
  AddClock(TClockType::GreenTime);
  RunningOrder();
  if (Finished()) {
    FeedAll();
  } else {
    // Past the yellow periods, between two laps of the leader, while a car that completed its last lap
    // in the pit lane is back on the track.
    FeedUntil([] {
      const bool outOfThePits =
          std::any_of(Competitors.cbegin(), Competitors.cend(), [](const TCompetitorInfo& car) {
            return car.Laps > 0 && car.LastPitLap == car.Laps && car.Status == QLatin1String("Active");
          });
      return LiveRunningOrder.size() > 1 && Competitors[LiveRunningOrder[1].Slot].Laps >= 15 && outOfThePits;
    });
    ASSERT_LT(fed_, race_.events.size());
  }
  // The time card of a car in the field, with gaps to the car ahead.
  ASSERT_GT(LiveRunningOrder.size(), 3);
  const QString third = Competitors[LiveRunningOrder[3].Slot].Number;
  const ShownRace live = Shown(third);
  // The race as it stood: a length, yellow laps, a running order and gaps to compare.
  ASSERT_EQ(live.Clocks.size(), 2);
  ASSERT_TRUE(live.Clocks[0].endsWith("/ 20")) << live.Clocks[0].toStdString();
  ASSERT_FALSE(live.Status.contains("Yellow: 0 L"));
  ASSERT_EQ(live.RunningOrder.size(), 8);
  ASSERT_FALSE(live.TimeCard.filter(QRegularExpression("\\|\\d")).isEmpty());
  EXPECT_FALSE(
      test::SaveArtifact(form_->grab().toImage(), Finished() ? "race_finished_live" : "race_live").isEmpty());

  RestartAndRestore();
  const ShownRace restored = Shown(third);
  EXPECT_FALSE(
      test::SaveArtifact(form_->grab().toImage(), Finished() ? "race_finished_restored" : "race_restored")
          .isEmpty());
  ExpectSameLines(live.Status, restored.Status, "status grid");
  ExpectSameLines(live.Clocks, restored.Clocks, "clocks");
  ExpectSameLines(live.RunningOrder, restored.RunningOrder, "running order");
  ExpectSameLines(live.RunningOrderAgain, restored.RunningOrderAgain, "running order refreshed");
  ExpectSameLines(live.Results, restored.Results, "results grid");
  ExpectSameLines(live.PreviousPlaces, restored.PreviousPlaces, "places a lap earlier");
  ExpectSameLines(live.Sections, restored.Sections, "sections the cars are in");
  // After the flag the projections are the last ones of each car's last lap: a best lap set on it comes
  // after its crossing live and before the evaluation in the restore.
  if (!Finished())
    ExpectSameLines(live.Projections, restored.Projections, "projections of the laps in progress");
  ExpectSameLines(live.TimeCard, restored.TimeCard, "time card");

  // Populate Lap Data leaves the card's gaps to the car ahead as the feed gave them.
  Item("mnuPopulateLapData")->trigger();
  TfrmTimeCard& card = *TimeCardWindows.last();
  test::WaitFor([&] {
    card.mnuRefresh->trigger();
    return TimeCardGaps(card) == live.TimeCard;
  });
  ExpectSameLines(live.TimeCard, TimeCardGaps(card), "time card after Populate Lap Data");
}

INSTANTIATE_TEST_SUITE_P(Races, RestoredRaceValuesTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Finished" : "InProgress";
                         });

}  // namespace
}  // namespace tarvik
