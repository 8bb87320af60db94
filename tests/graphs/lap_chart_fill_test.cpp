// The lap chart grid's fill: a decoded race gives each lap's positions as the simulator ran them, and
// the marks, skipped cars, session rules and crossing details follow the lap chart table and the cars'
// laps.
#include "graphs/lap_chart_fill.h"

#include <gtest/gtest.h>

#include "model/lap_chart.h"
#include "model/model_globals.h"
#include "race_session_fixture.h"

namespace tarvik {
namespace {

// Tests build the model's cars with AddCar() and the order on each lap with Place(), then call
// Fill() and read the result twice: as text from texts_ and as cell records from grid_. Cells are
// addressed by column, then row. Lap n is in column n + 1 and place p in row p; column 0 and row 0
// hold the headers.
class LapChartFillTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    LiveSessionInfo.RunType = "R";
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.TimeDigits = 3;
  }
  // The model is global, so it is reset on both sides of a test to keep cars and positions from
  // reaching the next one.
  void TearDown() override { ResetModelGlobals(); }

  // A car with laps 0..n; each lap is a track lap on the leader's lap unless changed afterwards.
  TCompetitorInfo& AddCar(const QString& number, int laps) {
    TCompetitorInfo car;
    car.Number = number;
    car.Laps = laps;
    for (int lap = 0; lap <= laps; ++lap) {
      TLapTimes record;
      record.Lap = lap;
      record.LeaderLap = lap;
      record.LapStatus = "T";
      record.LapTime = 60000;
      // The list size is read before the car is appended, so each car runs one second behind the
      // car added before it: on lap 3 the first has 180000 and the second 181000.
      record.ElapsedTime = 60000LL * lap + 1000 * Competitors.size();
      record.Driver = "Driver " + number;
      car.LapTimes.append(record);
    }
    Competitors.append(car);
    // The running order also counts from 1, so the first car added is the leader whichever cars
    // follow. The returned reference is good only until the next AddCar(), as the append may move
    // the list.
    LiveRunningOrder.resize(2);
    LiveRunningOrder[1].Slot = 0;
    return Competitors.last();
  }
  // The cars at the end of a lap, place 1 first, all under one flag.
  void Place(int lap, const QStringList& numbers, const QString& flag = "G") {
    if (LapPositions.size() <= lap) LapPositions.resize(lap + 1);
    // Entry 0 stays empty so that the index equals the place.
    QList<TLapInfo> places(1);
    for (const QString& number : numbers) {
      TLapInfo entry;
      entry.Number = number;
      entry.TrackStatus = flag;
      for (const TCompetitorInfo& car : std::as_const(Competitors)) {
        // The elapsed time is copied here, so changes to a car's laps must come before Place(). A
        // number without a car, or without that lap, keeps the default time.
        if (car.Number == number && lap < car.LapTimes.size())
          entry.ElapsedTime = car.LapTimes[lap].ElapsedTime;
      }
      places.append(entry);
    }
    LapPositions[lap] = places;
  }

  // Declared before grid_, which is constructed from it. It starts with 2 columns and 5 rows.
  GridCells texts_{2, 5};
  LapChartGrid grid_{texts_};
};

TEST_F(LapChartFillTest, ADecodedRaceShowsTheSimulatorsOrderAtTheEndOfEveryLap) {
  test::DecodedRace race;
  const FeedSimSession session = race.Decode(test::RaceWithPitStops(8, 12));
  ASSERT_EQ(LiveSessionInfo.RunType, "R");
  UpdateLapChartData(false);
  ASSERT_TRUE(grid_.Fill().raceSession);

  int pitLaps = 0;
  for (int lap = 1; lap < session.lapOrders.size(); ++lap) {
    const QList<QByteArray>& order = session.lapOrders[lap];
    ASSERT_EQ(texts_.Cell(lap + 1, 0), QString::number(lap));
    for (int place = 1; place <= order.size(); ++place) {
      const LapChartCell& cell = grid_.CellAt(lap + 1, place);
      EXPECT_EQ(cell.Number, QString::fromLatin1(order[place - 1])) << "lap " << lap << " place " << place;
      EXPECT_EQ(texts_.Cell(lap + 1, place), LapChartCellText(cell));
      // Counted so that the test also proves that pit marks occur: more than 8 for 8 cars means
      // that at least one car has several.
      pitLaps += cell.Has(kLapChartPitLap) ? 1 : 0;
    }
  }
  EXPECT_EQ(texts_.RowCount(), 9);
  EXPECT_EQ(texts_.Cell(0, 8), "8");
  EXPECT_GT(pitLaps, 8) << "the cars stop every 4 laps";
}

