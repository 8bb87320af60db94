// The pit stop table: in, pit-lane, out, total and time-lost figures of stops for a pit lane that
// crosses the finish line and one that lies within a lap, the base lap against the leader, the laps
// since the previous stop, the session-end row and the base lap set by hand.
#include "strategy/pit_stop_table.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/model_globals.h"
#include "race_session_fixture.h"

namespace tarvik {
namespace {

constexpr int kInLap = 0, kOutLap = 1, kSplit = 2;

class PitStopTableTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    LiveSessionInfo.RunType = "R";
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.TrackLength = 2;
    for (const char* name : {"InLap", "OutLap", "S1"}) {
      TSectionData section;
      section.Name = name;
      section.SectionType = "S";
      TrackData.SectionList.append(section);
    }
    TrackData.InLapIndex = kInLap;
    TrackData.OutLapIndex = kOutLap;
    TrackData.ControlLine = "SF";
  }
  void TearDown() override { ResetModelGlobals(); }

  // The pit lane runs from its own finish line (pit-out before pit-in in line order), or within a lap.
  static void PitLaneCrossesTheFinishLine(bool crosses) {
    TrackData.PitControlLine = crosses ? "SFP" : "SF";
    PitInLineIndex = crosses ? 5 : 2;
    PitOutLineIndex = crosses ? 1 : 3;
  }

  // A selected car with `laps` laps of 60 s; each lap's sections take 20 s.
  TCompetitorInfo& AddCar(const QString& number, int laps, int64_t offset = 0) {
    TCompetitorInfo car;
    car.Number = number;
    car.LastName = "Driver" + number;
    car.Engine = "Halden";
    car.Selected = true;
    car.Laps = laps;
    for (int lap = 0; lap <= laps; ++lap) {
      TLapTimes record;
      record.Lap = lap;
      record.Rank = 1 + static_cast<int32_t>(Competitors.size());
      record.LapTime = lap > 0 ? 60000 : 0;
      record.ElapsedTime = 60000LL * lap + offset;
      record.TOD = 36000000 + record.ElapsedTime;
      record.LapStatus = "T";
      record.TrackStatus = "G";
      record.TireType = "P";
      record.Sections.resize(3);
      for (TSectionTimes& section : record.Sections) section.SectionTime = 20000;
      car.LapTimes.append(record);
    }
    Competitors.append(car);
    return Competitors.last();
  }
  static void AddStop(TCompetitorInfo& car, int lap, int32_t pitLane) {
    TSectionTimes stop;
    stop.SectionIndex = lap;
    stop.SectionTime = pitLane;
    stop.ElapsedTime = static_cast<int32_t>(car.LapTimes[lap].ElapsedTime);
    stop.TrackStatus = "G";
    stop.GapOnTrack = 1500;
    car.PitStopTimes.append(stop);
  }

  QString Refresh(const PitStopOptions& options = {}) {
    if (!table_) table_ = CreatePitStopTable(PitStopTableName(0));
    return RefreshPitStopRows(*table_, options, false);
  }
  QVariant At(int row, const QString& field) const { return table_->Value(row, field); }
  // The row of a car's stop lap, -1 when none.
  int RowOf(const QString& car, int lap) const {
    for (int row = 0; row < table_->RowCount(); ++row) {
      if (At(row, "Car").toString() == car && At(row, "Lap").toInt() == lap) return row;
    }
    return -1;
  }

  std::unique_ptr<MemTable> table_;
};

struct StopCase {
  const char* name;
  bool crossesFinishLine;
  double inLap, pitLane, outLap, total, average, timeLost;
  int inRank, outRank;
};

