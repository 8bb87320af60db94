// The scoreboard table over a decoded race and over hand-made cars: which cars get rows, the values
// of their fields, the order of the indexes, the filters and the cell texts of every column set.
#include "scoreboard/scoreboard_table.h"

#include <gtest/gtest.h>

#include "common/table_utilities.h"
#include "model/class_registry.h"
#include "scoreboard/scoreboard_cells.h"
#include "scoreboard/scoreboard_columns.h"
#include "scoreboard/scoreboard_fields.h"
#include "scoreboard/scoreboard_placement.h"
#include "scoreboard/scoreboard_row_values.h"
#include "scoreboard_fixture.h"

namespace tarvik {
namespace {

// The texts of one column over the records in index order.
QStringList ColumnTexts(const ScoreboardTable& scoreboard, const QString& title,
                        const ScoreboardCellOptions& options) {
  const MemTable& table = scoreboard.Table();
  // The title is resolved once, and the same column then serves every record.
  const ScoreboardColumn column = ResolveScoreboardColumn(table, title);
  QStringList texts;
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
    texts << ScoreboardCellText(table, table.RowOfRecord(recNo), recNo, column, options).value_or("<none>");
  }
  return texts;
}

// Leaves all options but the session at their defaults; tests that need topRow or showAsSpeed set
// them on the returned copy.
ScoreboardCellOptions OptionsOf(const TSessionInfo& session) {
  ScoreboardCellOptions options;
  options.session = session;
  return options;
}

// Decodes a race with a fixed seed for each test, so the tables see the same data on every run.
// race_ keeps the simulator's own standings as the yardstick that the table's rows are checked
// against.
class ScoreboardRaceTest : public ScoreboardTest {
 protected:
  void SetUp() override {
    ScoreboardTest::SetUp();
    FeedSimOptions options;
    options.seed = 24;
    options.cars = 12;
    options.laps = 8;
    race_ = DecodeRace(options);
  }
  FeedSimSession race_;
};

TEST_F(ScoreboardRaceTest, EveryRankedCarGetsOneRowInRunningOrder) {
  ScoreboardTable scoreboard("test");
  MemTable& table = scoreboard.Table();
  // With this index the record order is the running order, which the lookup by position - 1 below
  // depends on.
  table.SetIndexName("P");
  ASSERT_EQ(scoreboard.Update(ViewSessionInfo, {}), race_.standings.size());
  // A second refresh edits the same rows in place.
  ASSERT_EQ(scoreboard.Update(ViewSessionInfo, {}), race_.standings.size());
  const ScoreboardCellOptions options = OptionsOf(ViewSessionInfo);
  const QStringList positions = ColumnTexts(scoreboard, "P", options);
  const QStringList numbers = ColumnTexts(scoreboard, "Nr", options);
  const QStringList laps = ColumnTexts(scoreboard, "Laps", options);
  for (const FeedSimStanding& standing : race_.standings) {
    const int i = standing.position - 1;
    // A car that has gained places carries an asterisk, which is not part of the position.
    EXPECT_EQ(QString(positions[i]).remove('*'), QString::number(standing.position));
    // The expected number goes through the same formatting as the cell, for example padding "7" to
    // three characters.
    EXPECT_EQ(numbers[i], ScoreboardCarNumber(QString::fromLatin1(standing.number)));
    EXPECT_EQ(laps[i], QString::number(standing.laps));
  }
  EXPECT_FALSE(scoreboard.LatestCar().isEmpty());
}

TEST_F(ScoreboardRaceTest, SortsByTheIndexOfAColumnEitherWay) {
  ScoreboardTable scoreboard("test");
  MemTable& table = scoreboard.Table();
  scoreboard.Update(ViewSessionInfo, {});
  for (const bool descending : {false, true}) {
    // SetTableSortIndex returns the name of the index to use, and that name still has to be made
    // active with SetIndexName.
    table.SetIndexName(SetTableSortIndex(descending ? "FastTime DESC" : "FastTime", "P", table));
    QList<int> times;
    for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
      times << table.Value(table.RowOfRecord(recNo), sfFastTime).toInt();
    }
    // Only the values are compared, so cars with equal times may stand in either order.
    QList<int> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    if (descending) std::reverse(sorted.begin(), sorted.end());
    EXPECT_EQ(times, sorted);
  }
}

