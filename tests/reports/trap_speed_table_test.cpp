// The trap speed analysis without its window: the columns for the track's traps, the cars listed, the
// speeds, deltas and ranks through a trap, the best lap in the session's time unit, and the options
// that choose the rows.
#include "reports/trap_speed_table.h"

#include "reports/trap_speed_grid.h"
#include "reports_fixture.h"

namespace tarvik {
namespace {

class TrapSpeedTest : public ReportsTest {
 protected:
  void SetUp() override {
    ReportsTest::SetUp();
    TrackData.TimedSections = {TrackData.SectionList[2]};
  }

  // A car of rank `rank` whose valid best through the trap (section 2, 0.1 mile) is `trap`.
  static TCompetitorInfo& TrapCar(const char* number, int32_t rank, int32_t trap, int64_t best = 90000) {
    const int32_t slot = CarWithLaps(number, {TimedLap(1, best, best, {45000, 45000, trap, int32_t(best)})});
    TCompetitorInfo& car = Competitors[slot];
    car.Rank = rank;
    car.Selected = true;
    car.FastTime = best;
    car.FastLapData = car.LapTimes[1];
    car.OptimalLap = car.LapTimes[1];
    for (TSectionTimes& section : car.OptimalLap.Sections) section.SectionIndex = 1;
    return car;
  }

  // Builds the table and the grid as the window shows them.
  GridCells Grid(TrapSpeedOptions options = {}, TrapSpeedGridOptions gridOptions = {}) {
    PointViewAtSources();
    ViewSessionInfo = LiveSessionInfo;
    options.ShowAll = true;
    table_.Build(options, true);
    columns_ = TrapSpeedColumns(table_, gridOptions);
    GridCells cells(2, 2);
    WriteTrapSpeedHeader(cells, columns_);
    EXPECT_TRUE(FillTrapSpeedGrid(cells, table_, columns_, gridOptions));
    return cells;
  }
  static QStringList Row(const GridCells& cells, int row) {
    QStringList texts;
    for (int col = 0; col < cells.ColCount(); ++col) texts.append(cells.Cell(col, row));
    return texts;
  }
  static QStringList Column(const GridCells& cells, int col) {
    QStringList texts;
    for (int row = 1; row < cells.RowCount(); ++row) texts.append(cells.Cell(col, row));
    return texts;
  }

