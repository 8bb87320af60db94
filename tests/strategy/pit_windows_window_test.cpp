// The pit windows window's stop commands as a race engineer uses them after a race with pit stops: the
// stop whose cell is clicked, or the last stop of each selected car, goes after the question is answered
// yes, from the table and from the model the other windows read, and stays gone when the feed's next
// lap of the car still counts it.
#include <QKeyEvent>

#include "common/widgets/string_grid.h"
#include "grid_mouse.h"
#include "model/competitor_registry.h"
#include "shell/program_forms.h"
#include "strategy/pit_stop_analysis_form.h"
#include "strategy/pit_windows_form.h"
#include "strategy_race_fixture.h"

namespace tarvik {
namespace {

using PitWindowsWindowTest = StrategyWindowsTest;

// A race of three classes.
class MultiClassPitWindowsTest : public StrategyWindowsTest {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 29;
    options.cars = 12;
    options.laps = 8;
    options.pitEvery = 4;
    options.classes = 3;
    StartRace(options, QSize(1100, 700));
  }
};

// The car numbers of the table's rows, top first.
QStringList ShownCars(const StringGrid& grid) {
  QStringList numbers;
  for (int row = 1; row < grid.RowCount(); ++row)
    if (!grid.Cell(1, row).isEmpty()) numbers << grid.Cell(1, row);
  return numbers;
}

QList<int32_t> StopLaps(const QString& number) {
  QList<int32_t> laps;
  for (const TSectionTimes& stop : Competitors.at(FindCompetitor(number)).PitStopTimes)
    laps.append(stop.SectionIndex);
  return laps;
}

void ClickStopCell(StringGrid& grid, int col, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  grid.scrollTo(grid.model()->index(row - grid.FixedRows(), col));
  test::ClickCell(grid, col, row, modifiers);
}

TEST_F(PitWindowsWindowTest, DeletePitStopAndDeleteLastPitStopsTakeTheChosenStopsOut) {
  form_->Item("mnuPitWindows")->trigger();
  ASSERT_NE(Forms.frmPitWindows, nullptr);
  TfrmPitWindows& window = *Forms.frmPitWindows;
  FeedAll();
  ASSERT_TRUE(form_->UpdateDisplays());
  StringGrid& grid = *window.sgdPitStops;
  // The first car in the table with three stops or more, and the car of the row below it.
  int row = 1;
  while (row + 1 < grid.RowCount() && !grid.Cell(1, row + 1).isEmpty() && StopLaps(grid.Cell(1, row)).size() < 3)
    ++row;
  const QString first = grid.Cell(1, row);
  const QString second = grid.Cell(1, row + 1);
  const QList<int32_t> firstStops = StopLaps(first);
  const QList<int32_t> secondStops = StopLaps(second);
  ASSERT_GE(firstStops.size(), 3) << first.toStdString();
  ASSERT_GE(secondStops.size(), 1) << second.toStdString();

  // The name cell names no stop: a message, nothing removed.
  ClickStopCell(grid, 2, row);
  window.mnuDeletePitStop->trigger();
  EXPECT_TRUE(dialogs_.Texts().join(u' ').contains(QStringLiteral("Select the lap or the pit time")));
  EXPECT_EQ(StopLaps(first), firstStops);

  // The pit time of the stop before the latest one (columns 8 and 9), first answered no, then yes.
  const int32_t earlier = firstStops.at(firstStops.size() - 2);
  ClickStopCell(grid, 9, row);
  dialogs_.QueueAnswer(NoAnswerButton);
  window.mnuDeletePitStop->trigger();
  EXPECT_EQ(StopLaps(first), firstStops);
  dialogs_.QueueAnswer(YesButton);
  window.mnuDeletePitStop->trigger();
  QList<int32_t> left = firstStops;
  left.removeAt(left.size() - 2);
  EXPECT_EQ(StopLaps(first), left);
  EXPECT_TRUE(dialogs_.Texts().join(u' ').contains(
      QStringLiteral("Delete the pit stop of car #%1 on lap %2?").arg(first).arg(earlier)));
  EXPECT_TRUE(grid.Cell(6, row).startsWith(QString::number(firstStops.last())));
  EXPECT_TRUE(grid.Cell(8, row).startsWith(QString::number(left.at(left.size() - 2))))
      << grid.Cell(8, row).toStdString();

  // The first car's row clicked and the row below added with Shift+Down: each car loses its last stop.
  ClickStopCell(grid, 4, row);
  QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
  QApplication::sendEvent(&grid, &shiftDown);
  dialogs_.QueueAnswer(YesButton);
  window.mnuDeleteLastPitStops->trigger();
  left.removeLast();
  EXPECT_EQ(StopLaps(first), left);
  EXPECT_EQ(StopLaps(second), secondStops.mid(0, secondStops.size() - 1));
  EXPECT_EQ(Competitors.at(FindCompetitor(first)).LastPitLap, left.last()) << "the current stint starts there";
  EXPECT_TRUE(grid.Cell(6, row).startsWith(QString::number(left.last()))) << grid.Cell(6, row).toStdString();
}

// The shown texts of a table row from the "Total" column on.
QStringList RowFromTotal(const StringGrid& grid, const QString& number) {
  for (int row = 1; row < grid.RowCount(); ++row) {
    if (grid.Cell(1, row) != number) continue;
    QStringList cells;
    for (int col = 3; col < grid.ColCount(); ++col) cells << grid.Cell(col, row);
    return cells;
  }
  return {};
}

TEST_F(PitWindowsWindowTest, ADeletedStopStaysDeletedAtTheCarsNextLap) {
  form_->Item("mnuPitWindows")->trigger();
  form_->Item("mnuPitStopAnalysis")->trigger();
  ASSERT_NE(Forms.frmPitWindows, nullptr);
  ASSERT_NE(Forms.frmPitStopAnalysis, nullptr);
  TfrmPitWindows& window = *Forms.frmPitWindows;
  TfrmPitStopAnalysis& analysis = *Forms.frmPitStopAnalysis;
  analysis.mnuShowAllCars->trigger();
  FeedUntilEveryCarHas(10);
  ASSERT_TRUE(form_->UpdateDisplays());
  StringGrid& grid = *window.sgdPitStops;
  int row = 1;
  while (row + 1 < grid.RowCount() && StopLaps(grid.Cell(1, row)).size() < 2) ++row;
  const QString number = grid.Cell(1, row);
  const QList<int32_t> stops = StopLaps(number);
  ASSERT_GE(stops.size(), 2) << number.toStdString();

  ClickStopCell(grid, 4, row);
  dialogs_.QueueAnswer(YesButton);
  window.mnuDeleteLastPitStops->trigger();
  const QList<int32_t> left = stops.mid(0, stops.size() - 1);
  ASSERT_EQ(StopLaps(number), left);
  const QStringList deleted = RowFromTotal(grid, number);

  // The feed's next lap of the car still counts the deleted stop and names its lap as the last pit lap.
  const int laps = Competitors.at(FindCompetitor(number)).Laps;
  FeedUntil([&] { return Competitors.at(FindCompetitor(number)).Laps > laps; });
  ASSERT_TRUE(form_->UpdateDisplays());
  const TCompetitorInfo& car = Competitors.at(FindCompetitor(number));
  EXPECT_EQ(StopLaps(number), left) << "no empty stop in the deleted one's place";
  EXPECT_EQ(car.PitStops, left.size());
  EXPECT_EQ(car.LastPitLap, left.last());
  const QStringList next = RowFromTotal(grid, number);
  ASSERT_GE(next.size(), 5);
  EXPECT_EQ(next.at(0), deleted.at(0)) << "Total";
  EXPECT_EQ(next.mid(3), deleted.mid(3)) << "the stops' laps and pit times";

  // The pit stop analysis lists the stops left, each at its time of the session.
  analysis.mnuRefresh->trigger();
  const MemTable& table = *analysis.PitStopTable();
  QList<int32_t> rows;
  for (int r = 0; r < table.RowCount(); ++r) {
    if (table.Value(r, "Car").toString().trimmed() != number) continue;
    rows << table.Value(r, "Lap").toInt();
    EXPECT_GT(table.Value(r, "ElapsedTime").toDouble(), 0) << "lap " << rows.last();
  }
  EXPECT_EQ(rows, left);
}

TEST_F(MultiClassPitWindowsTest, EveryClassIsListedUntilTheEngineerExcludesTheOthers) {
  FeedAll();
  const QString team = Competitors.first().Number;
  dialogs_.QueueInput(team);
  form_->Item("mnuSetTeamCar")->trigger();
  form_->Item("mnuPitWindows")->trigger();
  ASSERT_NE(Forms.frmPitWindows, nullptr);
  TfrmPitWindows& window = *Forms.frmPitWindows;
  ASSERT_TRUE(form_->UpdateDisplays());
  QStringList classes, ownClass;
  for (const TCompetitorInfo& car : Competitors) {
    if (!classes.contains(car.Class)) classes << car.Class;
    if (car.Class == TeamCar.Class) ownClass << car.Number;
  }
  ASSERT_EQ(classes.size(), 3);
  ASSERT_EQ(TeamCar.Number, team);
  const StringGrid& grid = *window.sgdPitStops;
  EXPECT_FALSE(window.mnuPitWindowsExcludeOtherClasses->isChecked());
  EXPECT_EQ(ShownCars(grid).size(), Competitors.size()) << "every car of every class";

  window.mnuPitWindowsExcludeOtherClasses->trigger();
  QStringList shown = ShownCars(grid);
  std::sort(shown.begin(), shown.end());
  std::sort(ownClass.begin(), ownClass.end());
  EXPECT_EQ(shown, ownClass) << "the team car's class only";
  Shot(window, "frmPitWindows_own_class");
  window.mnuPitWindowsExcludeOtherClasses->trigger();
  EXPECT_EQ(ShownCars(grid).size(), Competitors.size());
}

}  // namespace
}  // namespace tarvik