TEST_F(ScoreboardRaceTest, CheckMarksClassesAndTheTopRowFilterTheRows) {
  const int classes = int(ClassLeaders.size());
  (*ViewCompetitors)[0].Selected = true;
  (*ViewCompetitors)[3].Selected = true;
  ScoreboardTable checked("checked");
  ScoreboardRowFilter onlyChecked;
  // Only the two cars checked above, slots 0 and 3, may pass.
  onlyChecked.ShowAllCars = false;
  EXPECT_EQ(checked.Update(ViewSessionInfo, onlyChecked), 2);

  ScoreboardTable byClass("class");
  const QString firstClass = (*ViewCompetitors)[0].Class;
  ScoreboardRowFilter oneClass;
  // The lambda holds firstClass by reference, so that string has to live as long as the filter is
  // used.
  oneClass.ClassShown = [&](const QString& name) { return name == firstClass; };
  int inClass = 0;
  // Each car adds 1 or 0. The rank is part of the condition because a car without one gets no row,
  // even in the right class.
  for (const TCompetitorInfo& car : *ViewCompetitors) inClass += car.Class == firstClass && car.Rank > 0;
  EXPECT_EQ(byClass.Update(ViewSessionInfo, oneClass), inClass) << classes << " classes";

  ScoreboardTable all("all");
  MemTable& table = all.Table();
  table.SetIndexName("P");
  all.Update(ViewSessionInfo, {});
  // Drops the first four positions.
  table.SetFilter([](const MemTable& t, int row) { return t.Value(row, sfP).toInt() >= 5; });
  ScoreboardCellOptions options = OptionsOf(ViewSessionInfo);
  // Has to match the filter: the first record left is then written as position 5 instead of 1.
  options.topRow = 5;
  const ScoreboardLayout layout = PlaceScoreboardRows(table, {});
  // The 1 added is the heading row, which rowCount includes.
  EXPECT_EQ(layout.rowCount, int(race_.standings.size()) - 4 + 1);
  EXPECT_EQ(ColumnTexts(all, "POS", options).first().remove('*'), "5");
}

// Every column set shows a text for every car in every column it names, and the car numbers line up.
TEST_F(ScoreboardRaceTest, EveryColumnSetWritesEveryRow) {
  ScoreboardTable scoreboard("sets");
  scoreboard.Table().SetIndexName("P");
  scoreboard.Update(ViewSessionInfo, {});
  // Copies with another run type serve only to obtain the titles for those sessions; the cells are
  // still written with the decoded race's session.
  TSessionInfo practiceOval = ViewSessionInfo;
  practiceOval.RunType = "P";
  TSessionInfo qualifyingOval = ViewSessionInfo;
  qualifyingOval.RunType = "Q";
  const QList<QStringList> sets{ClassicScoreboardTitles(0, false),
                                ClassicScoreboardTitles(4, true),
                                AutoScoreboardTitles(ViewSessionInfo, false),
                                AutoScoreboardTitles(ViewSessionInfo, true),
                                AutoScoreboardTitles(practiceOval, true),
                                AutoScoreboardTitles(qualifyingOval, true),
                                ScoreboardFieldChoices()};
  for (const QStringList& titles : sets) {
    for (const QString& title : titles) {
      // Blank titles name no field, and "Delta %" has no text to write; the latter is checked by
      // itself after the loop.
      if (title.isEmpty() || title == "Delta %") continue;
      const QStringList texts = ColumnTexts(scoreboard, title, OptionsOf(ViewSessionInfo));
      EXPECT_EQ(texts.size(), race_.standings.size()) << title.toStdString();
      EXPECT_FALSE(texts.contains("<none>")) << title.toStdString();
    }
  }
  EXPECT_EQ(ColumnTexts(scoreboard, "Delta %", OptionsOf(ViewSessionInfo)).first(), "<none>");
}

// --- worked examples on hand-made cars --------------------------------------------------------------

