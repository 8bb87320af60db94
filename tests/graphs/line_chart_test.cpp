// The line chart's placement of crossings into lap blocks, lines and places (outside races and in
// races), the text of a placed crossing, and the reading of a decoded race's crossing log by row.
#include "graphs/line_chart.h"

#include <QMap>

#include "graph_race_fixture.h"
#include "model/track_registry.h"

namespace tarvik {
namespace {

class LineChartTest : public GraphRaceTest {
 protected:
  void SetUp() override {
    GraphRaceTest::SetUp();
    for (const char* name : {"SF", "I1", "I2"}) {
      TTimeLine line;
      line.Name = line.TrackTimeLine = QString::fromLatin1(name);
      TrackData.TimeLines.append(line);
    }
    for (const char* number : {"1", "2", "9"}) FindOrAddCompetitor(QString::fromLatin1(number), -1, true);
    LiveSessionInfo.RunType = QStringLiteral("P");
  }
  // The car numbers of a block's list at a line.
  static QStringList Cars(int block, int line) {
    QStringList cars;
    if (block >= LapDetails.size() || line >= LapDetails.at(block).LineCrossings.size()) return cars;
    for (const TCrossingInfo& crossing : LapDetails.at(block).LineCrossings.at(line).Crossings) {
      cars << crossing.Number;
    }
    return cars;
  }
  void Cross(const char* line, const char* number, int32_t time, int32_t lap, int32_t leaderLap = -1,
             const char* flag = "G", const char* status = "T") {
    chart_.PlaceCrossing(QString::fromLatin1(line), QString::fromLatin1(number), time, lap,
                         QString::fromLatin1(flag), QString::fromLatin1(status), time, leaderLap);
  }
  LineChart chart_;
};

TEST_F(LineChartTest, OutsideRacesACarMovesOnABlockEachTimeItCrossesALineAgain) {
  Cross("SF", "1", 1000, 1);
  Cross("SF", "2", 1100, 1);
  Cross("SF", "1", 2000, 2);
  ASSERT_EQ(LapDetails.size(), 2);
  EXPECT_EQ(Cars(0, 0), QStringList({"1", "2"}));
  EXPECT_EQ(Cars(1, 0), QStringList({"1"}));
  // Where the newest block has no crossing yet at a line, the crossing goes into the block before.
  Cross("I1", "2", 2100, 1);
  EXPECT_EQ(Cars(0, 1), QStringList({"2"}));
  EXPECT_EQ(Competitors.at(FindCompetitor("2")).LineChartRow, 1);
  // The grid: block 1's first column is column 4; its title names the lap and the time of day.
  EXPECT_EQ(chart_.ColumnCount(), 7);
  EXPECT_EQ(chart_.CellText(4, 2), "1");
  EXPECT_EQ(chart_.CellText(4, 1), "SF");
  EXPECT_EQ(chart_.CellText(4, 0), "2 L (2.0000)");
  EXPECT_EQ(chart_.BlockLap(1), "  2");
}

TEST_F(LineChartTest, ARaceFollowsTheLeadersLap) {
  LiveSessionInfo.RunType = QStringLiteral("R");
  // A car on lap 11 at a line nobody has crossed in block 12 goes into block 11.
  Cross("I1", "2", 5000, 11, 12);
  EXPECT_EQ(LapDetails.size(), 13);
  EXPECT_EQ(Cars(11, 1), QStringList({"2"}));
  Cross("I1", "1", 5100, 12, 12);
  EXPECT_EQ(Cars(12, 1), QStringList({"1"}));

  // A lapped car that would come first in a list, ahead of a car a lap up, moves to the end of the
  // same line's list in the block before.
  Cross("I2", "1", 6000, 12, 12);
  Cross("I2", "9", 5900, 11, 12);
  EXPECT_EQ(Cars(12, 2), QStringList({"1"}));
  EXPECT_EQ(Cars(11, 2), QStringList({"9"}));

  // A damaged leader's lap adds a bounded number of blocks.
  Cross("SF", "1", 7000, 12, 2000000000);
  EXPECT_EQ(LapDetails.size(), 13 + LineChart::kMostBlocksPerCrossing);
}

TEST_F(LineChartTest, ACrossingReadAgainReplacesItsEntryAndPlacesKeepTheirOrder) {
  Cross("SF", "1", 1000, 1);
  Cross("SF", "1", 1000, 1, -1, "G", "P");
  ASSERT_EQ(LapDetails.at(0).LineCrossings.at(0).Crossings.size(), 1);
  EXPECT_EQ(chart_.CellText(1, 2), "1P");
  // First laps by the time of day, equal keys in arrival order.
  Cross("SF", "2", 900, 1);
  Cross("SF", "9", 900, 1);
  EXPECT_EQ(Cars(0, 0), QStringList({"2", "9", "1"}));
}

TEST_F(LineChartTest, ACrossingsTextHasOneRule) {
  struct Case {
    const char* flag;
    const char* status;
    int32_t lap;
    const char* runType;
    const char* text;
  };
  const Case cases[] = {
      {"U", "T", 5, "P", "7U"}, {"Y1", "T", 5, "P", "7Y"}, {"R", "P", 5, "P", "7RP"},
      {"K", "T", 5, "P", "7K"}, {"C", "T", 5, "P", "7K"},  {"G", "T", 4, "R", "7-"},
      {"G", "T", 4, "P", "7"},
  };
  TCrossingInfo first;
  first.Lap = 5;
  for (const Case& c : cases) {
    LiveSessionInfo.RunType = QString::fromLatin1(c.runType);
    TCrossingInfo crossing;
    crossing.Number = QStringLiteral("7");
    crossing.TrackStatus = QString::fromLatin1(c.flag);
    crossing.CrossingStatus = QString::fromLatin1(c.status);
    crossing.Lap = c.lap;
    EXPECT_EQ(LineChart::CrossingText(crossing, first), c.text) << c.flag << c.status;
  }
}

// Fed a decoded race, every logged crossing of a known line is placed once, and the cars of one lap at
// one line follow each other through the blocks in the order the log has them crossing it.
TEST_F(LineChartTest, ReadsTheCrossingLogByRowNumber) {
  ResetModelGlobals();
  DecodeRace(5, 6);
  chart_.Refresh(false, true);
  ASSERT_GT(LapDetails.size(), 5);
  EXPECT_GT(chart_.LastRowRead(), 0);
  using Key = QPair<int, QString>;
  QMap<Key, QStringList> charted;
  for (const TLapDetails& block : LapDetails) {
    for (const TLineCrossings& line : block.LineCrossings) {
      for (const TCrossingInfo& crossing : line.Crossings)
        charted[{crossing.Lap, crossing.TimeLine}] << crossing.Number;
    }
  }
  Statement rows = SessionDatabase.Prepare(
      "SELECT Lap, TimeLine, Number FROM LineCrossingLog ORDER BY TOD, ElapsedTime, TimeStamp, IDX");
  QMap<Key, QStringList> logged;
  while (rows.Step()) {
    const Key key{int(rows.ColumnInt64(0)), rows.ColumnText(1)};
    if (FindTimeLine(key.second) >= 0) logged[key] << rows.ColumnText(2);
  }
  EXPECT_GT(logged.size(), 10);
  EXPECT_EQ(charted, logged);
  // A second refresh reads nothing again.
  const qsizetype blocks = LapDetails.size();
  chart_.Refresh(false, true);
  EXPECT_EQ(LapDetails.size(), blocks);
  EXPECT_EQ(charted.size(), logged.size());
}

TEST_F(LineChartTest, OnlyTheTracksOwnLinesOfAKnownPlaceHaveColumns) {
  QList<TTimeLine>& lines = TrackData.TimeLines;
  for (int i = 0; i < 3; ++i) lines[i].Distance = 1000.0 * i;
  TTimeLine pitIn;
  pitIn.Name = pitIn.TrackTimeLine = QStringLiteral("PI");
  TTimeLine alias;
  alias.Name = QStringLiteral("SF2");
  alias.TrackTimeLine = QStringLiteral("SF");
  alias.Distance = 0;
  TTimeLine blank;
  blank.Name = QStringLiteral("  ");
  blank.Distance = 500;
  lines << pitIn << alias << blank;
  const bool shown[] = {true, true, true, false, false, false};
  for (int line = 0; line < lines.size(); ++line) EXPECT_EQ(LineChart::LineShown(line), shown[line]) << line;
  // A track whose lines have no distances at all keeps them.
  for (TTimeLine& line : lines) line.Distance = -1;
  EXPECT_TRUE(LineChart::LineShown(0));
  EXPECT_TRUE(LineChart::LineShown(3));
  EXPECT_EQ(LineChart::BlockColumns(8), std::pair(7, 12));
}

TEST_F(LineChartTest, CrossingsLoggedBeforeTheStartTimeWasKnownShowTheTimeOfDay) {
  // Logged with their elapsed time as the time of day, then the feed teaches a start at 14:00.
  Cross("SF", "1", 1000, 1);
  LiveSessionInfo.StartTime = 14 * 3600 * 1000;
  EXPECT_EQ(chart_.BlockTime(0), "14:00:01");
  EXPECT_EQ(chart_.CellText(1, 0), "1 L (14:00:01.0000)");
}

}  // namespace
}  // namespace tarvik
