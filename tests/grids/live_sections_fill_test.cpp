// One car's row of the live sections grid over the fixture race: the fixed columns, the projection,
// the section cells of the lap in progress, of a new lap and of a car in the pits, with their marks.
#include "grids/live_sections_fill.h"

#include <gtest/gtest.h>

#include <functional>

#include "grids/live_sections_column_map.h"
#include "live_sections_fixture.h"

namespace tarvik::test {
namespace {

class LiveSectionsFillTest : public LiveSectionsTest {
 public:
  void SetUp() override {
    LiveSectionsTest::SetUp();
    columns_ = FixtureColumns();
    cells_ = GridCells(columns_.Count(), 1);
  }

  // Fills every fixture car at its position.
  void FillAll() {
    const LiveSectionsColumnMap map(columns_, options_.DeltaPercentage);
    LiveSectionsFill fill(rows_, map, options_);
    for (TCompetitorInfo& car : Competitors) fill.FillLiveSections(car, {}, 0);
  }
  QString At(const QString& header, int row) const { return cells_.Cell(columns_.Find(header), row); }
  bool BarAt(const QString& header, int row) const { return rows_.FreshBar(columns_.Find(header), row); }
  TCompetitorInfo& Car(int slot) { return Competitors[slot]; }
  TSectionTimes& Entry(int slot, int lap, int section) {
    return Competitors[slot].LapTimes[lap].Sections[section];
  }