TEST_F(LapChartFillTest, MarksFollowTheFlagTheLapStatusAndTheLapsDown) {
  AddCar("1", 13);
  TCompetitorInfo& lapped = AddCar("5P", 12);
  lapped.LapTimes[12].LapStatus = "P";
  // On his lap 12 the leader is already on lap 13, which puts the car a lap down and gives the "-"
  // mark.
  lapped.LapTimes[12].LeaderLap = 13;
  Place(12, {"1", "5P"}, "Y");
  Place(13, {"1"}, "C");
  Competitors[0].Laps = 13;

  const LapChartFillResult result = grid_.Fill();
  EXPECT_EQ(LiveSessionInfo.LeaderLap, 14) << "the leader's laps + 1 stay in the session record";
  // The text is the number "5P" followed by Y for yellow, P for the pit lap and - for laps down.
  // The first P belongs to the number, which is why the cell record keeps number and marks apart.
  EXPECT_EQ(texts_.Cell(13, 2), "5PYP-") << "the car number keeps its own letters";
  const LapChartCell& cell = grid_.CellAt(13, 2);
  EXPECT_EQ(cell.Number, "5P");
  EXPECT_EQ(cell.Marks, kLapChartYellow | kLapChartPitLap | kLapChartLapsDown);
  EXPECT_EQ(texts_.Cell(14, 1), "1K") << "a C flag is shown as the chequered flag";
  // The header column plus laps 0 to 14 make 16. Columns 0 and 1 were there before the fill, so
  // the first new one is 2.
  EXPECT_EQ(texts_.ColCount(), 16) << "every lap up to the leader's next one has its column";
  EXPECT_EQ(result.firstNewColumn, 2);
  EXPECT_EQ(texts_.Cell(2, 0), "1") << "laps without entries keep their header";
  EXPECT_EQ(texts_.Cell(15, 0), "14");
  EXPECT_EQ(texts_.Cell(15, 1), "");
}

TEST_F(LapChartFillTest, OutsideRacesNothingIsFilled) {
  AddCar("1", 2);
  Place(1, {"1"});
  LiveSessionInfo.RunType = "Q";
  EXPECT_FALSE(grid_.Fill().raceSession);
  EXPECT_EQ(texts_.ColCount(), 2);
  EXPECT_EQ(texts_.Cell(0, 0), "");
}

TEST_F(LapChartFillTest, ACarTheTableDoesNotHoldIsSkippedAndTheCarsBelowMoveUp) {
  AddCar("1", 3);
  AddCar("2", 3);
  Place(2, {"1", "gone", "2"});
  grid_.Fill();
  EXPECT_EQ(grid_.CellAt(3, 2).Number, "2");
  // The row moves up but the recorded position does not: the car sits in row 2 and still counts as
  // third.
  EXPECT_EQ(grid_.CellAt(3, 2).Position, 3);
  EXPECT_EQ(texts_.Cell(3, 3), "");

  // A later fill with the car back places it again; a shorter lap empties the rows below.
  Place(2, {"2"});
  grid_.Fill();
  EXPECT_EQ(texts_.Cell(3, 1), "2");
  EXPECT_EQ(texts_.Cell(3, 2), "") << "no car is left behind from the earlier fill";
}

TEST_F(LapChartFillTest, ARefillWritesOnlyWhatChanged) {
  AddCar("1", 3);
  AddCar("2", 3);
  Place(1, {"1", "2"});
  Place(2, {"2", "1"});
  EXPECT_GT(grid_.Fill().changedCells, 0);
  EXPECT_EQ(grid_.Fill().changedCells, 0);
  Competitors[1].LapTimes[2].LapStatus = "P";
  // Car "2" leads lap 2, so its new pit status touches one cell, column 3, row 1.
  EXPECT_EQ(grid_.Fill().changedCells, 1);
  EXPECT_EQ(texts_.Cell(3, 1), "2P");
  grid_.ClearRows();
  // Clearing empties the texts and the cell records but keeps the rows.
  EXPECT_EQ(texts_.RowCount(), 5);
  EXPECT_EQ(texts_.Cell(3, 1), "");
  EXPECT_EQ(grid_.CellAt(3, 1).Number, "");
}

// The details of a selected cell: the car is found by the cell's number, never by its text, so cars
// whose numbers hold marker letters ("2W", "01K", "5P") are told apart from "2", "01" and "5".
TEST_F(LapChartFillTest, CrossingDetailsFindTheCarOfTheCellAndTheCarInFront) {
  for (const char* number : {"2", "2W", "01K", "01", "5P", "5"}) AddCar(number, 4);
  // Car "2W" moves from 181000 to 182000, which gives 3:02.000 and a gap of 2.000 to car "2" at
  // 180000. This has to happen before Place() copies the times.
  Competitors[1].LapTimes[3].ElapsedTime = 182000;
  Place(3, {"2", "2W", "01K", "01", "5P", "5"});
  grid_.Fill();

  const std::optional<LapChartDetails> leader = LapChartCrossingDetails(grid_, 4, 1);
  ASSERT_TRUE(leader);
  EXPECT_EQ(leader->Nr, "2");
  EXPECT_EQ(leader->Leader, "2");
  EXPECT_EQ(leader->GapBehind, "") << "the leader has no car in front";
  EXPECT_EQ(leader->CarInFront, "");

  const std::optional<LapChartDetails> second = LapChartCrossingDetails(grid_, 4, 2);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Nr, "2W");
  EXPECT_EQ(second->Driver, "Driver 2W");
  EXPECT_EQ(second->Lap, "3");
  EXPECT_EQ(second->ElapsedTime, "3:02.000");
  EXPECT_EQ(second->BehindLeader, "2.000");
  EXPECT_EQ(second->CarInFront, "2");
  EXPECT_EQ(second->GapBehind, "2.000");

  const std::optional<LapChartDetails> third = LapChartCrossingDetails(grid_, 4, 3);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->Nr, "01K");
  EXPECT_EQ(third->CarInFront, "2W");
  EXPECT_EQ(LapChartCrossingDetails(grid_, 4, 5)->Nr, "5P");
  EXPECT_FALSE(LapChartCrossingDetails(grid_, 4, 7)) << "an empty cell";
}

}  // namespace
}  // namespace tarvik
