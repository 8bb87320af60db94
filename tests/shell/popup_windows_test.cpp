// The pop-up windows through the main window: the PopUps menu, docking into the main window and the
// dock host across restarts, the refreshes after a drain and at the display tick, "Close All Popups",
// extra scoreboards and clocks, the class sub-menus and the Windows menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QPainter>
#include <QTabBar>
#include <QTemporaryDir>

#include "artifacts.h"
#include "common/install_location.h"
#include "common/widgets/alert_form.h"
#include "common/widgets/dock_drag.h"
#include "common/widgets/dock_host_form.h"
#include "common/widgets/window_manager_form.h"
#include "feed/kastrow.h"
#include "feed_simulator.h"
#include "graphs/graph_analysis_form.h"
#include "graphs/lap_chart_fill.h"
#include "graphs/lap_chart_form.h"
#include "graphs/lap_chart_graph_form.h"
#include "graphs/line_chart_form.h"
#include "key_press.h"
#include "model/class_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "model/session_snapshot.h"
#include "platform/dialogs.h"
#include "program_window_fixture.h"
#include "reports/f1_form.h"
#include "reports/f2_form.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"
#include "reports/time_card_form.h"
#include "scoreboard/custom_window_form.h"
#include "scoreboard/f7_form.h"
#include "scoreboard/flag_times_form.h"
#include "scoreboard/linear_map_form.h"
#include "shell/class_menu_names.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "strategy/pit_stop_analysis_form.h"
#include "strategy/running_order_form.h"

namespace tarvik {
namespace {

// A time card that counts its rebuilds.
class TCountingTimeCard : public TfrmTimeCard {
 public:
  // The card is set up as a live one for the given cars; a test that wants a card without live
  // updates unchecks the item afterwards.
  TCountingTimeCard(QWidget* owner, const QString& name, const QStringList& cars)
      : TfrmTimeCard(owner, name) {
    Tag = 1;
    CarList = cars;
    mnuLiveUpdate->setChecked(true);
  }
  // Counts the call instead of refilling the card, so the number of rebuilds can be compared
  // exactly.
  void RefreshContents(DataChange) override { ++Rebuilds; }
  int Rebuilds = 0;
};

// A pop-up that counts the after-drain refreshes it follows.
class TCountingPopUp : public TDockableForm {
 public:
  // By default the window follows completed laps and crossings; a test can pass other changes to
  // watch a different refresh.
  explicit TCountingPopUp(QWidget* owner,
                          QList<DataChange> follows = {DataChange::Laps, DataChange::Crossings})
      : TDockableForm(owner, "frmCounting", "Counting"), follows_(follows) {}
  bool Follows(DataChange change) const override { return follows_.contains(change); }
  void RefreshContents(DataChange change) override { ++Rebuilds[int(change)]; }
  // One counter per kind of change, indexed by the enum's integer value, so each kind used must
  // have a value below 5.
  int Rebuilds[5] = {};

 private:
  QList<DataChange> follows_;
};

class PopUpWindowsTest : public test::ProgramWindowTest {
 protected:
  // The window size is set before the base SetUp and Start run, so both already find it in place.
  void SetUp() override {
    size_ = {1000, 620};
    ProgramWindowTest::SetUp();
    Start();
  }
  // Saves the settings as the program does when it closes, and starts again on them.
  void Restart() {
    // The settings are saved while the main window still exists. After Start the windows are new
    // objects, so a test must fetch them again from Forms, GraphWindows or form_ and not use
    // pointers or references it took before.
    form_->saveProgramSettings(nullptr);
    Stop();
    Start();
  }
  // A window's place as the settings keep it: the frame's corner and the window's size.
  static QRect Bounds(const QWidget& window) { return QRect(window.pos(), window.size()); }
  // move() places the frame's corner and resize() sets the size without the frame, the same two
  // values that Bounds reads, so a placed rectangle can be compared directly.
  static void Place(QWidget& window, const QRect& rect) {
    window.move(rect.topLeft());
    window.resize(rect.size());
  }
  // A checked item means docking is locked. The check is looked at first because triggering
  // toggles it: an unconditional second call would lock docking again.
  void UnlockDocking() {
    if (form_->Item("mnuDisableDocking")->isChecked()) form_->Item("mnuDisableDocking")->trigger();
  }
  QStringList WindowsMenu() {
    // The list is rebuilt on request, so it is refreshed here before the captions are read;
    // otherwise they could describe windows as they were earlier.
    form_->updateWindowsList(nullptr);
    QStringList captions;
    for (const QAction* item : form_->mnuWindows->actions()) captions << item->text();
    return captions;
  }
  // One window of every pop-up kind; a kind not made yet is none. (The clocks come back with the
  // layout templates.)
  QList<TDockableForm*> Kinds() const {
    // The order is fixed, so the same index means the same kind of window in lists taken before
    // and after a restart. The scoreboard entry checks for an empty list before it takes the first
    // element.
    return {Forms.F1,
            Forms.F2,
            Forms.F3,
            Forms.F4,
            Forms.frmLapChart,
            Forms.frmLapChartGraph,
            Forms.frmRunningOrder,
            Forms.frmLineChart.data(),
            Forms.frmPitStopAnalysis,
            Forms.frmFlagTimes,
            Forms.frmLinearMap,
            form_->TimingWindows.isEmpty() ? nullptr : form_->TimingWindows.first().data()};
  }

