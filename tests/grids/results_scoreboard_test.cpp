/*
 * Checks the refresh of the whole results grid: which cars are listed, in what order, and what is
 * left in the remaining rows. A refresh reads the model's running order, ranks and classes, writes
 * the rows, and also leaves the sorted PositionGains behind for the highlighting of gains. The
 * sort modes and class filter come in through ScoreboardOptions, and ScoreboardFill reports the
 * active cars and whether the sort mode has to be switched off. The banner, alarm, shading and
 * highlight rules are separate functions, tested directly with plain values.
 */
#include "grids/results_scoreboard.h"

#include <gtest/gtest.h>

#include <functional>

#include "results_fixture.h"

namespace tarvik {
namespace {

GridCells ResultsColumns() {
  GridCells grid(3, 19);
  grid.SetCell(0, 0, QStringLiteral("P"));
  grid.SetCell(1, 0, QStringLiteral("Nr"));
  grid.SetCell(2, 0, QStringLiteral("Laps"));
  return grid;
}

// Starts at row 1 to leave out the header; a blank entry is a row without a number.
QStringList NumbersByRow(const GridCells& grid) {
  QStringList numbers;
  for (int row = 1; row < grid.RowCount(); ++row) numbers << grid.Cell(1, row);
  return numbers;
}

// Drops the caption texts, which these tests don't look at.
ScoreboardFill Fill(GridCells& grid, const ScoreboardOptions& options = {},
                    const ResultsOptions& results = {}) {
  return FillResultsRows(grid, results, options, [](const QString&) {});
}

TEST_F(ResultsTest, RunningOrderFillsRowsAndClearsTheRest) {
  BuildResultsFixture(3);
  GridCells grid = ResultsColumns();
  // Row 7 lies beyond the three cars, so its old text must not survive the refresh.
  grid.SetCell(1, 7, QStringLiteral("stale"));
  const ScoreboardFill fill = Fill(grid);
  EXPECT_EQ(fill.ActiveCars, 3);
  EXPECT_EQ(grid.RowCount(), 5) << "the header and at least four car rows";
  EXPECT_EQ(NumbersByRow(grid), (QStringList{"10", "11", "12", ""}));
  // The last argument changes which rows are shaded: with 1, row 4 is shaded and row 3 is not,
  // while with 2 row 3 is. The flag turns shading off altogether.
  EXPECT_TRUE(RowIsShaded(4, true, 1));
  EXPECT_FALSE(RowIsShaded(3, true, 1));
  EXPECT_TRUE(RowIsShaded(3, true, 2));
  EXPECT_FALSE(RowIsShaded(4, false, 1));
}

// Every car that reports a position has one row, in the order of the positions, whatever the feed sent:
// a position two cars report (the one the running order holds there first), a position none reports
// (no row), a car whose place in the order was taken by another. A pace car's row stays blank.
TEST_F(ResultsTest, EveryCarWithAPositionHasOneRowInPositionOrder) {
  // Rows close up over a missing position. With ranks 1, 2, 4, 4 the running order holds slot 3 at
  // place 4, so 13 comes before 12 and both move up into rows 3 and 4.
  const struct {
    const char* name;
    std::function<void()> positions;
    QStringList rows;
  } kCases[] = {
      {"in step", [] {}, {"10", "11", "12", "13"}},
      {"a pace car", [] { Car(1).Number = QStringLiteral("P1"); }, {"10", "", "12", "13"}},
      {"one position twice, one missing", [] { Car(2).Rank = 4; }, {"10", "11", "13", "12"}},
      {"a place taken by a car that moved up",
       [] {
         // Slot 3 takes place 2 from slot 1, and -1 marks its old place as empty. Car 11 is now
         // nowhere in the running order but still reports position 2, so it must be found through
         // its rank and follows 13.
         Car(3).Rank = 2;
         LiveRunningOrder[2].Slot = 3;
         LiveRunningOrder[4].Slot = -1;
       },
       {"10", "13", "11", "12"}},
      {"no position yet", [] { Car(0).Rank = 0; }, {"11", "12", "13", ""}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    BuildResultsFixture();
    c.positions();
    GridCells grid = ResultsColumns();
    Fill(grid);
    // Compares only the first four rows, one for each car of the fixture.
    EXPECT_EQ(NumbersByRow(grid).mid(0, 4), c.rows);
  }
}

TEST_F(ResultsTest, ClassFilterSkipsUncheckedClasses) {
  ClassLeaders.resize(2);
  for (int slot : {0, 2}) Car(slot).Class = QStringLiteral("GTP");
  for (int slot : {1, 3}) Car(slot).Class = QStringLiteral("GTD");
  ScoreboardOptions options;
  options.ClassChecks = {{"GTP", true}, {"GTD", false}};
  GridCells grid = ResultsColumns();
  const ScoreboardFill fill = Fill(grid, options);
  // The hidden class leaves no gaps: 12, third in the race, moves up to row 2.
  EXPECT_EQ(NumbersByRow(grid), (QStringList{"10", "12", "", ""}));
  EXPECT_EQ(fill.ActiveCars, 4) << "cars of hidden classes still count as on track";
}

// A car kept without its entry details (seen crossing before its entry) gets no row; a named car
// without a class stays listed when it goes into the pit.
TEST_F(ResultsTest, CarsWithoutEntryDetailsAreNotListed) {
  Car(1).FirstName.clear();
  Car(1).LastName.clear();
  Car(2).Class.clear();
  Car(2).Status = QStringLiteral("IN PIT");
  GridCells grid = ResultsColumns();
  Fill(grid);
  // Unlike a pace car, whose row stays blank, the car without a name takes up no row at all.
  EXPECT_EQ(NumbersByRow(grid), (QStringList{"10", "12", "13", ""}));
}

TEST_F(ResultsTest, QualifyingRankOrderNeverInventsRanksInTheModel) {
  Car(0).QRank = 1;
  Car(1).QRank = 0;  // no qualifying rank yet
  Car(2).QRank = 3;
  Car(3).QRank = 4;
  ScoreboardOptions options;
  options.SortMode = ResultsSortMode::QualifyingRank;
  GridCells grid = ResultsColumns();
  Fill(grid, options);
  // Nobody holds qualifying rank 2, and 11, which has none, fills that row. The rank shown by its
  // place must not be stored: the model still has to say 0 afterwards, or a second refresh would
  // take it for a real rank.
  EXPECT_EQ(NumbersByRow(grid), (QStringList{"10", "11", "12", "13"}));
  EXPECT_EQ(Car(1).QRank, 0);
  Fill(grid, options);
  EXPECT_EQ(NumbersByRow(grid), (QStringList{"10", "11", "12", "13"})) << "the same on every refresh";
}

TEST_F(ResultsTest, QualifyingLapOrderAndItsSwitchOff) {
  ScoreboardOptions options;
  options.SortMode = ResultsSortMode::QualifyingLapRank;
  GridCells grid = ResultsColumns();
  // No lap has been chosen yet, so there is nothing to sort by and the fill asks for the mode to
  // be switched off.
  EXPECT_TRUE(Fill(grid, options).SortModeOff);
  options.QRankLap = 1;
  // QLapTimes is indexed by lap number, so lap 1 needs two entries. Its rank of 1 brings 13 to the
  // first row although it runs fourth.
  Car(3).QLapTimes.resize(2);
  Car(3).QLapTimes[1].Rank = 1;
  EXPECT_FALSE(Fill(grid, options).SortModeOff);
  EXPECT_EQ(grid.Cell(1, 1), QStringLiteral("13"));
}

TEST_F(ResultsTest, BannersAndPositionGains) {
  // The first entry, with slot -1, is the placeholder at index 0. Of the two cars in the pit lane
  // only 11 is named, as P12 counts as a pace car; the 17 is simply the number passed in.
  PitLaneOrder = {TScoreboard{-1, 0}, TScoreboard{1, 0}, TScoreboard{2, 0}};
  Car(2).Number = QStringLiteral("P12");
  EXPECT_EQ(InPitBannerText(17), QStringLiteral("IN PIT: 11 [17 cars on track]"));
  PitLaneOrder.clear();
  EXPECT_EQ(InPitBannerText(3), QStringLiteral("IN PIT:  [3 cars on track]"));

  auto feed = [](bool replay, bool remote, bool socket, bool connected, int idle, const char* reason = "") {
    FeedState state;
    state.ReplayLoaded = replay;
    state.ReplayRemoteVisible = remote;
    state.HaveSocket = socket;
    state.Connected = connected;
    state.IdleSeconds = idle;
    state.Address = QStringLiteral("10.1.1.1");
    state.Port = 50000;
    state.Reason = QString::fromLatin1(reason);
    return state;
  };
  // Data idle for 3 s raises the alarm and 2 s doesn't. A replay, an open replay remote or a lack
  // of a socket silences it, even when disconnected and idle for 9 s. The address is added to a
  // lost connection only when a reason is known.
  struct AlarmCase {
    const char* name;
    FeedState feed;
    std::optional<QString> text;
  } alarms[] = {
      {"idle feed", feed(false, false, true, true, 3), QStringLiteral("NO DATA FEED (10.1.1.1:50000)")},
      {"fresh feed", feed(false, false, true, true, 2), std::nullopt},
      {"disconnected", feed(false, false, true, false, 0), QStringLiteral("NOT CONNECTED")},
      {"refused", feed(false, false, true, false, 0, "connection refused"),
       QStringLiteral("NOT CONNECTED: connection refused (10.1.1.1:50000)")},
      {"replaying", feed(true, false, true, false, 9), std::nullopt},
      {"replay remote open", feed(false, true, true, false, 9), std::nullopt},
      {"no input thread", feed(false, false, false, false, 9), std::nullopt},
  };
  for (const AlarmCase& c : alarms) EXPECT_EQ(FeedAlarmText(c.feed), c.text) << c.name;

  // The lists run from the smallest gain to the largest. In the first one the four highest are 0,
  // 1, 3 and 5, so 1 is in the top four; a gain of 0 is not highlighted even when it is the best.
  struct GainCase {
    int gain;
    QList<int32_t> gains;
    GainHighlight expected;
  } gains[] = {
      {5, {-2, 0, 1, 3, 5}, GainHighlight::Best},
      {1, {-2, 0, 1, 3, 5}, GainHighlight::Top4},
      {3, {1, 3, 5}, GainHighlight::None},  // fewer than four gains: only the best stands out
      {5, {1, 3, 5}, GainHighlight::Best},
      {0, {0}, GainHighlight::None},
      {2, {}, GainHighlight::None},
  };
  for (const GainCase& c : gains) EXPECT_EQ(PositionGainHighlight(c.gain, c.gains), c.expected) << c.gain;

  Car(3).StartPosition = 1;
  GridCells grid(2, 5);
  grid.SetCell(0, 0, QStringLiteral("Imp"));
  Fill(grid);
  // Gains are start minus current position: 13 started first and runs fourth, 1 - 4 = -3. It
  // stands first in the list though it is last in the race, because the list is sorted by value,
  // not by row.
  EXPECT_EQ(PositionGains, (QList<int32_t>{-3, 0, 0, 0}));
}

}  // namespace
}  // namespace tarvik
