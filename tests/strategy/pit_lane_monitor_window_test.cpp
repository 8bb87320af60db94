// The pit lane monitor as a race engineer drives it through a race with pit stops: opened from the main
// window's menu, it shows the cars in the pit lane with their pit-in time and count down, then the cars
// back out with their last stop (a gap to the leader below 0 shown as none); its menu chooses the rows,
// pauses them, shades them, undoes a column move and sets the refresh rate, which a restart keeps.
#include <QHeaderView>
#include <QTimer>

#include "common/colours.h"
#include "model/competitor_registry.h"
#include "shell/program_forms.h"
#include "strategy/pit_lane_monitor_form.h"
#include "strategy/pit_window_calculation.h"
#include "strategy_race_fixture.h"

namespace tarvik {
namespace {

class PitLaneMonitorWindowTest : public StrategyWindowsTest {
 protected:
  TfrmPitLaneMonitor& Open() {
    form_->Item("mnuPitLaneMonitor")->trigger();
    EXPECT_NE(Forms.frmPitLaneMonitor, nullptr);
    return *Forms.frmPitLaneMonitor;
  }
  static QAction* Item(TfrmPitLaneMonitor& monitor, const char* name) {
    return monitor.findChild<QAction*>(QLatin1String(name));
  }
  // Feeds the race a line at a time until `done` holds.
  void FeedLinesUntil(const std::function<bool()>& done) {
    for (; fed_ < race_.events.size(); ++fed_) {
      AppendInput(race_.events[fed_].line);
      form_->ProcessInputTimer();
      if (done()) {
        ++fed_;
        return;
      }
    }
  }
  static bool MakingAStop(const TCompetitorInfo& car) {
    return !car.PitStopTimes.isEmpty() && car.PitStopTimes.last().StartElapsed >= 1 &&
           car.PitStopTimes.last().SectionTime < 1;
  }
  // The number of a car in the pit lane making a stop for a second or more by the session clock;
  // empty when there is none.
  static QString CarInThePitLane() {
    for (qsizetype place = 1; place < PitLaneOrder.size(); ++place) {
      const int32_t slot = PitLaneOrder.at(place).Slot;
      if (slot < 0 || slot >= Competitors.size() || !MakingAStop(Competitors.at(slot))) continue;
      const TSectionTimes& stop = Competitors.at(slot).PitStopTimes.last();
      if (SecondsSincePitEntry(stop, LiveSessionInfo).value_or(0) >= 1) return Competitors.at(slot).Number;
    }
    return {};
  }
  static int CarsInThePitLane() { return int(std::max<qsizetype>(PitLaneOrder.size() - 1, 0)); }
  static int CarsBackOutAfterAStop() {
    return int(std::count_if(Competitors.cbegin(), Competitors.cend(), [](const TCompetitorInfo& car) {
      return !car.PitStopTimes.isEmpty() && car.PitStopTimes.last().SectionTime >= 1 &&
             car.Status.compare(QLatin1String("IN PIT"), Qt::CaseInsensitive) != 0;
    }));
  }
  // The texts under a title, from row 1 down to the first row without a car number.
  static QStringList Column(const TfrmPitLaneMonitor& monitor, const char* title) {
    const GridCells& cells = monitor.sgdResults->Cells();
    const int col = cells.FindColumn(QLatin1String(title));
    const int nr = cells.FindColumn(QStringLiteral("Nr"));
    QStringList texts;
    for (int row = 1; row < cells.RowCount() && !cells.Cell(nr, row).isEmpty(); ++row)
      texts.append(cells.Cell(col, row));
    return texts;
  }
  // Lets the monitor's timer fire twice.
  static void TwoTicks(TfrmPitLaneMonitor& monitor) {
    int ticks = 0;
    const QMetaObject::Connection counting =
        QObject::connect(monitor.tmrUpdate, &QTimer::timeout, [&ticks] { ++ticks; });
    EXPECT_TRUE(test::WaitFor([&ticks] { return ticks >= 2; }));
    QObject::disconnect(counting);
  }
  static QColor ColourOfRow(TfrmPitLaneMonitor& monitor, int row) {
    const QRect cell = monitor.sgdResults->CellRect(1, row);
    return monitor.sgdResults->grab().toImage().pixelColor(cell.left() + 3, cell.center().y());
  }
};

TEST_F(PitLaneMonitorWindowTest, ShowsTheCarsInThePitLaneThenTheLastStopsAsItsMenuChooses) {
  TfrmPitLaneMonitor& monitor = Open();
  dialogs_.QueueInput(QStringLiteral("60"));
  Item(monitor, "mnuMinimumRequiredPitTime")->trigger();
  FeedLinesUntil([] { return !CarInThePitLane().isEmpty() && CarsBackOutAfterAStop() >= 2; });
  const QString stopping = CarInThePitLane();
  ASSERT_FALSE(stopping.isEmpty()) << "the race has a car in the pit lane";
  form_->UpdateDisplays();
  TwoTicks(monitor);

  EXPECT_EQ(Column(monitor, "Nr").size(), CarsInThePitLane() + CarsBackOutAfterAStop());
  const int row = int(Column(monitor, "Nr").indexOf(stopping));
  ASSERT_GE(row, 0) << stopping.toStdString();
  ASSERT_LT(row, CarsInThePitLane()) << "the pit lane comes first";
  EXPECT_FALSE(Column(monitor, "PitIn").at(row).isEmpty());
  EXPECT_FALSE(Column(monitor, "PitLane").at(row).isEmpty());
  EXPECT_FALSE(Column(monitor, "CountDown").at(row).isEmpty()) << "a minimum of 60 s is set";
  EXPECT_TRUE(Column(monitor, "CountDown").last().isEmpty()) << "a stop that is over counts down no more";
  EXPECT_FALSE(Column(monitor, "PitLane").last().isEmpty()) << "its pit lane time";

  // Shaded rows: every second row on the shade colour, plain once unchecked.
  ASSERT_GE(Column(monitor, "Nr").size(), 2);
  EXPECT_EQ(ColourOfRow(monitor, 2), ColorToQColor(ShadedColor));
  Item(monitor, "mnuShadedRows")->trigger();
  EXPECT_NE(ColourOfRow(monitor, 2), ColorToQColor(ShadedColor));
  EXPECT_FALSE(Shot(monitor, "frmPitLaneMonitor").isEmpty());

  Item(monitor, "mnuShowLastStops")->trigger();
  EXPECT_EQ(Column(monitor, "Nr").size(), CarsInThePitLane()) << "the pit lane only";
  Item(monitor, "mnuShowAll")->trigger();
  EXPECT_TRUE(Column(monitor, "Nr").isEmpty()) << "no team car and no checked car";
  Competitors[FindCompetitor(stopping)].Selected = true;
  Item(monitor, "mnuRefresh")->trigger();
  EXPECT_EQ(Column(monitor, "Nr"), QStringList{stopping});
  Item(monitor, "mnuHideInactive")->trigger();
  Item(monitor, "mnuSortByPitIn")->trigger();
  EXPECT_EQ(Column(monitor, "Nr"), QStringList{stopping}) << "a car making a stop is running";

  // Paused, the rows stay as they were while the car leaves the pit lane; unpaused they follow.
  Item(monitor, "mnuPause")->trigger();
  FeedLinesUntil([&stopping] { return !MakingAStop(Competitors.at(FindCompetitor(stopping))); });
  form_->UpdateDisplays();
  TwoTicks(monitor);
  EXPECT_EQ(Column(monitor, "Nr"), QStringList{stopping});
  Item(monitor, "mnuPause")->trigger();
  EXPECT_TRUE(Column(monitor, "Nr").isEmpty()) << "out of the pit lane, and last stops are not shown";
}

TEST_F(PitLaneMonitorWindowTest, AGapBelowZeroIsNoGap) {
  TfrmPitLaneMonitor& monitor = Open();
  // With "Sort Scoreboard" the display refresh puts the cars in order again whenever the feed's places
  // are out of step, and their gaps with them.
  form_->Item("mnuSortScoreboard")->trigger();
  // A car in the pit lane or back out after a stop whose gap to the leader is a time below 0.
  const auto carWithoutGap = [] {
    for (const TCompetitorInfo& car : *ViewCompetitors) {
      if (!car.PitStopTimes.isEmpty() && car.LapsBLeader < 1 && car.TimeBLeader.startsWith(u'-'))
        return car.Number;
    }
    return QString();
  };
  int lines = 0;
  FeedLinesUntil([&] {
    if (++lines % 4 == 0) form_->UpdateDisplays();
    return !carWithoutGap().isEmpty();
  });
  const QString number = carWithoutGap();
  ASSERT_FALSE(number.isEmpty()) << "the race gives a car a gap below 0";
  Item(monitor, "mnuRefresh")->trigger();
  const QStringList cars = Column(monitor, "Nr");
  const QStringList gaps = Column(monitor, "Gap");
  const qsizetype row = cars.indexOf(number);
  ASSERT_GE(row, 0) << number.toStdString();
  EXPECT_EQ(gaps.at(row), QString()) << gaps.at(row).toStdString();
  for (const QString& gap : gaps) EXPECT_FALSE(gap.startsWith(u'-')) << gap.toStdString();
  EXPECT_TRUE(std::any_of(gaps.cbegin(), gaps.cend(), [](const QString& gap) { return !gap.isEmpty(); }))
      << "the other cars keep their gaps";
}

TEST_F(PitLaneMonitorWindowTest, UndoTakesBackAColumnMoveAndTheRefreshRateIsKeptThroughARestart) {
  TfrmPitLaneMonitor& monitor = Open();
  const QStringList titles = PitLaneMonitorTitles();
  const auto titleRow = [&monitor] {
    QStringList row;
    for (int col = 0; col < monitor.sgdResults->ColCount(); ++col) row.append(monitor.sgdResults->Cell(col, 0));
    return row;
  };
  // The user drags "Nr" behind "Lap" by its header.
  monitor.sgdResults->horizontalHeader()->moveSection(1, 4);
  QStringList moved = titles;
  moved.move(1, 4);
  EXPECT_EQ(titleRow(), moved);
  EXPECT_EQ(ReadPitLaneMonitorFields(PitLaneMonitorFieldsFile()), moved) << "the order is saved at once";
  Item(monitor, "mnuResetColumns")->trigger();
  EXPECT_EQ(titleRow(), titles);
  Item(monitor, "mnuUndo")->trigger();
  EXPECT_EQ(titleRow(), moved) << "the reset taken back";
  Item(monitor, "mnuUndo")->trigger();
  EXPECT_EQ(titleRow(), titles) << "the move taken back";
  EXPECT_EQ(ReadPitLaneMonitorFields(PitLaneMonitorFieldsFile()), titles);
  Item(monitor, "mnuUndo")->trigger();
  EXPECT_EQ(titleRow(), titles) << "nothing more to take back";

  dialogs_.QueueInput(QStringLiteral("fast"));
  Item(monitor, "mnuRefreshRate")->trigger();
  EXPECT_EQ(monitor.tmrUpdate->interval(), 500);
  EXPECT_TRUE(dialogs_.Texts().join(u' ').contains(QStringLiteral("\"fast\" is no refresh rate")))
      << dialogs_.Texts().join(" | ").toStdString();
  dialogs_.QueueInput(QStringLiteral("2000"));
  Item(monitor, "mnuRefreshRate")->trigger();
  EXPECT_EQ(monitor.tmrUpdate->interval(), 2000);

  ExitSavingSettings();
  Start();
  ASSERT_NE(Forms.frmPitLaneMonitor, nullptr) << "open at exit, back at start";
  EXPECT_EQ(Forms.frmPitLaneMonitor->tmrUpdate->interval(), 2000);
}

}  // namespace
}  // namespace tarvik