  // A race of the simulator, and its lines decoded in one drain.
  static QList<FeedSimEvent> RaceEvents(uint64_t seed, int cars, int laps) {
    FeedSimOptions options;
    options.seed = seed;
    options.cars = cars;
    options.laps = laps;
    return FeedSimulator(options).Generate().events;
  }
  void Decode(const QList<FeedSimEvent>& events) {
    // All lines are queued before the single ProcessInput call, so the whole race counts as one
    // drain rather than one per line.
    for (const FeedSimEvent& event : events) AppendInput(event.line);
    form_->Dispatcher()->ProcessInput();
  }
  static QSet<QString> CarNumbers() {
    QSet<QString> numbers;
    for (const TCompetitorInfo& car : Competitors) numbers.insert(car.Number);
    return numbers;
  }
  // The cars the lap chart places.
  static QSet<QString> LapChartNumbers() {
    // Row 0 and column 0 are skipped, and so are cells with no car number. A car that appears in
    // many cells goes into the set once, which makes the result comparable with CarNumbers.
    const LapChartGrid& chart = Forms.frmLapChart->Chart();
    QSet<QString> numbers;
    for (int col = 1; col < Forms.frmLapChart->sgdResults->ColCount(); ++col)
      for (int row = 1; row < Forms.frmLapChart->sgdResults->RowCount(); ++row)
        if (!chart.CellAt(col, row).Number.isEmpty()) numbers.insert(chart.CellAt(col, row).Number);
    return numbers;
  }
};

// The lap chart stands for every pop-up here: the best splits and trap speeds windows size themselves
// to their grids at each fill.
TEST_F(PopUpWindowsTest, APopUpKeepsItsRectangleAndDockingThroughRestarts) {
  // This rectangle is the reference for the whole test: it has to survive docking in the main
  // window, docking in the dock host, floating and closing.
  const QRect rect(210, 130, 420, 260);
  form_->togglePopUps(form_->Item("mnuLapChart"));
  ASSERT_TRUE(Forms.frmLapChart->isVisible());
  Place(*Forms.frmLapChart, rect);
  EXPECT_TRUE(WindowsMenu().contains("LapChart"));

  // Locked (as at every start), a drop on the main window docks nothing.
  EXPECT_EQ(form_->Item("mnuDisableDocking")->text(), "Docking Locked");
  // DropOn reports whether the drop docked the window. The target names either a page control, as
  // here, or a floating window to drop onto.
  EXPECT_FALSE(DropOn(*Forms.frmLapChart, DockTarget{form_->pgMain, {}}));
  UnlockDocking();
  EXPECT_EQ(form_->Item("mnuDisableDocking")->text(), "Docking Unlocked");
  EXPECT_TRUE(DropOn(*Forms.frmLapChart, DockTarget{form_->pgMain, {}}));
  EXPECT_FALSE(WindowsMenu().contains("LapChart")) << "the Windows menu lists floating windows only";
  Restart();
  EXPECT_EQ(Forms.frmLapChart->DockSite(), form_->pgMain);
  EXPECT_TRUE(Forms.frmLapChart->Visible());
  // WindowPosition still holds the floating rectangle while the window is docked, which is what
  // lets it float again later at the same place.
  EXPECT_EQ(Forms.frmLapChart->WindowPosition, rect);

  // Moved to the dock host: dropped on the floating best laps window.
  form_->togglePopUps(form_->Item("mnuFastestLaps"));
  // The restart locked docking again, so it has to be unlocked before the next drop.
  UnlockDocking();
  Forms.F4->FormShow();
  // Dropping one floating window on another brings both into the dock host's page control; the
  // target window is no container itself.
  EXPECT_TRUE(DropOn(*Forms.frmLapChart, DockTarget{{}, Forms.F4}));
  EXPECT_EQ(Forms.frmLapChart->DockSite(), Forms.frmDockHost->pgPageControl);
  Restart();
  EXPECT_EQ(Forms.frmLapChart->DockSite(), Forms.frmDockHost->pgPageControl);
  EXPECT_EQ(Forms.F4->DockSite(), Forms.frmDockHost->pgPageControl);
  EXPECT_TRUE(Forms.frmDockHost->isVisible());

  // Floated again, at its rectangle.
  Forms.frmLapChart->Undock();
  EXPECT_EQ(Bounds(*Forms.frmLapChart), rect);
  Restart();
  EXPECT_FALSE(Forms.frmLapChart->Docked());
  EXPECT_TRUE(Forms.frmLapChart->isVisible());
  EXPECT_EQ(Bounds(*Forms.frmLapChart), rect);
  EXPECT_TRUE(WindowsMenu().contains("LapChart"));

  // Closed: it stays closed, and keeps its rectangle for the next opening.
  Forms.frmLapChart->close();
  Restart();
  EXPECT_FALSE(Forms.frmLapChart->isVisible());
  EXPECT_EQ(Forms.frmLapChart->WindowPosition, rect);
  // Opening it from the menu applies the rectangle that was kept while the window was closed.
  form_->togglePopUps(form_->Item("mnuLapChart"));
  EXPECT_EQ(Bounds(*Forms.frmLapChart), rect);
}

TEST_F(PopUpWindowsTest, ADrainThatChangedTwoCarsRebuildsOnlyTheWindowsShowingThem) {
  FeedSimOptions options;
  options.seed = 5;
  options.cars = 6;
  options.laps = 4;
  const QList<FeedSimEvent> events = FeedSimulator(options).Generate().events;
  // The race up to its third lap, then the following lines up to the second car's completed lap.
  qsizetype split = 0;
  // The loop ends after the thirteenth "$C" line. The increment still runs for that line, so split
  // is already the index of the line after it, where the chunk begins. If there were fewer such
  // lines, split would reach the end and the chunk would stay empty, which the check on lapped
  // below catches.
  for (int laps = 0; split < events.size() && laps < 13; ++split) laps += events[split].line.startsWith("$C");
  QList<QByteArray> chunk;
  QSet<QByteArray> lapped;
  // Lines are collected until a third car's "$C" line turns up, and that line is left out. Further
  // "$C" lines of the two cars already noted are kept, so exactly two cars complete laps in the
  // chunk however the others are spread around them.
  for (qsizetype i = split; i < events.size(); ++i) {
    const QByteArray& line = events[i].line;
    if (line.startsWith("$C")) {
      // The sixth field, counted from the line's start, is taken as the car. value() gives an
      // empty array rather than failing when a line has fewer fields.
      const QByteArray car = line.split('\xA6').value(5);
      if (!lapped.contains(car) && lapped.size() == 2) break;
      lapped.insert(car);
    }
    chunk.append(line);
  }
  ASSERT_EQ(lapped.size(), 2);
  OpenSessionDatabase(dir_.filePath("data/race.abs"), true);
  for (qsizetype i = 0; i < split; ++i) AppendInput(events[i].line);
  form_->Dispatcher()->ProcessInput();
  // The display tick uses up the cars changed by the first part of the race, so ChangedCars
  // afterwards holds only what the chunk changes.
  form_->UpdateDisplays();
  ASSERT_TRUE(form_->Dispatcher()->ChangedCars.isEmpty());

  QStringList changed;
  // A set has no fixed order, so either car may come first; the expectations below hold both ways
  // round.
  for (const QByteArray& car : lapped) changed << QString::fromLatin1(car);
  QString other;
  // Ends up with the last car that is not in the chunk's pair; with six cars and two changed there
  // is one to find.
  for (const TCompetitorInfo& car : Competitors) {
    if (!changed.contains(car.CarNo)) other = car.CarNo;
  }
  // The four cards cover the cases: one changed car, both changed cars, a car that did not change,
  // and a changed car on a card with live updates off.
  auto* first = new TCountingTimeCard(form_.get(), "frmFirst", {changed[0]});
  auto* both = new TCountingTimeCard(form_.get(), "frmBoth", {changed[1], changed[0]});
  auto* unchanged = new TCountingTimeCard(form_.get(), "frmOther", {other});
  auto* notLive = new TCountingTimeCard(form_.get(), "frmNotLive", {changed[1]});
  notLive->mnuLiveUpdate->setChecked(false);
  auto* popUp = new TCountingPopUp(form_.get());
  for (TCountingTimeCard* card : {first, both, unchanged, notLive}) {
    TimeCardWindows.append(card);
    card->show();
    // The counter is reset after show(), so a rebuild caused by opening the card is not taken for
    // one caused by the drain.
    card->Rebuilds = 0;
  }
  popUp->show();
  std::fill_n(popUp->Rebuilds, 5, 0);

  for (const QByteArray& line : chunk) AppendInput(line);
  form_->Dispatcher()->ProcessInput();
  // Only the cars that completed a lap are expected here, although the chunk can carry lines about
  // others.
  EXPECT_EQ(form_->Dispatcher()->ChangedCars, QSet<QString>(changed.begin(), changed.end()));
  EXPECT_EQ(popUp->Rebuilds[int(DataChange::Laps)], 1) << "once per drain, for two completed laps";
  EXPECT_EQ(popUp->Rebuilds[int(DataChange::Crossings)], 1) << "once per drain, for every crossing";

  // The time cards are checked after the display tick, while the pop-up was already refreshed by
  // the drain itself. This tick hands the changed cars to the cards and then empties the set.
  form_->UpdateDisplays();
  EXPECT_EQ(first->Rebuilds, 1);
  EXPECT_EQ(both->Rebuilds, 1) << "one rebuild for both of its cars";
  EXPECT_EQ(unchanged->Rebuilds, 0);
  EXPECT_EQ(notLive->Rebuilds, 0);
  EXPECT_TRUE(form_->Dispatcher()->ChangedCars.isEmpty()) << "emptied once every card took its cars";
  // A second tick with no new input finds no changed cars, so the count stays at 1.
  form_->UpdateDisplays();
  EXPECT_EQ(both->Rebuilds, 1);
}

TEST_F(PopUpWindowsTest, TheMainWindowWithTwoDockedPopUpsAndOneFloating) {
  UnlockDocking();
  form_->togglePopUps(form_->Item("mnuLapChart"));
  EXPECT_TRUE(DropOn(*Forms.frmLapChart, DockTarget{form_->pgMain, {}}));
  form_->togglePopUps(form_->Item("mnuRunningOrder"));
  // The two windows go to different page controls: the lap chart beside the pages of pgMain, the
  // running order beside the Main tab of pgMaster.
  EXPECT_TRUE(DropOn(*Forms.frmRunningOrder, DockTarget{form_->pgMaster, {}}));
  EXPECT_TRUE(form_->pgMaster->tabBar()->isTabVisible(form_->pgMaster->indexOf(form_->tabDefault)))
      << "the Main tab shows beside a docked window";
  form_->pgMaster->setCurrentWidget(form_->tabDefault);
  form_->togglePopUps(form_->Item("mnuLapTimes"));
  Place(*Forms.F3, QRect(560, 300, 380, 240));

  // The desktop as the user sees it: the main window with the floating window over it, its title bar
  // drawn as a window manager would.
  constexpr int kTitleBar = 22;
  // The window's rectangle is extended upwards by the title bar: at 560,300 with 380 by 240 it
  // becomes 560,278 with 380 by 262.
  const QRect floating(Forms.F3->pos() - QPoint(0, kTitleBar), Forms.F3->size() + QSize(0, kTitleBar));
  QImage desktop(QRect(form_->pos(), form_->size()).united(floating).size(), QImage::Format_ARGB32);
  desktop.fill(Qt::darkGray);
  QPainter painter(&desktop);
  // grab() renders a widget without any window frame, which is why the title bar of the floating
  // window is painted by hand.
  painter.drawPixmap(form_->pos(), form_->grab());
  painter.fillRect(floating, Qt::lightGray);
  painter.drawText(floating.adjusted(6, 0, 0, 0).topLeft() + QPoint(0, 16), Forms.F3->windowTitle());
  painter.drawPixmap(Forms.F3->pos(), Forms.F3->grab());
  painter.setPen(Qt::white);
  // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height, so
  // both are reduced by one to keep the border inside.
  painter.drawRect(floating.adjusted(0, 0, -1, -1));
  painter.end();
  EXPECT_FALSE(test::SaveArtifact(desktop, "main_window_popups").isEmpty());

  // Undocking the last page beside "Main" brings the main page back.
  form_->UndockAll(nullptr);
  EXPECT_FALSE(Forms.frmLapChart->Docked());
  EXPECT_FALSE(Forms.frmRunningOrder->Docked());
  // The Main page must be current again, not merely present, once the running order has left
  // pgMaster.
  EXPECT_EQ(form_->pgMaster->currentWidget(), form_->tabDefault);
}

TEST_F(PopUpWindowsTest, ThePopUpsMenuOpensClosesAndBringsForward) {
  QAction* bestSplits = form_->Item("mnuFastestSplits");
  EXPECT_EQ(bestSplits->shortcut(), QKeySequence("F1"));
  bestSplits->trigger();
  EXPECT_TRUE(Forms.F1->isVisible());
  // For a floating window the same item works as a toggle: the second trigger closes what the
  // first one opened.
  bestSplits->trigger();
  EXPECT_FALSE(Forms.F1->isVisible());

  Forms.F1->DockInto(*form_->pgMain);
  form_->pgMain->setCurrentIndex(0);
  // For a docked window the item must not toggle. The first pass brings its tab forward from page
  // 0, and the second, with the tab already in front, must leave it open.
  for (int i = 0; i < 2; ++i) {
    bestSplits->trigger();
    EXPECT_EQ(form_->pgMain->currentWidget(), Forms.F1->TabSheet());
    EXPECT_TRUE(Forms.F1->isVisible());
  }

  // This window is made only when its item is first used, so the pointer is null until the trigger
  // below.
  EXPECT_EQ(Forms.frmPitStopAnalysis, nullptr);
  form_->Item("mnuPitStopAnalysis")->trigger();
  ASSERT_NE(Forms.frmPitStopAnalysis, nullptr);
  EXPECT_TRUE(Forms.frmPitStopAnalysis->isVisible());
  form_->Item("mnuPitStopAnalysis")->trigger();
  EXPECT_FALSE(Forms.frmPitStopAnalysis->isVisible());
  EXPECT_TRUE(form_->Item("mnuDriveTimes")->isVisible());
}

TEST_F(PopUpWindowsTest, CloseAllPopupsFreesTheTimeCardsAndLeavesDockedWindows) {
  // The time card is docked on purpose: unlike the best laps window, it is freed even when it is
  // docked.
  Forms.frmTimeCard->DockInto(*form_->pgMain);
  Forms.F4->DockInto(*form_->pgMain);
  form_->togglePopUps(form_->Item("mnuLapTimes"));
  ShowTimeCardForCars("7", form_.get());
  form_->OpenTimingWindow(nullptr);
  form_->AddCustom(nullptr);
  // Counted with both docked windows in place. Only the time card's page may go, so one page fewer
  // is expected at the end.
  const int pagesBefore = form_->pgMain->count();

  form_->CloseAllPopups(nullptr);
  EXPECT_EQ(Forms.frmTimeCard, nullptr);
  EXPECT_TRUE(TimeCardWindows.isEmpty());
  EXPECT_TRUE(form_->TimingWindows.isEmpty());
  EXPECT_TRUE(form_->CustomWindows.isEmpty());
  EXPECT_TRUE(Forms.F4->Docked() && Forms.F4->Visible()) << "a docked window is left alone";
  EXPECT_FALSE(Forms.F3->isVisible());
  EXPECT_EQ(form_->pgMain->count(), pagesBefore - 1) << "the freed time card's tab is gone";
}

TEST_F(PopUpWindowsTest, TheRefreshesFollowTheSessionAndTheWindowsOptions) {
  Forms.F3->show();
  Forms.frmLapChart->show();
  Forms.frmGraphAnalysis->show();
  Forms.frmRunningOrder->show();
  // The run type decides part of the answer: with "P" the lap times and graph windows follow laps
  // and the lap chart does not; with "R" the lap chart joins in.
  LiveSessionInfo.RunType = "P";
  EXPECT_TRUE(Forms.F3->Follows(DataChange::Laps));
  EXPECT_TRUE(Forms.frmGraphAnalysis->Follows(DataChange::Laps));
  EXPECT_FALSE(Forms.frmLapChart->Follows(DataChange::Laps)) << "the lap chart follows races only";
  LiveSessionInfo.RunType = "R";
  EXPECT_TRUE(Forms.frmLapChart->Follows(DataChange::Laps));
  // The window's own manual update option takes precedence over the session: it stops following
  // laps even in a race.
  Forms.F3->mnuManualUpdate->setChecked(true);
  EXPECT_FALSE(Forms.F3->Follows(DataChange::Laps));
  EXPECT_FALSE(Forms.frmGraphAnalysis->Follows(DataChange::Crossings));
  // The graph follows crossings only once this option needs them, because its other contents
  // change with completed laps.
  Forms.frmGraphAnalysis->Graph.Options.Check("mnuCompareCurrentLap");
  EXPECT_TRUE(Forms.frmGraphAnalysis->Follows(DataChange::Crossings));
  EXPECT_TRUE(Forms.frmRunningOrder->Follows(DataChange::Crossings));
  Forms.frmRunningOrder->tmrUpdate->setInterval(1000);
  EXPECT_FALSE(Forms.frmRunningOrder->Follows(DataChange::Crossings)) << "it refreshes on its own timer";

  // The three flags are raised by hand and each refresh has to clear its own; the combined check
  // fails if even one is still set.
  LapCompleted = NewBestLap = NewBestSplit = true;
  form_->RefreshLapPopups();
  form_->RefreshBestLapPopups();
  form_->RefreshBestSplitPopups();
  EXPECT_FALSE(LapCompleted || NewBestLap || NewBestSplit);
}

TEST_F(PopUpWindowsTest, ExtraGraphWindowsKeepTheirSettingsThroughARestart) {
  form_->Item("mnuAddGraph")->trigger();
  form_->Item("mnuAddGraph")->trigger();
  ASSERT_EQ(GraphWindows.size(), 2);
  for (int slot = 0; slot < 2; ++slot) {
    // The slot number gives the object name and the Tag, and it is also the window's position in
    // GraphWindows.
    EXPECT_EQ(GraphWindows.at(slot)->objectName(), "Graph_" + QString::number(slot));
    EXPECT_EQ(GraphWindows.at(slot)->Tag, slot);
    EXPECT_TRUE(GraphWindows.at(slot)->isVisible());
  }
  LiveSessionInfo.RunType = "R";  // the gap chart is there for races only
  TfrmGraphAnalysis& gaps = *GraphWindows.at(0);
  // Each window gets different changes, a line width and an analysis here and a point size and a
  // sort order in the other, so settings that landed in the wrong window would show up after the
  // restart.
  gaps.Graph.LineWidth = 4;
  gaps.ClickItem("mnuGapAnalysis");
  TfrmGraphAnalysis& times = *GraphWindows.at(1);
  times.Graph.PointSize = 6;
  times.ClickItem("mnuSortByLapTimes");
  const QRect rect(240, 150, 430, 300);
  Place(times, rect);

  Restart();
  ASSERT_EQ(GraphWindows.size(), 2);
  // New references are needed here: the earlier ones point to the windows of the program run that
  // has ended.
  TfrmGraphAnalysis& gapsAgain = *GraphWindows.at(0);
  TfrmGraphAnalysis& timesAgain = *GraphWindows.at(1);
  EXPECT_EQ(gapsAgain.objectName(), "Graph_0");
  EXPECT_EQ(timesAgain.Tag, 1);
  EXPECT_EQ(gapsAgain.Graph.LineWidth, 4);
  EXPECT_TRUE(gapsAgain.Graph.Options.Checked("mnuGapAnalysis"));
  // Choosing the gap analysis in the first window has to turn the lap time analysis off there, and
  // the other window must still have it on.
  EXPECT_FALSE(gapsAgain.Graph.Options.Checked("mnuLapTimeAnalysis"));
  EXPECT_EQ(timesAgain.Graph.PointSize, 6);
  EXPECT_TRUE(timesAgain.Graph.Options.Checked("mnuSortByLapTimes"));
  EXPECT_TRUE(timesAgain.Graph.Options.Checked("mnuLapTimeAnalysis"));
  EXPECT_TRUE(timesAgain.isVisible());
  EXPECT_EQ(Bounds(timesAgain), rect);
  EXPECT_EQ(Forms.frmGraphAnalysis->Graph.LineWidth, 1) << "the first graph window keeps its own section";

  // A closed window stays closed, and the next "Add Graph" reuses its slot.
  gapsAgain.close();
  Restart();
  // The closed window keeps its slot in the list, hidden, so slot 1 does not move down and take
  // over its settings.
  ASSERT_EQ(GraphWindows.size(), 2);
  EXPECT_FALSE(GraphWindows.at(0)->isVisible());
  form_->Item("mnuAddGraph")->trigger();
  // The count stays at 2 because the hidden window in slot 0 is shown again instead of a third one
  // being added.
  EXPECT_EQ(GraphWindows.size(), 2);
  EXPECT_TRUE(GraphWindows.at(0)->isVisible());
}

// File > New > Session: the extra graph windows drop the cars of the session that ended.
TEST_F(PopUpWindowsTest, ANewSessionEmptiesTheExtraGraphsCarLists) {
  OpenSessionDatabase(dir_.filePath("data/race.abs"), true);
  Decode(RaceEvents(5, 4, 2));
  form_->Item("mnuAddGraph")->trigger();
  TfrmGraphAnalysis& graph = *GraphWindows.at(0);
  graph.ClickItem("mnuSelectAllCars");
  // One entry for each of the four cars simulated, so the list is known to be filled before the
  // new session empties it.
  ASSERT_EQ(graph.Graph.CarList.size(), 4);
  form_->Item("mnuNew")->trigger();
  EXPECT_TRUE(graph.Graph.CarList.isEmpty());
  // The check mark has to go along with the list, or the menu would still claim that all cars are
  // selected.
  EXPECT_FALSE(graph.Graph.Options.Checked("mnuSelectAllCars"));
}

// Load Session with the feed off: the open windows show the loaded session at once rather than the
// one before it, since no drain with laps comes to refresh them.
TEST_F(PopUpWindowsTest, LoadSessionShowsTheLoadedSessionInTheOpenWindows) {
  OpenSessionDatabase(dir_.filePath("data/race.abs"), true);
  Decode(RaceEvents(5, 4, 4));
  const QSet<QString> saved = CarNumbers();
  const QString bin = dir_.filePath("saved.bin");
  QFile file(bin);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The first race is written out as a snapshot before "New" ends it, so loading the file must
  // bring back exactly the cars in saved.
  file.write(CompressedSessionSnapshot());
  file.close();
  form_->Item("mnuNew")->trigger();
  Decode(RaceEvents(9, 7, 3));
  // If each car has its own number, seven cars against four leave at least three that the first
  // race did not have. Without such cars, a window still showing the second race could pass for
  // one showing the first.
  ASSERT_FALSE(CarNumbers().subtract(saved).isEmpty()) << "the two races need cars of their own";
  form_->Item("mnuLapChart")->trigger();
  // It follows only the best lap and best split changes, so the lap refresh just below leaves its
  // counters alone.
  auto* counting = new TCountingPopUp(form_.get(), {DataChange::BestLap, DataChange::BestSplit});
  counting->show();
  form_->RefreshLapPopups();
  // The chart is known to show the second race at this point, so the match with saved further down
  // can only come from loading.
  ASSERT_EQ(LapChartNumbers(), CarNumbers());

  // The file name is queued before the trigger because the item's handler asks for it while
  // trigger() is still running.
  dialogs_.QueueFileName(bin);
  form_->Item("mnuLoadStream")->trigger();
  ASSERT_EQ(CarNumbers(), saved);
  EXPECT_EQ(LapChartNumbers(), saved);
  EXPECT_EQ(counting->Rebuilds[int(DataChange::BestLap)], 1);
  EXPECT_EQ(counting->Rebuilds[int(DataChange::BestSplit)], 1);
}

TEST_F(PopUpWindowsTest, ScoreboardsReuseTheirNumbersAndClocksAreAlwaysAdded) {
  for (int i = 0; i < 3; ++i) form_->OpenTimingWindow(nullptr);
  ASSERT_EQ(form_->TimingWindows.size(), 3);
  EXPECT_EQ(form_->TimingWindows[2]->objectName(), "F7_2");
  // Hiding a scoreboard saves its settings; the reopened one reads them back.
  form_->TimingWindows[1]->hide();
  IniFile ini(SettingsFileToWrite());
  // The width is written after the hide, since hiding saves the window's own settings and would
  // overwrite a value written earlier.
  ini.WriteInteger("TimingWindow_1", "Width", 333);
  ini.UpdateFile();
  form_->OpenTimingWindow(nullptr);
  EXPECT_EQ(form_->TimingWindows.size(), 3);
  EXPECT_TRUE(form_->TimingWindows[1]->isVisible());
  EXPECT_EQ(form_->TimingWindows[1]->width(), 333);

  // With "Race Oval" checked a new scoreboard reads the race oval template.
  IniFile raceOval(ChangeFileExt(SettingsFileToWrite(), "_RaceOval.ini"));
  // Numbers 0 to 2 are all open by now, so the next scoreboard is number 3 and reads this section.
  raceOval.WriteInteger("TimingWindow_3", "Width", 444);
  raceOval.UpdateFile();
  form_->Item("mnuRaceOval")->setChecked(true);
  form_->OpenTimingWindow(nullptr);
  EXPECT_EQ(form_->TimingWindows[3]->width(), 444);

  form_->AddCustom(nullptr);
  form_->CustomWindows[0]->hide();
  form_->AddCustom(nullptr);
  // Unlike a scoreboard, a hidden clock is not reused: the second call adds one with the next
  // number although the first is hidden.
  ASSERT_EQ(form_->CustomWindows.size(), 2);
  EXPECT_EQ(form_->CustomWindows[1]->Tag, 1);
  EXPECT_EQ(form_->CustomWindows[1]->SettingsSection(), "Clock_1");
}

TEST_F(PopUpWindowsTest, ClassItemsFollowTheRegistryAndTheirSavedChecks) {
  QMenu* classes = form_->Item("mnuClasses")->menu();
  // Lists the visible items in menu order and marks the checked ones with a plus sign, so one
  // comparison covers presence, order and check marks.
  const auto captions = [classes] {
    QStringList list;
    for (const QAction* item : classes->actions()) {
      if (item->isVisible()) list << item->text() + (item->isChecked() ? "+" : "");
    }
    return list;
  };
  FindOrAddClass("GT-Pro Am", true);
  form_->FillClassesSubMenu(form_->ppmSessionResults);
  EXPECT_FALSE(form_->Item("mnuClasses")->isVisible()) << "one class: no class menu";

  // An earlier file keyed the first class by its item name; the second has no key.
  IniFile saved(DataFolder + "ClassMenus.ini");
  saved.WriteBool("frmMain", "mnuGT_ProAm", false);
  saved.UpdateFile();
  FindOrAddClass("GT Pro-Am", true);
  form_->FillClassesSubMenu(form_->ppmSessionResults);
  EXPECT_TRUE(form_->Item("mnuClasses")->isVisible());
  // The old key false unchecks the first class. The second class shares the item name but must not
  // take that value: with no key of its own it starts checked.
  EXPECT_EQ(captions(), (QStringList{"All", "My Class", "GT-Pro Am", "GT Pro-Am+"}));
  EXPECT_EQ(classes->actions()[2]->objectName(), "mnuGT_ProAm");

  // Checks are kept under each class's own name: the two classes sharing an item name keep apart.
  classes->actions()[2]->trigger();
  classes->actions()[3]->trigger();
  const IniFile written(DataFolder + "ClassMenus.ini");
  EXPECT_TRUE(written.ReadBool("frmMain", ClassMenuKey("GT-Pro Am"), false));
  EXPECT_FALSE(written.ReadBool("frmMain", ClassMenuKey("GT Pro-Am"), true));
  // Clearing and refilling makes new items, so the check marks that follow come from the file and
  // not from the old actions.
  form_->ClearClassesSubMenu(form_->ppmSessionResults);
  form_->FillClassesSubMenu(form_->ppmSessionResults);
  EXPECT_EQ(captions(), (QStringList{"All", "My Class", "GT-Pro Am+", "GT Pro-Am"}));

  // Unchecking the last checked class checks them all.
  classes->actions()[2]->trigger();
  EXPECT_EQ(captions(), (QStringList{"All", "My Class", "GT-Pro Am+", "GT Pro-Am+"}));
  TeamCar.Class = "GT Pro-Am";
  // "My Class" leaves only the team car's class checked, whatever was checked before.
  form_->Item("mnuMyClass")->trigger();
  EXPECT_EQ(captions(), (QStringList{"All", "My Class", "GT-Pro Am", "GT Pro-Am+"}));
}

TEST_F(PopUpWindowsTest, TheWindowsMenuListsFloatingWindowsAndBringsThemForward) {
  ShowTimeCardForCars("12", form_.get());
  // A docked window has a tab of its own, so it must be missing from the list even though it is
  // open.
  Forms.frmGraphAnalysis->DockInto(*form_->pgMain);
  Forms.F2->show();
  QStringList captions = WindowsMenu();
  ASSERT_FALSE(captions.isEmpty());
  EXPECT_EQ(captions.first(), "Reset");
  EXPECT_TRUE(captions.contains("TimeCard_1"));
  EXPECT_TRUE(captions.contains("F2"));
  EXPECT_FALSE(captions.contains("GraphAnalysis"));
  Forms.F2->hide();
  EXPECT_FALSE(WindowsMenu().contains("F2"));

  // Selecting the entry has to restore the window as well, since a minimized one would stay out of
  // sight if it were only raised.
  TimeCardWindows.first()->showMinimized();
  for (QAction* item : form_->mnuWindows->actions()) {
    if (item->text() == "TimeCard_1") form_->SelectWindow(item);
  }
  ASSERT_FALSE(TimeCardWindows.isEmpty());
  EXPECT_FALSE(TimeCardWindows.first()->isMinimized());
}

// "Window Manager" (Alt+W) shows the window manager on top; activated, it draws every floating window,
// and a right click on a window's thumbnail offers that window's own popup menu.
TEST_F(PopUpWindowsTest, TheWindowManagerShowsTheWindowsAndOffersEachOnesMenu) {
  form_->Item("mnuFlagTimes")->trigger();
  ASSERT_TRUE(Forms.frmFlagTimes->isVisible() && Forms.frmFlagTimes->isWindow());
  test::PressKeys(*form_, QKeySequence("Alt+W"));
  TfrmWindowManager& manager = *Forms.frmWindowManager;
  ASSERT_TRUE(manager.isVisible());
  EXPECT_TRUE(manager.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // With the refresh timer stopped, the activation below is the only thing left that draws the
  // thumbnails.
  manager.tmrRefreshDisplay->stop();
  // Every thumbnail is hidden first, so one found visible later must have been drawn again by the
  // activation.
  for (QLabel* thumbnail : manager.forms) thumbnail->hide();
  // The main window is made active first so that making the manager active is a real change;
  // activating a window that is already active would send no event.
  QApplication::setActiveWindow(form_.get());
  manager.activateWindow();
  QApplication::setActiveWindow(&manager);
  QLabel* flagTimes = nullptr;
  for (QLabel* thumbnail : manager.forms)
    if (TfrmWindowManager::WindowOf(*thumbnail) == Forms.frmFlagTimes && thumbnail->isVisible())
      flagTimes = thumbnail;
  ASSERT_NE(flagTimes, nullptr) << "drawn when activated";
  const QPoint middle = flagTimes->rect().center();
  QContextMenuEvent rightClick(QContextMenuEvent::Mouse, middle, flagTimes->mapToGlobal(middle));
  // The event is sent straight to the thumbnail, with its middle given in both local and screen
  // coordinates, so the test does not depend on the real mouse position.
  QApplication::sendEvent(flagTimes, &rightClick);
  // The menu is looked up under the flag times window and not under the manager, which shows that
  // the window's own menu was opened.
  QMenu* menu = Forms.frmFlagTimes->findChild<QMenu*>("ppmMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  // The menu is closed again before the picture is taken, so no open popup is left behind for the
  // next test.
  menu->hide();
  test::SaveArtifact(manager.grab().toImage(), "window_manager");
}

// Closing with a docked window's tab in front: Yes closes that tab only (its window floats again,
// closed), Cancel keeps everything, All closes the program.
TEST_F(PopUpWindowsTest, ClosingOnADockedTabClosesTheTabOrTheWholeProgram) {
  UnlockDocking();
  form_->togglePopUps(form_->Item("mnuRunningOrder"));
  ASSERT_TRUE(DropOn(*Forms.frmRunningOrder, DockTarget{form_->pgMaster, {}}));
  const int pages = form_->pgMaster->count();
  // Chooses a page other than Main: 1 when Main is at 0, and 0 otherwise. The question about the
  // tab appears only with such a page in front.
  form_->pgMaster->setCurrentIndex(form_->pgMaster->indexOf(form_->tabDefault) == 0 ? 1 : 0);
  const QString tab = form_->pgMaster->tabText(form_->pgMaster->currentIndex());

  dialogs_.QueueAnswer(CancelButton);
  // close() gives false when the window refuses to close, so both Cancel and closing just the tab
  // count as refusals here.
  EXPECT_FALSE(form_->close());
  ASSERT_FALSE(dialogs_.Texts().isEmpty());
  EXPECT_EQ(dialogs_.Texts().last(), "Close Tab " + tab + " (Yes)? or Close Application (All)?");
  EXPECT_TRUE(Forms.frmRunningOrder->Docked());

  dialogs_.QueueAnswer(YesButton);
  EXPECT_FALSE(form_->close());
  EXPECT_FALSE(Forms.frmRunningOrder->Docked());
  EXPECT_FALSE(Forms.frmRunningOrder->isVisible());
  EXPECT_EQ(form_->pgMaster->count(), pages - 1);
  EXPECT_EQ(form_->pgMaster->currentWidget(), form_->tabDefault);
  EXPECT_TRUE(form_->isVisible());

  // Main is in front now, so the same answer meets a different question, the one about the whole
  // program, and Yes really closes it.
  dialogs_.QueueAnswer(YesButton);
  EXPECT_TRUE(form_->close());
  EXPECT_TRUE(dialogs_.Texts().contains("Close Tarvik?"));
}

TEST_F(PopUpWindowsTest, EveryOpenPopUpIsBackAtItsPlaceAndSizeAfterTheProgramEndsAndStarts) {
  for (const char* item : {"mnuFastestSplits", "mnuTrapSpeeds", "mnuLapTimes", "mnuFastestLaps",
                           "mnuLapChart", "mnuLapGraph", "mnuRunningOrder", "mnuLineChart",
                           "mnuPitStopAnalysis", "mnuFlagTimes", "mnuLinearMap", "mnuScoreboard"}) {
    form_->Item(item)->trigger();
  }
  // The pointers are used only until the program ends; places and names are copied out so that the
  // checks after the restart need nothing from the old windows.
  const QList<TDockableForm*> opened = Kinds();
  QList<QRect> places;
  QStringList names;
  for (int i = 0; i < opened.size(); ++i) {
    ASSERT_NE(opened[i], nullptr) << i;
    ASSERT_TRUE(opened[i]->isVisible()) << opened[i]->objectName().toStdString();
    // The running order is as wide as its columns, whatever it is given.
    const bool fitsColumns = opened[i] == Forms.frmRunningOrder;
    // Each window gets a rectangle of its own, from 20,30 with 300 by 200 for the first to 295,250
    // with 410 by 288 for the twelfth, so settings swapped between two windows would be noticed.
    Place(*opened[i],
          QRect(20 + 25 * i, 30 + 20 * i, fitsColumns ? opened[i]->width() : 300 + 10 * i, 200 + 8 * i));
    // The actual bounds are recorded, not the requested ones, because a window may adjust the size
    // it is given.
    places << Bounds(*opened[i]);
    names << opened[i]->objectName();
  }
  ExitSavingSettings();
  Start();
  const QList<TDockableForm*> restored = Kinds();
  for (int i = 0; i < restored.size(); ++i) {
    const std::string name = names[i].toStdString();
    // Windows that are made on first use must have been made again by the start itself, since no
    // menu item is triggered after it.
    ASSERT_NE(restored[i], nullptr) << name << " was not made again";
    EXPECT_TRUE(restored[i]->isVisible()) << name;
    EXPECT_EQ(Bounds(*restored[i]), places[i]) << name;
  }
}

}  // namespace
}  // namespace tarvik
