// The pit windows table filled from the view copy without a window: a race shows fuel, next stop and
// total pit time beside the stops; a practice session only the stops and the time in the pit lane; rows
// of cars no longer shown are emptied.
#include "strategy/pit_windows_table.h"

#include <gtest/gtest.h>

#include "model/model_globals.h"

namespace tarvik {
namespace {

// Fills the pit table's cells for two cars that differ only in number and rank, then checks the
// texts. SetUp builds the session, the running order and the cars in the model globals, copies the
// session to the view and points table_ at cells_. The tests then change those globals and call
// Refresh, which writes into cells_ and paints a throwaway image. The globals outlive a test, so
// they are reset before and after it.
class PitWindowsTableTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    LiveSessionInfo.RunType = "R";
    LiveSessionInfo.TrackStatus = "G";
    LiveSessionInfo.TrackLength = 2.5;
    LiveSessionInfo.TotalLaps = 100;
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.TimeDigits = 3;
    PitStopDigits = 4;
    // The first entry refers to no car (-1), so the cars appended next take positions 1 and 2, the
    // same as their table rows.
    LiveRunningOrder = {TScoreboard{-1, 0}};
    for (int c = 0; c < 2; ++c) AddCar(QString::number(c + 5), c + 1);
    ViewSessionInfo = LiveSessionInfo;
    table_.cells = &cells_;
    table_.rowPlace = [](int row) { return PitChartRow{row * 16, 16}; };
  }
  void TearDown() override { ResetModelGlobals(); }

  void AddCar(const QString& number, int rank) {
    TCompetitorInfo car;
    car.Number = number;
    car.LastName = "Lee";
    car.Rank = rank;
    car.Status = "Active";
    car.Laps = 20;
    car.LapsToGo = 80;
    car.CurrentLap = 21;
    car.FuelCapacity = 18.5;
    car.FuelEconomyGreen = 5;
    car.FuelEconomyYellow = 10;
    car.LapTimes.resize(21);
    for (int lap = 1; lap <= 20; ++lap) {
      car.LapTimes[lap].TrackStatus = "G";
      // The count restarts after the stop on lap 12, so lap 20 holds (20 - 12) * 0.5 = 4 gallons;
      // the 14.5 left last 29 laps, to lap 49.
      car.LapTimes[lap].FuelUsed = lap <= 12 ? lap * 0.5 : (lap - 12) * 0.5;
    }
    TSectionTimes stop;
    stop.SectionIndex = 12;
    stop.SectionTime = 31500;
    stop.ElapsedTime = 1300000;
    car.PitStopTimes.append(stop);
    car.LapTimes[12].FuelUsed = 0;
    car.LastPitLap = 12;
    Competitors.append(car);
    LiveRunningOrder.append({int32_t(Competitors.size() - 1), 0});
  }
  void Refresh() {
    QImage chart(400, 200, QImage::Format_RGB32);
    RefreshPitWindows(table_, chart, {}, 0xF0F0F0);
  }

  GridCells cells_{8, 21};
  PitWindowsTable table_;
};

TEST_F(PitWindowsTableTest, ARaceRowAndAPracticeRow) {
  Refresh();
  EXPECT_EQ(cells_.Cell(1, 1), "5");
  EXPECT_EQ(cells_.Cell(4, 1), "14.5 g") << "4 gallons used since the stop";
  EXPECT_EQ(cells_.Cell(5, 1), "49 (1)") << "29 laps of fuel left; no pit-window laps yet: one stop counts";
  EXPECT_EQ(cells_.Cell(3, 1), "31.500");
  EXPECT_EQ(cells_.Cell(7, 1), "31.500");
  EXPECT_EQ(cells_.Cell(6, 1), "12(12)");
  EXPECT_EQ(Competitors.at(0).GreenFlagStops, 49);
  ASSERT_EQ(Competitors.at(0).PitWindowLaps, (QList<int32_t>{26, 63})) << "filled after the first count";
  // A tank lasts 37 laps, so the window laps are 100 - 37 = 63 and 63 - 37 = 26; only this second
  // refresh can count with them.
  Refresh();
  EXPECT_EQ(cells_.Cell(5, 1), "49 (2)") << "from lap 26 on, then one more stop from lap 63 on";

  ViewSessionInfo.RunType = "P";
  ViewSessionInfo.ElapsedTime = 2000;
  // Assigning keeps the address of cells_, so table_.cells still points at it, and no race text is
  // left for the practice checks.
  cells_ = GridCells(8, 21);
  TCompetitorInfo& car = Competitors[0];
  car.Status = "In Pit";
  // In milliseconds, while the session clock is in seconds: 2000 - 1980 = 20 seconds in the pit.
  car.PitStopTimes.last().StartElapsed = 1980000;
  Refresh();
  for (int col : {3, 4, 5}) EXPECT_TRUE(cells_.Cell(col, 1).isEmpty()) << "column " << col;
  EXPECT_EQ(cells_.Cell(6, 1), "20") << "the time in pit replaces the last stop";
  EXPECT_EQ(cells_.Cell(7, 1), "20");
}

TEST_F(PitWindowsTableTest, RowsOfCarsNoLongerShownAreEmptied) {
  Refresh();
  EXPECT_EQ(cells_.Cell(1, 2), "6");
  // The car stays in Competitors; leaving the running order alone must empty its row.
  LiveRunningOrder.removeLast();
  Refresh();
  EXPECT_TRUE(cells_.Cell(1, 2).isEmpty());
  EXPECT_TRUE(cells_.Cell(6, 2).isEmpty());
}

}  // namespace
}  // namespace tarvik