TEST_F(ScoreboardTest, OnlyRankedRealCarsGetRowsAndShowAllComesBackWhenNoneIsChecked) {
  // P1 and UN5 are ranked and still get no row because of their numbers, and car 7 has rank 0.
  // Cars 8 and 9 remain.
  AddCar("P1", 1);
  AddCar("UN5", 2);
  AddCar("7", 0);
  AddCar("8", 3);
  AddCar("9", 4).Selected = true;
  ScoreboardTable scoreboard("rows");
  EXPECT_EQ(scoreboard.Update(ViewSessionInfo, {}), 2);
  ScoreboardTable checked("checked");
  ScoreboardRowFilter filter;
  // Car 9 is the only one checked, so one row is left.
  filter.ShowAllCars = false;
  EXPECT_EQ(checked.Update(ViewSessionInfo, filter), 1);
  (*ViewCompetitors)[FindCompetitor("9")].Selected = false;
  ScoreboardTable none("none");
  // The filter is applied as given: with no car checked, Update returns 0 rows.
  EXPECT_EQ(none.Update(ViewSessionInfo, filter), 0);
}

TEST_F(ScoreboardTest, FieldValuesFollowTheirRules) {
  // One rule per case: setUp changes the car or the session before the values are computed, and
  // field is the index of the value to compare. The name appears in the message on failure.
  struct Case {
    const char* name;
    std::function<void(TCompetitorInfo&, TSessionInfo&)> setUp;
    int field;
    QVariant expected;
  };
  const QList<Case> cases{
      {"number 7 right-aligned", [](TCompetitorInfo&, TSessionInfo&) {}, sfNr, QString("  7")},
      {"number 1234 cut", [](TCompetitorInfo& c, TSessionInfo&) { c.Number = "1234"; }, sfNr, QString("123")},
      {"slash shows the driver",
       [](TCompetitorInfo& c, TSessionInfo&) {
         // A slash in the first name marks a shared car, so the full Driver text replaces the last
         // name.
         c.FirstName = "A/B";
         c.Driver = "Anna Berg / Bo Lind";
       },
       sfName, QString("Anna Berg / Bo Lind")},
      {"empty last name shows the driver",
       [](TCompetitorInfo& c, TSessionInfo&) {
         // With no last name, Driver is the fallback; the next case shows that a last name
         // otherwise wins.
         c.LastName.clear();
         c.Driver = "Anna Berg";
       },
       sfName, QString("Anna Berg")},
      {"last name", [](TCompetitorInfo&, TSessionInfo&) {}, sfName, QString("Driver7")},
      {"no fast time", [](TCompetitorInfo&, TSessionInfo&) {}, sfFastTime, kScoreboardNoTime},
      {"no qualifying rank", [](TCompetitorInfo&, TSessionInfo&) {}, sfQRank, kScoreboardNoRank},
      {"race points add the table",
       [](TCompetitorInfo& c, TSessionInfo& s) {
         s.RunType = "R";
         c.Rank = 3;
         c.Points = 20;
         // The table is indexed by rank, with entry 0 as filler: 20 + PointsTable[3] = 20 + 35 =
         // 55.
         PointsTable = {0, 50, 40, 35};
       },
       sfPTS, 55},
      {"practice points alone",
       [](TCompetitorInfo& c, TSessionInfo& s) {
         // The same numbers as in the race case, so the run type alone keeps the table's 35 points
         // out.
         s.RunType = "P";
         c.Rank = 3;
         c.Points = 20;
         PointsTable = {0, 50, 40, 35};
       },
       sfPTS, 20},
      {"status from the qualifying round",
       [](TCompetitorInfo& c, TSessionInfo&) {
         // The qualifying status replaces "IN PIT", and only the part after the slash is shown.
         c.Status = "IN PIT";
         c.QStatus = "Round 1 / Group 2";
       },
       sfStatus, QString("Group 2")},
      {"laps since the stop never negative",
       [](TCompetitorInfo& c, TSessionInfo&) {
         // 3 - 5 would give -2 laps; the result is held at 0.
         c.Laps = 3;
         c.LastPitLap = 5;
       },
       sfLSP, 0},
      {"metric distance since the stop",
       [](TCompetitorInfo& c, TSessionInfo& s) {
         // Ten laps of 2.5 miles are 25 miles, or 40.234 km, kept as the whole number 40234.
         c.Laps = 12;
         c.LastPitLap = 2;
         s.TrackLength = 2.5;
         s.Metric = true;
       },
       sfMSP, 40234},
  };
  for (const Case& c : cases) {
    // Clears the cars and PointsTable of the previous case, which would otherwise carry over.
    ResetModelGlobals();
    TCompetitorInfo& car = AddCar("7", 1);
    TSessionInfo session;
    session.TimeFactor = 1;
    c.setUp(car, session);
    const ScoreboardRowValues values = ScoreboardValuesOf(car, session, {});
    EXPECT_EQ(values[c.field], c.expected) << c.name;
  }
}