  TrapSpeedTable table_;
  QList<TrapSpeedColumn> columns_;
};

TEST_F(TrapSpeedTest, ColumnsFollowTheTrapsOfTheTrack) {
  const QStringList base = {"", "P", "Nr", "Driver", "Best Time"};
  const QStringList group = {"T1", "Delta", "R", "Lap", "Elapsed", "TOD"};
  const TSectionData pitTrap = fixture::Section("PT", "P1", "P2", 0.05, "TP");
  struct Case {
    const char* name;
    QList<TSectionData> traps;
    bool sortByTopSpeed;
    bool showPitTraps;
    QStringList headers;
  };
  const Case cases[] = {
      {"no trap", {}, false, false, base + QStringList{"Engine"}},
      {"one trap", {TrackData.SectionList[2]}, false, false, base + group + QStringList{"Engine"}},
      {"one trap, sorted by top speed",
       {TrackData.SectionList[2]},
       true,
       false,
       base + QStringList{"TopSpeed"} + group + QStringList{"Engine"}},
      {"a pit trap hidden",
       {TrackData.SectionList[2], pitTrap},
       false,
       false,
       base + QStringList{"TopSpeed"} + group + QStringList{"Engine"}},
      {"a pit trap shown",
       {TrackData.SectionList[2], pitTrap},
       false,
       true,
       base + QStringList{"TopSpeed"} + group +
           QStringList{"PT", "Delta", "R", "Lap", "Elapsed", "TOD", "Engine"}},
  };
  TrackData.SectionList.append(pitTrap);
  TrapCar("4", 1, 3600);
  for (const Case& c : cases) {
    TrackData.TimedSections = c.traps;
    TrapSpeedGridOptions options;
    options.SortByTopSpeed = c.sortByTopSpeed;
    options.ShowPitTraps = c.showPitTraps;
    EXPECT_EQ(Row(Grid({}, options), 0), c.headers) << c.name;
  }
}

// Cars numbered P or UN, and cars without laps, are never listed; a car without a position only in the
// driver mode. The fastest through the trap shows a delta of 0 and the others their loss in mph.
TEST_F(TrapSpeedTest, ListedCarsShowSpeedsDeltasAndRanks) {
  TrapCar("4", 1, 3600);   // 0.1 mile in 3.6 s: 100 mph
  TrapCar("22", 2, 4000);  // 90 mph
  TrapCar("P1", 3, 3000);
  TrapCar("UN12", 4, 3000);
  TrapCar("7", 5, 3000).Laps = 0;
  TrapCar("9", 0, 3000).LapTimes[1].Driver = QStringLiteral("Nine");
  const GridCells cells = Grid();
  EXPECT_EQ(Column(cells, 2), (QStringList{"4", "22"}));
  EXPECT_EQ(Row(cells, 1).mid(4, 4), (QStringList{"90.000", "100.000", "0.000", "1"}));
  EXPECT_EQ(Row(cells, 2).mid(4, 4), (QStringList{"90.000", "90.000", "-10.000", "2"}));

  LiveSessionInfo.Metric = true;
  EXPECT_EQ(Row(Grid(), 2).mid(5, 2), (QStringList{"144.841", "-16.093"}));

  TrapSpeedOptions drivers;
  drivers.ShowByDrivers = true;
  EXPECT_TRUE(Column(Grid(drivers), 2).contains("9"));
}

TEST_F(TrapSpeedTest, EqualTimesRankInTurnAtTheSameSpeed) {
  TrapCar("4", 1, 3600);
  TrapCar("22", 2, 3600);
  const GridCells cells = Grid();
  EXPECT_EQ(Column(cells, 5), (QStringList{"100.000", "100.000"}));
  EXPECT_EQ(Column(cells, 7), (QStringList{"1", "2"}));
}

// At 0.1 ms timing the best lap shows four decimals, a time at the no-time mark none; a trap time of
// 99.9999 s is a time like any other.
TEST_F(TrapSpeedTest, TenthMillisecondTimingShowsEveryValidTime) {
  LiveSessionInfo.TimeFactor = 10;
  LiveSessionInfo.TimeDigits = 4;
  ReportDigits = 4;
  TrapCar("4", 1, 999999, 400000);
  TrapCar("22", 2, 36000, 35999990);
  const GridCells cells = Grid();
  EXPECT_EQ(Column(cells, 4), (QStringList{"40.0000", ""}));
  EXPECT_EQ(Column(cells, 5), (QStringList{"3.600", "100.000"}));
}

TEST_F(TrapSpeedTest, ACarWithoutATimeInTheTrapShowsEmptyCells) {
  TrapCar("4", 1, 3600);
  TrapCar("22", 2, 0);
  const GridCells cells = Grid();
  EXPECT_EQ(Row(cells, 2).mid(5, 6), QStringList(6, QString()));
  EXPECT_TRUE(table_.Table()->Value(1, TrapTimeField(0)).isNull());
}

TEST_F(TrapSpeedTest, OptionsChooseTheRows) {
  TCompetitorInfo& four = TrapCar("4", 1, 3600);
  four.LapTimes.append(TimedLap(2, 95000, 185000, {45000, 50000, 3000, 95000}, "INVALIDATED"));
  four.LapTimes[2].Sections[2].SectionIndex = 2;
  four.Laps = 2;
  TrapCar("22", 2, 4000).Class = QStringLiteral("LMP");

  TrapSpeedOptions invalidated;
  invalidated.IncludeInvalidatedLaps = true;
  GridCells cells = Grid(invalidated);
  EXPECT_EQ(cells.Cell(5, 1), "120.000");
  EXPECT_EQ(table_.Table()->Value(0, TrapTimeField(0) + "_Lap").toInt(), 2);

  TeamCar = Competitors[0];
  TrapSpeedOptions classes;
  classes.ExcludeOtherClasses = true;
  EXPECT_EQ(Column(Grid(classes), 2), QStringList{"4"});

  TrapSpeedOptions selected;
  Competitors[0].Selected = Competitors[1].Selected = false;
  PointViewAtSources();
  EXPECT_FALSE(table_.Build(selected, false)) << "nothing ticked: the window shows all cars instead";
}

TEST_F(TrapSpeedTest, DriverRowsTakeEachDriversBestAndCountRatedDrivers) {
  TCompetitorInfo& car = TrapCar("4", 1, 3600);
  car.LapTimes[1].Driver = QStringLiteral("Ann");
  car.LapTimes.append(TimedLap(2, 91000, 181000, {45000, 46000, 3000, 91000}));
  car.LapTimes[2].Driver = QStringLiteral("Bob");
  car.Laps = 2;
  TrapSpeedOptions options;
  options.ShowByDrivers = true;
  GridCells cells = Grid(options);
  EXPECT_EQ(Column(cells, 3), (QStringList{"Ann", "Bob"}));
  EXPECT_EQ(Column(cells, 5), (QStringList{"100.000", "120.000"}));
  options.DriverCounts = [](const QString& driver) { return driver != QLatin1String("Bob"); };
  EXPECT_EQ(Column(Grid(options), 3), QStringList{"Ann"});
}

TEST_F(TrapSpeedTest, HeaderSortFieldsAndTheSortOrder) {
  TrapCar("4", 2, 4000);
  TrapCar("22", 1, 3600);
  const GridCells cells = Grid();
  EXPECT_EQ(Column(cells, 2), (QStringList{"22", "4"}));
  const QStringList fields = {TrapSpeedSortField(columns_, 4), TrapSpeedSortField(columns_, 5),
                              TrapSpeedSortField(columns_, 6), TrapSpeedSortField(columns_, 11)};
  EXPECT_EQ(fields, (QStringList{"LapTime", "S0", "S0", "Rank"}));
  table_.SortSpec = "Nr";
  table_.ApplySort(false);
  GridCells sorted(2, 2);
  WriteTrapSpeedHeader(sorted, columns_);
  FillTrapSpeedGrid(sorted, table_, columns_, {});
  EXPECT_EQ(Column(sorted, 2), (QStringList{"22", "4"}));
  table_.ApplySort(true);
  FillTrapSpeedGrid(sorted, table_, columns_, {});
  EXPECT_EQ(Column(sorted, 2), (QStringList{"22", "4"})) << "fastest first";
}

}  // namespace
}  // namespace tarvik
