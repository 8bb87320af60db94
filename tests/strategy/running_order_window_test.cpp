// The running order (F9) as the engineer drives it in a race: docked at the right edge of the main
// window or beside the results and back there after a restart, its width set by dragging the splitter;
// the pass-around and class colour dialogs; the header and row colours; no freeze of the field until
// one is asked for, also with the line chart open (which fills the lap lines a freeze reads); and the
// rows of a finished race taken back with File > Restore Session after a restart.
#include <QFile>
#include <QImage>

#include "common/colours.h"
#include "common/widgets/edge_dock.h"
#include "grid_mouse.h"
#include "platform/ini_file.h"
#include "strategy/running_order_form.h"
#include "strategy_race_fixture.h"

namespace tarvik {
namespace {

class RunningOrderWindowTest : public StrategyWindowsTest {
 protected:
  TfrmRunningOrder& Open() {
    form_->Item("mnuRunningOrder")->trigger();
    QApplication::processEvents();
    return *Forms.frmRunningOrder;
  }
  // The colour drawn a few pixels inside the left edge of a cell (the text is right-aligned).
  static QColor CellColour(TfrmRunningOrder& window, int col, int row) {
    const QImage picture = window.sgdResults->grab().toImage();
    const QRect cell = window.sgdResults->CellRect(col, row);
    return picture.pixelColor(cell.left() + 3, cell.center().y());
  }
  // The mouse drags the splitter bar sideways by dx pixels and lets go.
  static void DragSplitter(EdgeSplitter& bar, int dx) {
    const QPoint at(bar.width() / 2, bar.height() / 2);
    test::SendMouse(bar, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::NoModifier);
    test::SendMouse(bar, QEvent::MouseMove, at + QPoint(dx, 0), Qt::LeftButton, Qt::NoModifier);
    // The bar has moved with the pointer: the pointer is over its middle again.
    test::SendMouse(bar, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoModifier);
    QApplication::processEvents();
  }
  QStringList Rows() const {
    QStringList numbers;
    const TRunningOrderArray& rows = Forms.frmRunningOrder->Order.RunningOrderRows;
    for (qsizetype i = 1; i < rows.size(); ++i) numbers << rows[i].Number;
    return numbers;
  }
};

TEST_F(RunningOrderWindowTest, DocksToResultsAndToMainAndIsThereAgainAfterARestart) {
  FeedUpTo(race_.events.size() / 2);
  TfrmRunningOrder& window = Open();
  window.mnuDocktoResults->trigger();
  QApplication::processEvents();
  ASSERT_EQ(window.parentWidget(), form_->pnlTop);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(form_->splRunningOrder->isVisible());
  EXPECT_EQ(form_->splRunningOrder->parentWidget(), form_->pnlTop);
  EXPECT_EQ(form_->splRunningOrder->geometry().right() + 1, window.x()) << "the bar on the window's left";
  EXPECT_EQ(window.geometry().right() + 1, form_->pnlTop->width()) << "at the right edge";
  EXPECT_FALSE(Rows().isEmpty());
  const int width = window.width();
  DragSplitter(*form_->splRunningOrder, -40);
  EXPECT_EQ(window.width(), width + 40);
  Shot(*form_, "frmRunningOrder_docked_to_results");

  ExitSavingSettings();
  dialogs_.QueueAnswer(YesButton);  // the race, not finished, taken back
  Start();
  QApplication::processEvents();
  TfrmRunningOrder& again = *Forms.frmRunningOrder;
  ASSERT_EQ(again.parentWidget(), form_->pnlTop);
  EXPECT_TRUE(again.mnuDocktoResults->isChecked());
  EXPECT_TRUE(again.isVisible());
  EXPECT_EQ(again.width(), width + 40);

  again.mnuDocktoMain->trigger();
  QApplication::processEvents();
  ASSERT_EQ(again.parentWidget(), form_->pnlClient);
  EXPECT_FALSE(again.mnuDocktoResults->isChecked()) << "one unchecks the other";
  EXPECT_EQ(form_->splRunningOrder->parentWidget(), form_->pnlClient);
  EXPECT_EQ(again.geometry().right() + 1, form_->pnlClient->width());
  ExitSavingSettings();
  dialogs_.QueueAnswer(YesButton);
  Start();
  QApplication::processEvents();
  TfrmRunningOrder& third = *Forms.frmRunningOrder;
  ASSERT_EQ(third.parentWidget(), form_->pnlClient);
  EXPECT_TRUE(third.mnuDocktoMain->isChecked());
  Shot(*form_, "frmRunningOrder_docked_to_main");

  third.mnuDocktoMain->trigger();  // unchecked: the window floats again
  EXPECT_TRUE(third.isWindow());
  EXPECT_TRUE(third.isVisible());
  EXPECT_FALSE(form_->splRunningOrder->isVisible());
}

TEST_F(RunningOrderWindowTest, PassAroundAndClassColoursAreChosenInTheirDialogs) {
  FeedUpTo(race_.events.size() / 2);
  TfrmRunningOrder& window = Open();
  dialogs_.QueueColor(QColor(0x12, 0x34, 0x56));
  window.mnuPassAroundColor->trigger();
  EXPECT_EQ(PassAroundColor, QColorToColor(QColor(0x12, 0x34, 0x56)));

  // A column headed "CLS": a left-button release on one of its cells sets that class's colour.
  QFile fields(dir_.filePath("data/RunningOrder.fields"));
  QStringList headers = DefaultRunningOrderHeaders();
  headers.replace(headers.indexOf("LastLap"), "CLS");
  ASSERT_TRUE(fields.open(QIODevice::WriteOnly | QIODevice::Truncate));
  fields.write(headers.join('\n').toUtf8());
  fields.close();
  window.mnuRefresh->trigger();
  const int cls = window.sgdResults->Cells().FindColumn("CLS");
  ASSERT_GT(cls, 0);
  window.sgdResults->SetColWidth(cls, 40);
  dialogs_.QueueColor(QColor(0x00, 0x80, 0x00));
  test::ClickCell(*window.sgdResults, cls, 1);
  ASSERT_FALSE(dialogs_.Calls().isEmpty());
  EXPECT_EQ(dialogs_.Calls().last().type, ScriptedDialogs::CallType::Color);
  EXPECT_EQ(dialogs_.Calls().last().title, "Class Color");
  const qsizetype asked = dialogs_.Calls().size();
  test::ClickCell(*window.sgdResults, cls, 1, Qt::NoModifier, Qt::RightButton);
  test::ClickCell(*window.sgdResults, cls - 1, 1);
  EXPECT_EQ(dialogs_.Calls().size(), asked) << "a right button, or another column, asks nothing";

  ExitSavingSettings();
  PassAroundColor = 0;
  dialogs_.QueueAnswer(YesButton);  // the race, not finished, taken back
  Start();
  EXPECT_EQ(PassAroundColor, QColorToColor(QColor(0x12, 0x34, 0x56))) << "kept with the window";
}

// The header takes the title colour while no freeze is in force; with BlendLine checked (restored from
// the settings) the rows turn blue as soon as an item is toggled.
TEST_F(RunningOrderWindowTest, HeaderAndRowColoursFollowTheOrderMeasuredAgainst) {
  FeedUpTo(race_.events.size() / 2);
  Open();
  ExitSavingSettings();
  {
    IniFile ini(dir_.filePath("data/tarvik.ini"));
    ini.WriteInteger("Colors", "Title", 0x00FFCC80);
    ini.WriteBool("frmRunningOrder", "mnuBlendLine", true);
    ASSERT_TRUE(ini.UpdateFile());
  }
  dialogs_.QueueAnswer(YesButton);  // the race, not finished, taken back
  Start();
  TfrmRunningOrder& window = *Forms.frmRunningOrder;
  ASSERT_TRUE(window.isVisible());
  ASSERT_TRUE(window.mnuBlendLine->isChecked());
  FeedUntil([] {  // the field under green
    return std::all_of(Competitors.cbegin(), Competitors.cend(),
                       [](const TCompetitorInfo& car) { return car.Telemetry.LastLineStatus == "G"; });
  });
  window.mnuRefresh->trigger();
  const int lap = window.sgdResults->Cells().FindColumn("Lap");
  EXPECT_EQ(CellColour(window, lap, 0), ColorToQColor(0x00FFCC80)) << "the title colour";
  window.mnuShowDriver->trigger();
  // A row not crossed under yellow, and not shaded (the first of every other group).
  const TRunningOrderArray& rows = window.Order.RunningOrderRows;
  int row = 1;
  while (row < rows.size() && rows[row].CrossingFlag.startsWith('Y')) row += 2;
  ASSERT_LT(row, rows.size());
  EXPECT_EQ(CellColour(window, lap, row), ColorToQColor(kBlueColor));
  EXPECT_TRUE(window.windowTitle().contains("BlendLine included"));
  Shot(window, "frmRunningOrder_blend_line");
}

// The line chart fills the lap lines a freeze is taken from. Refresh (F5) and the update timer take
// the field's order as it runs: no freeze at lap 1, no frozen columns, no places changed.
TEST_F(RunningOrderWindowTest, NoFreezeUntilOneIsAskedForWithTheLineChartOpen) {
  FeedUpTo(race_.events.size() / 2);
  form_->Item("mnuLineChart")->trigger();
  ASSERT_FALSE(LapDetails.isEmpty()) << "the line chart keeps the lap lines";
  TfrmRunningOrder& window = Open();
  window.mnuRefresh->trigger();
  dialogs_.QueueInput("1000");
  window.mnuTimedRefreshes->trigger();
  ASSERT_EQ(window.tmrUpdate->interval(), 1000);
  FeedUpTo(race_.events.size() * 3 / 4);
  window.tmrUpdateTimer();
  window.mnuRefresh->trigger();

  EXPECT_TRUE(window.Order.FreezeOrder.isEmpty());
  EXPECT_EQ(window.Order.FreezeLapIndex, -1);
  EXPECT_FALSE(window.windowTitle().startsWith("Freeze")) << window.windowTitle().toStdString();
  const GridCells& cells = window.sgdResults->Cells();
  for (const char* frozen : {"P-", "Nr-", "±"})
    EXPECT_EQ(window.sgdResults->ColWidth(cells.FindColumn(QString::fromUtf8(frozen))), 0) << frozen;
  for (const TRunningOrderDetail& row : window.Order.RunningOrderRows) EXPECT_EQ(row.PlacesChanged, 0);
  // The rows follow the field as it runs: the leader is the car at the head of the track order.
  ASSERT_GE(window.Order.RunningOrderRows.size(), 2);
  EXPECT_EQ(window.Order.RunningOrderRows[1].Lap, ViewCarOfLiveSlot(TrackPositionOrder[1].Slot)->CurrentLap);
  Shot(window, "frmRunningOrder_line_chart_open");
}

TEST_F(RunningOrderWindowTest, AFinishedRaceRestoredAfterARestartFillsTheRows) {
  FeedAll();
  TfrmRunningOrder& window = Open();
  window.mnuHideInactive->trigger();
  ASSERT_FALSE(window.mnuHideInactive->isChecked());
  const QStringList live = Rows();
  ASSERT_EQ(live.size(), 8);

  const QString file = SessionDatabaseFileName();
  ExitSavingSettings();
  ResetModelGlobals();
  Start();
  QApplication::processEvents();
  dialogs_.QueueFileName(file);
  Item("mnuRestoreSession")->trigger();
  ASSERT_TRUE(test::WaitFor([this] { return !form_->RestoreRunning(); }));
  ASSERT_EQ(Competitors.size(), 8) << dialogs_.Texts().join(" | ").toStdString();
  TfrmRunningOrder& again = *Forms.frmRunningOrder;
  ASSERT_TRUE(again.isVisible());
  ASSERT_FALSE(again.mnuHideInactive->isChecked());
  again.mnuRefresh->trigger();
  QStringList restored = Rows();
  EXPECT_EQ(restored.size(), 8) << restored.join(' ').toStdString();
  QStringList sortedLive = live, sortedRestored = restored;
  sortedLive.sort();
  sortedRestored.sort();
  EXPECT_EQ(sortedRestored, sortedLive) << "every car once";
  EXPECT_FALSE(again.ShownText(again.sgdResults->Cells().FindColumn("Nr"), 1).isEmpty());
}

// A race of two classes.
class RunningOrderTwoClassRaceTest : public RunningOrderWindowTest {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 31;
    options.cars = 10;
    options.laps = 12;
    options.pitEvery = 5;
    options.yellowFlags = 0;
    options.classes = 2;
    StartRace(options, QSize(1100, 700));
  }
};

// The highlights of the cars that matter under the next caution and in the team's class. With
// "Caution Only" unchecked the pass-around colour marks, under green, the cars on track a lap or more
// down (checked, as at start, only the cars the safety car has not picked up are marked). "Highlight
// Team Class Leader Only" marks the leader of the team car's class, and no other team car.
TEST_F(RunningOrderTwoClassRaceTest, PassAroundCarsBeyondCautionsAndTheTeamClassLeaderAreHighlighted) {
  TfrmRunningOrder& window = Open();
  const GridCells& cells = window.sgdResults->Cells();
  const int nr = cells.FindColumn("Nr");
  const TRunningOrderArray& rows = window.Order.RunningOrderRows;
  FeedUpTo(race_.events.size() / 2);
  ASSERT_TRUE(ViewSessionInfo.TrackStatus.startsWith('G'));
  // The leader laps a car on track (the simulated field stays on one lap): the rows taken again.
  int lapped = 0;
  for (int row = 2; row < rows.size() && !lapped; ++row)
    if (rows[row].TrackOrPit == "T" && !window.Grid.CellAt(nr, row).Pit) lapped = row;
  ASSERT_GT(lapped, 0);
  FindViewCar(rows[lapped].Number)->LapsBLeader = 1;
  form_->RefreshCrossingPopups(0);
  QApplication::processEvents();
  ASSERT_EQ(rows[lapped].LapsDown, 1);
  const QColor passAround = ColorToQColor(PassAroundColor);
  EXPECT_NE(CellColour(window, nr, lapped), passAround) << "Caution Only: nothing under green";
  window.mnuCautionOnly->trigger();
  EXPECT_EQ(CellColour(window, nr, lapped), passAround);
  EXPECT_NE(CellColour(window, nr, 1), passAround) << "the leader";
  Shot(window, "frmRunningOrder_pass_around");
  window.mnuCautionOnly->trigger();
  EXPECT_NE(CellColour(window, nr, lapped), passAround);

  // The team: the last car of a class (not the overall leader's class), and a second team car.
  const TCompetitorInfo* overall = nullptr;
  for (const TCompetitorInfo& car : Competitors)
    if (car.Rank == 1) overall = &car;
  ASSERT_NE(overall, nullptr);
  const TCompetitorInfo *leader = nullptr, *last = nullptr;
  for (const TCompetitorInfo& car : Competitors) {
    if (car.Rank <= 0 || car.Class == overall->Class) continue;
    if (!leader || car.Rank < leader->Rank) leader = &car;
    if (!last || car.Rank > last->Rank) last = &car;
  }
  ASSERT_TRUE(leader && last && leader != last) << "a second class of two cars or more";
  QStringList others = {last->Number};
  for (int row = 1; row < rows.size(); ++row)
    if (rows[row].Number != leader->Number && rows[row].Number != last->Number) others << rows[row].Number;
  ASSERT_GE(others.size(), 2);
  const QString classLeader = leader->Number, overallLeader = overall->Number;
  dialogs_.QueueInput(others[0] + ',' + others[1]);
  form_->Item("mnuSetTeamCar")->trigger();
  ASSERT_EQ(TeamCar.Number, others[0]);
  window.mnuShadedRows->trigger();  // unshaded rows: the highlight as it is
  window.mnuHighlightTeamCars->trigger();
  const int lap = cells.FindColumn("Lap");
  const auto rowOf = [&](const QString& number) { return int(FindRunningOrderEntry(number, rows)); };
  const QColor highlight = ColorToQColor(HighlightColor);
  EXPECT_NE(CellColour(window, lap, rowOf(classLeader)), highlight);
  EXPECT_EQ(CellColour(window, lap, rowOf(others[1])), highlight) << "a team car";
  window.mnuHighlightTeamClassLeaderOnly->trigger();
  EXPECT_EQ(CellColour(window, lap, rowOf(classLeader)), highlight) << "the class leader";
  EXPECT_NE(CellColour(window, lap, rowOf(overallLeader)), highlight) << "the other class's leader";
  EXPECT_NE(CellColour(window, lap, rowOf(others[1])), highlight) << "only the class leader";
  EXPECT_EQ(CellColour(window, lap, rowOf(others[0])), ColorToQColor(TeamCarColor)) << "the team car";
  Shot(window, "frmRunningOrder_team_class_leader");
}

// Every text the window shows lies whole in its column, the gap of a car a minute or more behind the
// one ahead (after its stop) too.
TEST_F(RunningOrderTwoClassRaceTest, EveryShownTextFitsItsColumn) {
  TfrmRunningOrder& window = Open();
  FeedUpTo(race_.events.size() / 2);
  form_->RefreshCrossingPopups(0);
  QApplication::processEvents();
  const QFontMetrics metrics(window.sgdResults->font());
  const int margin = 5;  // the cell's text ends this far from its right edge
  QStringList cut;
  for (int col = 0; col < window.sgdResults->ColCount(); ++col) {
    const int width = window.sgdResults->ColWidth(col);
    if (width <= 0) continue;
    for (int row = 1; row < window.sgdResults->RowCount(); ++row)
      if (metrics.horizontalAdvance(window.ShownText(col, row)) > width - margin)
        cut << window.sgdResults->Cell(col, 0) + ": " + window.ShownText(col, row);
  }
  EXPECT_TRUE(cut.isEmpty()) << "cut: " << cut.join(", ").toStdString();
}

}  // namespace
}  // namespace tarvik