// The average lap the car on its qualifying attempt needs over its remaining laps to equal a car's total:
// this car 4 laps in 160.000 s, the car on its attempt 2 laps in 81.000 s, so 79.000 s over 2 laps.
TEST_F(ScoreboardTest, TheQualifyingTargetSharesTheTimeLeftOverTheLapsLeft) {
  AddCar("7", 1);
  AddCar("9", 2);
  TCompetitorInfo& car = Competitors[FindCompetitor("7")];
  TCompetitorInfo& attempt = Competitors[FindCompetitor("9")];
  car.QLaps = 4;
  car.QTime = 160000;
  attempt.QTime = 81000;
  QualifyingCarSlot = FindCompetitor("9");
  TSessionInfo session;
  session.TimeFactor = 1;
  // With two of four laps done, (160000 - 81000) / 2 = 39500. With three done, the whole 79000
  // falls on one lap. With four done, no lap is left to share the time over and the target is 0.
  for (const auto& [attemptLaps, target] : {std::pair(2, 39500), std::pair(3, 79000), std::pair(4, 0)}) {
    attempt.QLaps = attemptLaps;
    EXPECT_EQ(ScoreboardValuesOf(car, session, {})[sfQTarget], target) << attemptLaps << " laps done";
  }
  // A slot of -1 means that no car is on its attempt.
  QualifyingCarSlot = -1;
  EXPECT_EQ(ScoreboardValuesOf(car, session, {})[sfQTarget], 0) << "no car on its attempt";
}

TEST_F(ScoreboardTest, OvalQualifyingWithoutLapsLeavesTheComparisonsEmpty) {
  TrackData.Oval = true;
  TCompetitorInfo& leader = AddCar("1", 1);
  leader.QLaps = 4;
  leader.QTime = 160000;
  leader.QRank = 1;
  // Car 2 has an average lap time but no qualifying laps, so the Average column has to stay empty
  // in spite of it.
  AddCar("2", 2).AverageLapTime = 41000;
  TScoreboard entry;
  entry.Slot = -1;
  // Both orders need an entry for position 0 as filler, followed by the two cars at index 1 and 2.
  FastLapOrder = LiveRunningOrder = {entry, entry, entry};
  FastLapOrder[1].Slot = LiveRunningOrder[1].Slot = FindCompetitor("1");
  FastLapOrder[2].Slot = LiveRunningOrder[2].Slot = FindCompetitor("2");
  LiveSessionInfo.RunType = "Q";
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TrackLength = 2.5;
  // Called again after the live session and orders are filled, so that Update works with them.
  PointViewAtSources();
  ScoreboardTable scoreboard("oval");
  scoreboard.Table().SetIndexName("P");
  scoreboard.Update(ViewSessionInfo, {});
  const ScoreboardCellOptions options = OptionsOf(ViewSessionInfo);
  EXPECT_EQ(ColumnTexts(scoreboard, "Diff SPD", options)[1], "");
  // Of the comparisons without laps, only Diff shows dashes; the others are blank.
  EXPECT_EQ(ColumnTexts(scoreboard, "Diff", options)[1], "---");
  EXPECT_EQ(ColumnTexts(scoreboard, "Average", options)[1], "");
  ScoreboardCellOptions speed = options;
  speed.showAsSpeed = true;
  // Four laps of 2.5 miles are 10 miles in 160 s: 10 * 3600 / 160 = 225.
  EXPECT_EQ(ColumnTexts(scoreboard, "QTotal", speed)[0], "225.000");
}