TEST_F(PitStopTableTest, StopFiguresFollowWhereThePitLaneLies) {
  const StopCase cases[] = {
      // In-lap section of the stop lap, out-lap section of the lap after; two laps' base time.
      {"finish line in the pit lane", true, 40, 50, 55, 145, 72.5, 25, 1, 1},
      // Within a lap (pit-in before pit-out): the in-lap of the next lap, the out-lap of the stop lap,
      // and one base lap.
      {"pit lane within a lap", false, 38, 50, 35, 123, 123, 63, 1, 1},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetModelGlobals();
    SetUp();
    table_.reset();
    PitLaneCrossesTheFinishLine(c.crossesFinishLine);
    TCompetitorInfo& car = AddCar("7", 10);
    car.LapTimes[5].Sections[kInLap].SectionTime = 40000;
    car.LapTimes[6].Sections[kOutLap].SectionTime = 55000;
    car.LapTimes[6].Sections[kInLap].SectionTime = 38000;
    car.LapTimes[5].Sections[kOutLap].SectionTime = 35000;
    car.LapTimes[6].LapTime = 61000;
    AddStop(car, 5, 50000);
    EXPECT_EQ(Refresh(), "Pit Stops 7 ");
    ASSERT_EQ(table_->RowCount(), 1);
    EXPECT_DOUBLE_EQ(At(0, "InLap").toDouble(), c.inLap);
    EXPECT_DOUBLE_EQ(At(0, "PitLane").toDouble(), c.pitLane);
    EXPECT_DOUBLE_EQ(At(0, "OutLap").toDouble(), c.outLap);
    EXPECT_DOUBLE_EQ(At(0, "Total").toDouble(), c.total);
    EXPECT_DOUBLE_EQ(At(0, "Average").toDouble(), c.average);
    EXPECT_DOUBLE_EQ(At(0, "BaseLap").toDouble(), 60);
    EXPECT_DOUBLE_EQ(At(0, "TimeLost").toDouble(), c.timeLost);
    EXPECT_EQ(At(0, "InRank").toInt(), c.inRank);
    EXPECT_EQ(At(0, "OutRank").toInt(), c.outRank);
    EXPECT_EQ(At(0, "P").toString(), "1");
    EXPECT_EQ(At(0, "Stop").toInt(), 0);
    EXPECT_EQ(At(0, "LSP").toInt(), 5);
    EXPECT_EQ(At(0, "GL").toInt(), 5);
    EXPECT_DOUBLE_EQ(At(0, "GapOnTrack").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(At(0, "ElapsedTime").toDouble(), 300);
    EXPECT_DOUBLE_EQ(At(0, "Pit-1").toDouble(), 60);
    EXPECT_DOUBLE_EQ(At(0, c.crossesFinishLine ? "Pit+1" : "Pit+2").toDouble(), 60);
    EXPECT_DOUBLE_EQ(At(0, c.crossesFinishLine ? "Pit+4" : "Pit+1").toDouble(),
                     c.crossesFinishLine ? 60 : 61);
    EXPECT_DOUBLE_EQ(At(0, "IN_2").toDouble(), 20);
    EXPECT_EQ(At(0, "Tire").toString(), "P");
    EXPECT_EQ(At(0, "Engine").toString(), "Halden");
    EXPECT_TRUE(At(0, "FuelEconomy").isNull());
  }
}

TEST_F(PitStopTableTest, StopsWithoutAllTheirPartsHaveNoTotal) {
  PitLaneCrossesTheFinishLine(false);
  PitInLineIndex = PitOutLineIndex = -1;
  TCompetitorInfo& car = AddCar("7", 4);  // no lap 5: the row's "Pit+4" stays empty, the row open
  car.LapTimes[1].Sections[kSplit].SectionTime = 3600000;  // an hour: no section time
  AddStop(car, 0, 40000);                                  // lap 0: never a stop row
  AddStop(car, 1, 40000);
  Refresh();
  ASSERT_EQ(table_->RowCount(), 1);
  EXPECT_EQ(At(0, "LSP").toInt(), 1);
  // The same lap again updates the row.
  AddStop(Competitors[0], 1, 42000);
  Refresh();
  ASSERT_EQ(table_->RowCount(), 1);
  EXPECT_TRUE(At(0, "InLap").isNull());
  EXPECT_DOUBLE_EQ(At(0, "OutLap").toDouble(), 0);
  EXPECT_TRUE(At(0, "Total").isNull());
  EXPECT_TRUE(At(0, "TimeLost").isNull());
  EXPECT_TRUE(At(0, "BaseLap").isNull()) << "a stop on lap 1 has no lap before it";
  EXPECT_EQ(At(0, "InRank").toInt(), 1) << "from lap 0";
  EXPECT_DOUBLE_EQ(At(0, "PitLane").toDouble(), 42);
  EXPECT_EQ(At(0, "Stop").toInt(), 2);
  EXPECT_TRUE(At(0, "IN_2").isNull());

  // A stop the feed reported before its pit entry was seen has no time to count its elapsed time from.
  LiveSessionInfo.StartDateTime = 45244.5;
  TSectionTimes reported;
  reported.SectionIndex = 3;
  Competitors[0].PitStopTimes.append(reported);
  Refresh();
  ASSERT_GE(RowOf("7", 3), 0);
  EXPECT_TRUE(At(RowOf("7", 3), "ElapsedTime").isNull());
}

TEST_F(PitStopTableTest, LapsSinceTheLastStopAreSplitByFlagWithTheFuelUsed) {
  PitLaneCrossesTheFinishLine(true);
  TCompetitorInfo& car = AddCar("7", 12);
  car.FuelEconomyGreen = 4;
  car.FuelEconomyYellow = 8;
  car.LapTimes[6].TrackStatus = "Y";
  car.LapTimes[7].TrackStatus = "Y";
  AddStop(car, 3, 40000);
  AddStop(car, 9, 40000);
  Refresh();
  const int row = RowOf("7", 9);
  ASSERT_GE(row, 0);
  EXPECT_EQ(At(row, "LSP").toInt(), 6);
  EXPECT_EQ(At(row, "YL").toInt(), 2);
  EXPECT_EQ(At(row, "GL").toInt(), 4);
  EXPECT_DOUBLE_EQ(At(row, "FuelUsed").toDouble(), 4 * 2 / 4.0 + 2 * 2 / 8.0);
  LiveSessionInfo.Metric = true;
  table_.reset();
  Refresh();
  EXPECT_NEAR(At(RowOf("7", 9), "FuelUsed").toDouble(), 2.5 * 3.7854118, 1e-9);
}

TEST_F(PitStopTableTest, AgainstTheLeaderTheBaseLapIsTheLeadersLapRunningAtTheStop) {
  PitLaneCrossesTheFinishLine(true);
  AddCar("1", 12);
  AddCar("7", 10, 30000);  // half a lap behind the leader
  Competitors[0].LapTimes[5].LapTime = 59000;
  AddStop(Competitors[1], 5, 40000);
  LapPositions.resize(13);
  for (int lap = 1; lap <= 12; ++lap) {
    LapPositions[lap] = {TLapInfo{}, TLapInfo{.Number = "1"}};
    if (lap <= 10) LapPositions[lap].append(TLapInfo{.Number = "7"});
  }
  Competitors[0].Selected = false;
  PitStopOptions options;
  options.TimeLostVsLeader = true;
  Refresh(options);
  // The car ended lap 5 at 330 s; the last lap the leader completed before then is its lap 5.
  EXPECT_DOUBLE_EQ(At(RowOf("7", 5), "BaseLap").toDouble(), 59);

  // A leader that finished the stop lap after the car gives -1 and no time lost.
  table_.reset();
  Competitors[0].LapTimes[5].ElapsedTime = 400000;
  Refresh(options);
  EXPECT_DOUBLE_EQ(At(RowOf("7", 5), "BaseLap").toDouble(), -1);
  EXPECT_TRUE(At(RowOf("7", 5), "TimeLost").isNull());
}

TEST_F(PitStopTableTest, TheLeaderWalkStopsAtTheLapsPlaces) {
  PitLaneCrossesTheFinishLine(true);
  AddCar("7", 8);
  AddStop(Competitors[0], 5, 40000);
  // Lap 6 has no car at place 1 and no car anywhere else: the walk stays within the lap's places.
  LapPositions = {{}, {}, {}, {}, {}, {TLapInfo{}, TLapInfo{.Number = "7"}}, {TLapInfo{}, TLapInfo{}}};
  PitStopOptions options;
  options.TimeLostVsLeader = true;
  Refresh(options);
  EXPECT_DOUBLE_EQ(At(0, "BaseLap").toDouble(), 60);
}

TEST_F(PitStopTableTest, TheSessionEndRowCountsTheLapsSinceTheLastStop) {
  PitLaneCrossesTheFinishLine(true);
  LiveSessionInfo.TrackStatus = "K";
  TCompetitorInfo& car = AddCar("7", 8);
  car.TrackStatus = "K";
  car.Rank = 3;
  car.LapTimes[2].TrackStatus = "Y";
  AddCar("8", 8).TrackStatus = "K";
  AddStop(Competitors[1], 5, 40000);
  Refresh();
  const int end = RowOf("7", 8);
  ASSERT_GE(end, 0);
  EXPECT_EQ(At(end, "Stop").toInt(), 2);
  EXPECT_EQ(At(end, "LSP").toInt(), 8);
  EXPECT_EQ(At(end, "GL").toInt(), 7);
  EXPECT_EQ(At(end, "YL").toInt(), 1);
  EXPECT_EQ(At(end, "P").toString(), "3");
  EXPECT_EQ(At(end, "Flag").toString(), "K");
  EXPECT_DOUBLE_EQ(At(end, "PitLane").toDouble(), 0);
  EXPECT_EQ(At(RowOf("8", 8), "LSP").toInt(), 3);
  EXPECT_EQ(At(RowOf("8", 8), "Stop").toInt(), 3);

  PitStopOptions off;
  off.AddPitStopAtChecker = false;
  table_.reset();
  Refresh(off);
  EXPECT_EQ(RowOf("7", 8), -1);
}

TEST_F(PitStopTableTest, OnlyCheckedAndTeamCarsUnlessEveryCarIsShown) {
  EXPECT_EQ(Refresh(), "Pit Stops ");
  EXPECT_EQ(table_->RowCount(), 0);
  AddCar("7", 6).Selected = false;
  AddCar("8", 6).Selected = false;
  AddCar("9", 6);
  for (TCompetitorInfo& car : Competitors) AddStop(car, 3, 40000);
  TeamCars = "8";
  EXPECT_EQ(Refresh(), "Pit Stops 8 9 ");
  EXPECT_EQ(table_->RowCount(), 2);
  PitStopOptions all;
  all.ShowAllCars = true;
  EXPECT_EQ(RefreshPitStopRows(*table_, all, false), "Pit Stops ");
  EXPECT_EQ(table_->RowCount(), 3) << "rows already there stay; the new car's row is added";
}

TEST_F(PitStopTableTest, ABaseLapSetByHandUsesTheTableBuildsTimeLostRule) {
  PitLaneCrossesTheFinishLine(false);
  TCompetitorInfo& car = AddCar("7", 10);
  car.LapTimes[5].Sections[kOutLap].SectionTime = 35000;
  car.LapTimes[6].Sections[kInLap].SectionTime = 38000;
  AddStop(car, 5, 50000);
  AddCar("8", 10);
  AddStop(Competitors[1], 5, 0);
  Refresh();
  SetBaseLapTime(*table_, 5, 92.5);
  EXPECT_DOUBLE_EQ(At(RowOf("8", 5), "BaseLap").toDouble(), 92.5);
  EXPECT_DOUBLE_EQ(At(RowOf("7", 5), "TimeLost").toDouble(), 123 - 92.5) << "one base lap within a lap";
  TrackData.PitControlLine = "SFP";
  SetBaseLapTime(*table_, 5, 50);
  EXPECT_DOUBLE_EQ(At(RowOf("7", 5), "TimeLost").toDouble(), 123 - 100);
}

TEST_F(PitStopTableTest, SectionColumnsAreNamedByIndexAndLabelledBySection) {
  table_ = CreatePitStopTable("t");
  EXPECT_EQ(PitStopColumnLabel("IN_2"), "IN-S1");
  EXPECT_EQ(PitStopColumnLabel("OUT_0"), "OUT-InLap");
  EXPECT_EQ(PitStopColumnLabel("InLap"), "InLap");
  EXPECT_EQ(PitStopColumnSection("OUT_1"), 1);
  EXPECT_FALSE(PitStopColumnSection("OutLap"));
  EXPECT_TRUE(table_->HasField("IN_0") && table_->HasField("OUT_2") && table_->HasField("Engine"));
  EXPECT_EQ(table_->IndexName(), "ElapsedTime");
}

// A decoded race with stops: every stop of the simulator is a row with its pit-lane time.
TEST_F(PitStopTableTest, EveryStopOfADecodedRaceHasARow) {
  test::DecodedRace race;
  const FeedSimSession session = race.Decode(test::RaceWithPitStops(6, 12));
  int stops = 0;
  for (const FeedSimStanding& standing : session.standings) stops += standing.pitStops;
  ASSERT_GT(stops, 0);
  PitStopOptions all;
  all.ShowAllCars = true;
  all.AddPitStopAtChecker = false;
  table_ = CreatePitStopTable("race");
  RefreshPitStopRows(*table_, all, false);
  EXPECT_EQ(table_->RowCount(), stops);
  for (int row = 0; row < table_->RowCount(); ++row) EXPECT_GT(At(row, "PitLane").toDouble(), 0) << row;
}

}  // namespace
}  // namespace tarvik