  GridColumnSet columns_;
  GridCells cells_;
  LiveSectionsRows rows_{cells_};
  LiveSectionsOptions options_;
};

TEST_F(LiveSectionsFillTest, FixedColumnsShowPositionNumberNameTimesAndLappedMarks) {
  FillAll();
  struct Expected {
    int row;
    QStringList texts;  // P, Nr, Name, Time, FastTime, FL, Gap, Lap
  };
  for (const Expected& e : QList<Expected>{
           {1, {"1", "10", "Driver10", "60.600", "60.400", "3", "**1.500", "**6"}},
           {2, {"2", "11", "Driver11", "61.000", "60.800", "3", "*1.500", "*5"}},
           {3, {"3", "12", "Driver12", "61.400", "61.200", "3", "In Pit", "5"}},
           {4, {"4", "13", "Driver13", "61.800", "61.600", "3", "1.500", "6"}},
       }) {
    QStringList texts;
    for (const char* header : {"P", "Nr", "Name", "Time", "FastTime", "FL", "Gap", "Lap"})
      texts.append(At(header, e.row));
    EXPECT_EQ(texts, e.texts) << "row " << e.row;
    EXPECT_EQ(rows_.RowCar(e.row), Car(e.row - 1).Number);
  }
}

TEST_F(LiveSectionsFillTest, TheLapCountIncludesTheLapInProgressOnlyWhileTheSessionRuns) {
  for (const auto& [flag, laps, number] :
       std::initializer_list<std::tuple<const char*, const char*, const char*>>{
           {"G", "**6", "10"}, {"Y", "**6", "10"}, {"U", "**5", "10"}, {"K", "**6", "10K"}}) {
    ViewSessionInfo.TrackStatus = flag;
    Car(0).TrackStatus = "K";
    FillAll();
    EXPECT_EQ(At("Lap", 1), laps) << flag;
    EXPECT_EQ(At("Nr", 1), number) << flag;
  }
}

TEST_F(LiveSectionsFillTest, SectionsOfTheLapInProgressAgainstTheCarsBestLap) {
  FillAll();
  // Leader: S1 run on this lap, 0.060 s under its best lap and the P1 car's (its own) best: "**".
  EXPECT_EQ(At("S1", 1), "**20.040");
  EXPECT_EQ(At("DS1", 1), "**-0.060");
  // S2 and the trap have no time yet on this lap and are not shown.
  EXPECT_EQ(At("S2", 1), "");
  EXPECT_EQ(At("SP", 1), "");
  // S3 ends at the line: it belongs to the lap just completed and stays for half a lap.
  EXPECT_EQ(At("S3", 1), "13.150");
  EXPECT_EQ(At("DS3", 1), "0.050");
  // Lapped car: S2 equal to its best lap's: "*" and no difference; S1 ran more than half a lap ago.
  EXPECT_EQ(At("S2", 2), "*25.200");
  EXPECT_EQ(At("DS2", 2), "");
  EXPECT_EQ(At("S1", 2), "");
  // The car in the pits: its S1 on the pit lap, slower than its best.
  EXPECT_EQ(At("S1", 3), "21.000");
  EXPECT_EQ(At("DS1", 3), "0.700");
  // A new lap: no section of the lap not yet started is shown, not even the one just completed.
  for (const char* header : {"S1", "DS1", "S3", "DS3"}) EXPECT_EQ(At(header, 4), "") << header;
  EXPECT_FALSE(BarAt("S1", 1));
}

TEST_F(LiveSectionsFillTest, TheReferenceLapAndTheDifferenceForms) {
  struct Case {
    const char* name;
    std::function<void(LiveSectionsFillTest&)> set;
    QString time;
    QString difference;
  };
  const QList<Case> cases = {
      {"best lap", [](LiveSectionsFillTest&) {}, "**20.040", "**-0.060"},
      {"session best splits",
       [](LiveSectionsFillTest& t) { t.options_.Reference = LiveSectionsReference::BestSplits; }, "**20.040",
       "**-0.060"},
      {"a compared car's best lap: slower than the P1 car's best is only \"*\"",
       [](LiveSectionsFillTest& t) {
         t.options_.Reference = LiveSectionsReference::CarBestLap;
         t.options_.CompareCarNumber = "11";
         t.Entry(0, 3, 0).SectionTime = 20000;
         t.Car(0).FastLapData.Sections[0].SectionTime = 20000;
       },
       "*20.040", "*-0.160"},
      {"no reference", [](LiveSectionsFillTest& t) { t.options_.Reference = LiveSectionsReference::None; },
       "**20.040", ""},
      {"percent", [](LiveSectionsFillTest& t) { t.options_.DeltaPercentage = true; }, "**20.040", "**-0.299"},
      {"under yellow", [](LiveSectionsFillTest& t) { t.Entry(0, 6, 0).TrackStatus = "Y"; }, "Y**20.040",
       "Y**-0.060"},
      {"minutes", [](LiveSectionsFillTest&) { ShowMinutes = true; }, "**20.040", "**-0.060"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BuildLiveSectionsFixture();
    options_ = {};
    cells_ = GridCells(columns_.Count(), 1);
    c.set(*this);
    FillAll();
    EXPECT_EQ(At("S1", 1), c.time);
    EXPECT_EQ(At("DS1", 1), c.difference);
  }
}

TEST_F(LiveSectionsFillTest, SpeedTrapsShowSpeedsAndSpeedDifferences) {
  QList<TSectionTimes>& lap = Car(0).LapTimes[6].Sections.Edit();
  lap[1].SectionTime = 25000;
  lap[1].ElapsedTime = 347840;
  lap[2].SectionTime = 2000;
  lap[2].ElapsedTime = 349840;
  Car(0).ElapsedTime = 349840;
  ViewSessionInfo.ElapsedTime = 350;
  FillAll();
  // 0.05 mile in 2.000 s is 90 mph; 2.100 s on the best lap was 85.714 mph.
  EXPECT_EQ(At("SP", 1), "**90.000");
  EXPECT_EQ(At("DSP", 1), "**4.286");
  ViewSessionInfo.Metric = true;
  FillAll();
  EXPECT_EQ(At("SP", 1), "**144.841");
}

TEST_F(LiveSectionsFillTest, WithoutClearingANewLapShowsThePreviousLapAndMarksFreshValues) {
  options_.ClearSectionsOnNewLap = false;
  FillAll();
  // S1 on the lap in progress: a fresh value, with its bar.
  EXPECT_EQ(At("S1", 1), "**20.040");
  EXPECT_TRUE(BarAt("S1", 1));
  EXPECT_TRUE(BarAt("DS1", 1));
  // S2 has no time yet on this lap: last lap's, and its difference reads reference minus car.
  EXPECT_EQ(At("S2", 1), "25.150");
  EXPECT_EQ(At("DS2", 1), "-0.050");
  EXPECT_FALSE(BarAt("S2", 1));
}

TEST_F(LiveSectionsFillTest, TheProjectionColumns) {
  TCompetitorInfo& leader = Car(0);
  leader.ProjectedLapTime = 60300;
  leader.LineDeltaToSections = -100;
  leader.LineDeltaToRef = -250;
  leader.Telemetry.LastLineDistance = 2000;  // past a third of the lap
  FillAll();
  // Under its own best, under the leader's best and inside the margin: "**" and "+".
  EXPECT_EQ(At("Proj.", 1), "**+60.300");
  EXPECT_EQ(At("± FLT", 1), "**+-0.100");
  EXPECT_EQ(At("± P1", 1), "-0.100");

  options_.UseProjTimeForP1 = false;
  leader.Telemetry.LastLineDistance = 500;
  FillAll();
  EXPECT_EQ(At("Proj.", 1), "**60.300");
  EXPECT_EQ(At("± P1", 1), "-0.250");

  leader.ProjectedLapTime = 3600000;
  FillAll();
  EXPECT_EQ(At("Proj.", 1), "/");

  // The last lap stays in view for HoldTime after the line.
  leader.ProjectedLapTime = 60300;
  HoldTime = 20000;
  FillAll();
  EXPECT_EQ(At("Proj.", 1), "**60.600");
}

TEST_F(LiveSectionsFillTest, OutLapsAndThePaceLap) {
  TCompetitorInfo& car = Car(2);  // on lap 5 after a stop at the end of lap 4
  car.Status = "Active";
  car.LastPitLap = 5;
  FillAll();
  EXPECT_EQ(At("Proj.", 3), "Out Lap");
  ViewSessionInfo.ElapsedTime = 0.5;
  FillAll();
  EXPECT_EQ(At("Proj.", 3), "Pace Lap");
  // In the pits: no projection at all.
  car.Status = "In Pit";
  FillAll();
  EXPECT_EQ(At("Proj.", 3), "");
}

TEST_F(LiveSectionsFillTest, PPlusMarksAGainAndAnOutOfOrderLinePosition) {
  LiveSessionInfo.RunType = ViewSessionInfo.RunType = "Q";
  ViewSessionInfo.QLaps = 2;
  TCompetitorInfo& car = Car(1);
  car.LinePositionRank = 1;
  FillAll();
  EXPECT_EQ(At("P+", 2), "*1");
  car.LinePosition = 3;
  car.Telemetry.TimeLineIndex = 1;
  FillAll();
  EXPECT_EQ(At("P+", 2), "*3-1");
  options_.IncludeProjTimes = false;  // ProjectedPosition 0
  FillAll();
  EXPECT_EQ(At("P+", 2), "");
}

TEST_F(LiveSectionsFillTest, RowsThatPaintNothingOrOnlyTheFixedColumns) {
  // A car without a position given row 0.
  Car(0).Rank = 0;
  FillAll();
  EXPECT_EQ(cells_.RowCount(), 5);
  EXPECT_EQ(At("Nr", 1), "");

  // Two sections or fewer: the section and projection cells are left as they were.
  BuildLiveSectionsFixture();
  TrackData.SectionList.resize(2);
  cells_ = GridCells(columns_.Count(), 2);
  cells_.SetCell(columns_.Find("S1"), 1, "old");
  cells_.SetCell(columns_.Find("Proj."), 1, "old");
  FillAll();
  EXPECT_EQ(At("S1", 1), "old");
  EXPECT_EQ(At("Proj.", 1), "old");
  EXPECT_EQ(At("Gap", 1), "**1.500");
}

TEST_F(LiveSectionsFillTest, HideSectionsBlanksTheRowButItsFixedColumns) {
  FillAll();
  options_.HideSections = true;
  FillAll();
  EXPECT_EQ(At("S1", 1), "");
  EXPECT_EQ(At("S3", 1), "");
  EXPECT_EQ(At("Nr", 1), "10");
  EXPECT_EQ(At("P", 1), "1");
}

TEST_F(LiveSectionsFillTest, AReplaySnapshotHidesSectionsTheLiveClockHasNotReached) {
  ReplayState.Active = true;
  LiveSessionInfo.ElapsedTime = 310;  // the live feed is behind the snapshot's S1 at 322.840 s
  FillAll();
  EXPECT_EQ(At("S1", 1), "");
  LiveSessionInfo.ElapsedTime = 325;
  FillAll();
  EXPECT_EQ(At("S1", 1), "**20.040");
}

}  // namespace
}  // namespace tarvik::test