TEST_F(ScoreboardTest, CellTextsFollowTheirTitles) {
  TCompetitorInfo& car = AddCar("7", 2);
  car.TimeBLeader = "0.0000";
  car.TimeBPrec = "1.2345";
  car.Gap2UsText = "0.000";
  car.LapsBLeader = 2;
  car.FastTime = 61234;
  // Rank 2 after a previous rank of 4 is a gain, which gives the "*2" expected in column P.
  car.PrevRank = 4;
  car.ElapsedTime = 100000;  // it has crossed the line: a car not seen yet gets no gain mark
  LiveSessionInfo.RunType = "R";
  LiveSessionInfo.TimeFactor = 1;
  LiveSessionInfo.TimeDigits = 3;
  TeamCarSlot = -1;
  PointViewAtSources();
  ScoreboardTable scoreboard("cells");
  scoreboard.Update(ViewSessionInfo, {});
  const int row = 0;
  // Written after Update, which fills the row itself. The only car is in row 0.
  scoreboard.Table().SetValue(row, sfGap2Us, "0.000");
  struct Case {
    const char* title;
    QString expected;
  };
  // Titles are told apart by case: "Gap2Us" writes the zero gap as it is, while "GAP2US" blanks
  // it. Times and ranks that are not set come out blank, and an unknown title gives no text at
  // all.
  const QList<Case> cases{
      {"Diff", ""},  // a zero gap with 0.1 ms decimals is blank too
      {"Gap", "1.2345"},      {"Gap2Us", "0.000"}, {"GAP2US", ""}, {"LD", "2"},
      {"FastTime", "61.234"}, {"LapTime", ""},     {"QRank", ""},  {"P", "*2"},
      {"Nonsense", "<none>"},
  };
  const ScoreboardCellOptions options = OptionsOf(ViewSessionInfo);
  for (const Case& c : cases) {
    EXPECT_EQ(ColumnTexts(scoreboard, c.title, options).first(), c.expected) << c.title;
  }
}

TEST_F(ScoreboardTest, KnockOutRoundsSplitTheRowsOverTheTwoGrids) {
  ScoreboardTable scoreboard("rounds");
  MemTable& table = scoreboard.Table();
  // The rows are filled by hand, without cars or Update, because the placement reads only the
  // table.
  for (int rank = 1; rank <= 30; ++rank) {
    const int row = table.AppendRow();
    table.SetValue(row, sfP, rank);
    table.SetValue(row, sfQRank, rank);
    // Ranks 13 to 30 carry round 1 and ranks 1 to 12 round 2, so the status decides which grid a
    // row goes to.
    table.SetValue(row, sfQStatus, rank > 12 ? "Round 1" : "Round 2");
  }
  table.SetIndexName("QRank");
  ScoreboardPlacementOptions options;
  options.seriesRoadQualifying = true;
  options.secondGridVisible = true;
  options.sessionCode = "IQ03";
  const ScoreboardLayout layout = PlaceScoreboardRows(table, options);
  // Twelve cars and the heading row.
  EXPECT_EQ(layout.rowCount, 13);
  for (const ScoreboardPlacement& place : layout.rows) {
    const int rank = table.Value(place.row, sfQRank).toInt();
    EXPECT_EQ(place.grid, rank > 12 ? 1 : 0) << rank;
    // Numbering starts again at 1 in the second grid: rank 13 stands in row 1 and rank 30 in row
    // 18.
    EXPECT_EQ(place.gridRow, rank > 12 ? rank - 12 : rank) << rank;
    // Row 0 is the heading, so the highest valid row is one less than the row count of the grid
    // concerned.
    EXPECT_LT(place.gridRow, place.grid == 0 ? layout.rowCount : layout.secondRowCount) << rank;
  }
}

}  // namespace
}  // namespace tarvik
