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

}  // namespace
}  // namespace tarvik
