// The team live export as data and its cycle against an in-memory workbook: the title row, the lap
// rows with their gaps, the summary cells, the lap-time columns and what a failed write leaves.
#include <gtest/gtest.h>

#include "exchange/spreadsheet/live_export_cycle.h"
#include "exchange/spreadsheet/live_lap_row.h"
#include "fake_spreadsheet.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/team_car_copy.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

using Kind = SheetValue::Kind;

// The fixture sets up the global model, RowJob turns one lap into a list of sheet operations, and
// RunSheetJob applies them to the in-memory workbook. Cells, fills and fonts are looked up by
// sheet, row and column, counted from 1. With the lap cell at A1 the title stands in row 1 and lap
// n in row n + 1.
class LiveExportTest : public testing::Test {
 protected:
  // The model lives in globals, so the reset must come before the session values are set. With a
  // TimeFactor of 1, stored times are whole milliseconds: 60500 is 60.5 s.
  void SetUp() override {
    ResetModelGlobals();
    SetDecimalSeparator(u'.');
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.TimeDigits = 3;
    LiveSessionInfo.TODText = QStringLiteral("14:05:00");
    settings_.sheetNames = fake_.names;
    for (LiveColumnSetting& column : settings_.columns) column.sheet = QStringLiteral("laps");
  }
  // The decimal separator and the model outlive the test object, so both are put back for
  // whichever test runs next.
  void TearDown() override {
    ResetDecimalSeparator();
    ResetModelGlobals();
  }

  // A car with `laps` laps of 60.5 s; lap n ends at n * 60.5 s.
  int32_t AddCar(const QString& number, int32_t laps, const QString& driver = QStringLiteral("Ann Berg")) {
    // A number that is already known gives back its slot, so a second call replaces that car's lap
    // table instead of adding a car. CompleteLaps relies on this to let the team car grow.
    const int32_t slot = FindOrAddCompetitor(number, -1, true);
    TCompetitorInfo& car = Competitors[slot];
    car.Laps = laps;
    car.RollAvg = 60500;
    // One entry more than there are laps: index 0 stays empty so that lap n sits at index n.
    TLapTimesArray list(laps + 1);
    for (int32_t n = 1; n <= laps; ++n) {
      list[n].Lap = n;
      list[n].LapTime = 60500;
      list[n].ElapsedTime = 60500LL * n;
      // Lap 1 starts at 14:00:00. Lap 12 ends 12 * 60.5 = 726 s later, at 14:12:06, the time of
      // day the lap row test expects.
      list[n].TOD = 3600000LL * 14 + 60500LL * n;
      list[n].Driver = driver;
      list[n].TrackStatus = QStringLiteral("G");
      list[n].LapStatus = QStringLiteral("T");
      // Second place by default. Tests that put the car elsewhere in the lap chart set Rank to
      // match.
      list[n].Rank = 2;
      list[n].LeaderLap = n;
      list[n].TireType = QStringLiteral("P");
    }
    car.LapTimes = list;
    return slot;
  }
  // The team car is a copy of the competitor, so tests fill in laps, class and sections before
  // this call. Passing false looks the car up without adding it.
  void MakeTeamCar(const QString& number) {
    TeamCars = number;
    TeamCarSlot = FindOrAddCompetitor(number, -1, false);
    CopyTeamCar(Competitors[TeamCarSlot]);
  }
  // Lap chart: for each lap, cars in position order with their elapsed times.
  void SetLapChart(int32_t lap, const QList<std::pair<QString, int32_t>>& entries) {
    // The chart is only ever enlarged, so setting an earlier lap keeps the later ones.
    if (LapPositions.size() <= lap) LapPositions.resize(lap + 1);
    // An empty entry takes index 0, which makes the index of each following car its position:
    // LapPositions[1][3] is the third car of lap 1.
    LapPositions[lap] = QList<TLapInfo>(1);
    for (const auto& [number, elapsed] : entries) {
      TLapInfo info;
      info.Number = number;
      info.ElapsedTime = elapsed;
      LapPositions[lap].append(info);
    }
  }

  // Builds the operations without applying them, so a test can also check that a lap yields none.
  SheetJob RowJob(int32_t lap) {
    SheetJob job;
    SheetWriter writer(job);
    AppendLiveLapRow(writer, settings_, lap);
    return job;
  }

  FakeSpreadsheet fake_;
  LiveExportSettings settings_;
};

// Only the lap cell is given; the other addresses keep its row and count columns from it. Driver
// is 1 and PitOutTime 18 columns to the right, so Z3 (column 26) gives AA3 (27) and AR3 (44),
// carrying past the single letters.
TEST_F(LiveExportTest, PopulateCellsLaysTheColumnsOutToTheRightOfTheLapCell) {
  const struct {
    const char* lapCell;
    const char* driver;
    const char* pitOut;
  } cases[] = {{"A1", "B1", "S1"}, {"C5", "D5", "U5"}, {"Z3", "AA3", "AR3"}};
  for (const auto& c : cases) {
    LiveExportSettings settings;
    settings[LiveColumn::Lap].cell = c.lapCell;
    AutoPopulateCells(settings);
    EXPECT_EQ(settings[LiveColumn::Driver].cell, c.driver) << c.lapCell;
    EXPECT_EQ(settings[LiveColumn::PitOutTime].cell, c.pitOut) << c.lapCell;
    EXPECT_EQ(settings[LiveColumn::Lap].cell, c.lapCell);
  }
}

TEST_F(LiveExportTest, SwitchCaptionNamesTheTeamCarAndItsLap) {
  EXPECT_EQ(TeamCarCaption(), "Enabled (TeamCar not selected)");
  AddCar("12", 3);
  MakeTeamCar("12");
  EXPECT_EQ(TeamCarCaption(), "Enabled for TeamCar #12 Lap 3");
  // Changes the copy alone. A team car without laps gets its own wording instead of "Lap 0".
  TeamCar.Laps = 0;
  EXPECT_EQ(TeamCarCaption(), "Enabled for TeamCar #12 No Lap data");
}

TEST_F(LiveExportTest, TitleRowUsesTitleColoursAndSkipsColumnsWithoutSheet) {
  AddCar("12", 1);
  MakeTeamCar("12");
  TitleColor = 0xC0C0C0;
  settings_.byClass = true;
  // "Select" in place of a sheet name means that no sheet was chosen. The column then gets no
  // title, while its neighbours keep their places.
  settings_[LiveColumn::Tire].sheet = QStringLiteral("Select");
  SheetJob job;
  SheetWriter writer(job);
  AppendLiveTitles(writer, settings_);
  RunSheetJob(fake_, job);
  EXPECT_EQ(fake_.At(1, 1), SheetValue::Literal("LAP"));
  EXPECT_EQ(fake_.At(1, 8), SheetValue::Literal("CLS Diff"));
  EXPECT_EQ(fake_.At(1, 16), SheetValue::Blank());
  EXPECT_EQ(fake_.fills.value({1, 1, 3}), 0xC0C0C0u);
  EXPECT_EQ(fake_.fonts.value({1, 1, 3}), kBlack);
}

TEST_F(LiveExportTest, LapRowValuesLandAsNumbersAndLiteralTexts) {
  // A driver name that looks like a formula must reach the sheet as text and must not be
  // calculated to 2.
  AddCar("12", 12, QStringLiteral("=1+1"));
  MakeTeamCar("12");
  RunSheetJob(fake_, RowJob(12));
  EXPECT_EQ(fake_.At(13, 1), SheetValue::Value(12));  // lap 12 goes 12 rows below A1
  EXPECT_EQ(fake_.At(13, 2), SheetValue::Literal("=1+1"));
  EXPECT_EQ(fake_.At(13, 3), SheetValue::Literal("00:01:00.500"));  // a lap time, never a day's fraction
  EXPECT_EQ(fake_.At(13, 6), SheetValue::Literal("14:12:06"));      // the time of day
  EXPECT_EQ(fake_.At(13, 13), SheetValue::Value(0));                // laps down on the leader's lap
  EXPECT_EQ(fake_.fills.value({1, 13, 4}), 65280u);                 // green flag
  EXPECT_EQ(fake_.fills.value({1, 13, 16}), kBlack);                // primary tyre: black with white text
  EXPECT_EQ(fake_.fonts.value({1, 13, 16}), kWhite);
}

// Lap 1 carries the driver, the yellow flag and the section times, while lap 2 has no driver, so
// the two rows show the normal value and the fallback side by side.
TEST_F(LiveExportTest, LapRowOptionsShapeTheValues) {
  AddCar("12", 2, QStringLiteral("Anna Maria Berg"));
  Competitors[0].FirstName = QStringLiteral(" Ann");
  Competitors[0].LapTimes[2].Driver = QString();
  Competitors[0].LapTimes[1].TrackStatus = QStringLiteral("Y");
  TTrackData track;
  track.SectionList.resize(2);
  track.SectionList[0].Length = 0.5;
  track.SectionList[0].SectionType = QStringLiteral("ST");
  track.SectionList[1].Length = 2;
  // Two miles in one second would be 7200 mph and would win as top speed if this section were
  // counted.
  track.SectionList[1].SectionType = QStringLiteral("S");
  TrackData = track;
  Competitors[0].LapTimes[1].Sections.resize(2);
  // Half a mile in 18 s is 0.5 / 0.005 h = 100 mph. With Metric set this goes out as 100 * 1.60934
  // = 160.934 km/h.
  Competitors[0].LapTimes[1].Sections[0].SectionTime = 18000;  // 100 mph over half a mile
  Competitors[0].LapTimes[1].Sections[1].SectionTime = 1000;   // no T: not a speed trap
  LiveSessionInfo.Metric = true;
  MakeTeamCar("12");
  settings_.driverInitials = true;
  // Without minutes the lap time becomes a number in seconds, 60.5 with three decimals, instead of
  // the text "00:01:00.500".
  settings_.lapTimeMinutes = false;
  RunSheetJob(fake_, RowJob(1));
  RunSheetJob(fake_, RowJob(2));
  // Three names still give two letters, those of the first two.
  EXPECT_EQ(fake_.At(2, 2), SheetValue::Literal("AM"));
  EXPECT_EQ(fake_.At(3, 2), SheetValue::Literal("Ann"));  // no driver: the car's trimmed name
  EXPECT_EQ(fake_.At(2, 3), SheetValue::Decimal(60.5, 3));
  EXPECT_EQ(fake_.At(2, 11), SheetValue::Decimal(160.934, 3));
  // 65535 is 0x00FFFF, red and green together and so yellow, with red in the lowest byte.
  EXPECT_EQ(fake_.fills.value({1, 2, 4}), 65535u);
}

// A lap time goes out rounded to the session's decimals, in seconds or in minutes, never cut.
TEST_F(LiveExportTest, LapTimeIsRoundedToTheSessionsDigits) {
  struct Case {
    int32_t lapTime;
    int digits;
    bool minutes;
    SheetValue expected;
  };
  // Cutting 60.567 to two digits would give 60.56. The 60549 case shows that rounding happens
  // once: going through 60.55 first would end at 60.6 instead of 60.5.
  const Case cases[] = {
      {60567, 2, false, SheetValue::Decimal(60.57, 2)},
      {60567, 1, false, SheetValue::Decimal(60.6, 1)},
      {60549, 1, false, SheetValue::Decimal(60.5, 1)},
      {60567, 2, true, SheetValue::Literal("00:01:00.57")},
  };
  int number = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lapTime);
    const QString car = QString::number(++number);  // a car of its own, copied whole as the team car
    // The lap time is changed before MakeTeamCar, because the row is written from the team car's
    // copy.
    Competitors[AddCar(car, 1)].LapTimes[1].LapTime = c.lapTime;
    MakeTeamCar(car);
    LiveSessionInfo.TimeDigits = c.digits;
    settings_.lapTimeMinutes = c.minutes;
    RunSheetJob(fake_, RowJob(1));
    EXPECT_EQ(fake_.At(2, 3), c.expected);
  }
}

// Column 8 is the gap to the leader, column 9 to the car ahead and column 10 to the car behind.
// The last one may not be known yet when the team car finishes its lap, so writing lap n also
// looks again at the row of lap n - 1.
TEST_F(LiveExportTest, GapsComeFromTheLapChartAndTheGapAheadIsFilledInALapLater) {
  AddCar("5", 2);
  AddCar("12", 2);
  AddCar("7", 2);
  // An elapsed time of 0 stands for a car that has not completed the lap. It must not be
  // subtracted, or the gap would come out as -61.5.
  SetLapChart(1, {{"5", 60000}, {"12", 61500}, {"7", 0}});
  SetLapChart(2, {{"5", 120000}, {"12", 122000}, {"7", 125000}});
  MakeTeamCar("12");
  RunSheetJob(fake_, RowJob(1));
  EXPECT_EQ(fake_.At(2, 9), SheetValue::Value(1.5));     // behind the car ahead
  EXPECT_EQ(fake_.At(2, 8), SheetValue::Value(1.5));     // behind the leader
  EXPECT_EQ(fake_.At(2, 10), SheetValue::Literal("-"));  // the car behind had not finished lap 1
  // Car 7 now finishes lap 1 at 64.0 s, 2.5 s after the team car's 61.5 s. The "-" in row 2 is
  // replaced when lap 2 is written.
  LapPositions[1][3].ElapsedTime = 64000;
  RunSheetJob(fake_, RowJob(2));
  EXPECT_EQ(fake_.At(2, 10), SheetValue::Value(2.5));
  // 125.0 - 122.0 s, known at once because car 7 already has its time for lap 2.
  EXPECT_EQ(fake_.At(3, 10), SheetValue::Value(3));
  fake_.cells[{1, 2, 10}] = SheetValue::Value(9);  // a value already there is kept
  RunSheetJob(fake_, RowJob(2));
  EXPECT_EQ(fake_.At(2, 10), SheetValue::Value(9));
}

TEST_F(LiveExportTest, LeadingTeamCarHasNoGapBehindAndNoDiffOnTrack) {
  AddCar("12", 1);
  AddCar("5", 1);
  // Rank must agree with the lap chart below, where car 12 stands first.
  Competitors[0].LapTimes[1].Rank = 1;
  SetLapChart(1, {{"12", 60000}, {"5", 61000}});
  MakeTeamCar("12");
  RunSheetJob(fake_, RowJob(1));
  EXPECT_EQ(fake_.At(2, 9), SheetValue::Blank());
  // The leader's gap to the leader is written as 0, whereas the gap to a car ahead stays blank
  // because there is none.
  EXPECT_EQ(fake_.At(2, 8), SheetValue::Value(0));
  EXPECT_FALSE(fake_.cells.contains({1, 2, 14}));
  EXPECT_EQ(fake_.At(2, 10), SheetValue::Value(1));
}

TEST_F(LiveExportTest, ByClassGapsCountOnlyCarsOfTheTeamClass) {
  AddCar("5", 1);
  AddCar("8", 1);
  AddCar("12", 1);
  Competitors[FindOrAddCompetitor("5", -1, false)].Class = QStringLiteral("GT");
  Competitors[FindOrAddCompetitor("8", -1, false)].Class = QStringLiteral("P");
  const int32_t team = FindOrAddCompetitor("12", -1, false);
  Competitors[team].Class = QStringLiteral("GT");
  // Third overall but second in class, so the position column shows which of the two was used.
  Competitors[team].LapTimes[1].Rank = 3;
  Competitors[team].LapTimes[1].ClassPosition = 2;
  SetLapChart(1, {{"5", 60000}, {"8", 60500}, {"12", 62000}});
  MakeTeamCar("12");
  settings_.byClass = true;
  RunSheetJob(fake_, RowJob(1));
  EXPECT_EQ(fake_.At(2, 9), SheetValue::Value(2));  // behind car 5, not car 8
  EXPECT_EQ(fake_.At(2, 8), SheetValue::Value(2));
  EXPECT_EQ(fake_.At(2, 7), SheetValue::Value(2));  // the class position
}

TEST_F(LiveExportTest, PitLapIsMarkedFromTheLapStatusOrAPitInCrossing) {
  AddCar("12", 2);
  TTrackData track;
  track.TimeLines.resize(1);
  track.TimeLines[0].Name = QStringLiteral("PI");
  TrackData = track;
  // The index of the "PI" line in TimeLines is also the index of its crossing within a lap, so
  // Crossings[0] is the pit entry.
  PitInLineIndex = 0;
  Competitors[0].LapTimes[2].Crossings.resize(1);
  Competitors[0].LapTimes[2].Crossings[0].ElapsedTime = 118000;
  // LapStatus stays "T" from AddCar, so the pit mark on lap 2 can only come from this crossing.
  Competitors[0].LapTimes[2].Crossings[0].CrossingStatus = QStringLiteral("P");
  MakeTeamCar("12");
  for (LiveColumn c : {LiveColumn::PitStatus, LiveColumn::PitInTime}) settings_[c].checked = true;
  RunSheetJob(fake_, RowJob(1));
  RunSheetJob(fake_, RowJob(2));
  // Lap 1 has neither a pit status nor a crossing, so its cell gets no entry even though the
  // column is ticked.
  EXPECT_FALSE(fake_.cells.contains({1, 2, 17}));
  EXPECT_EQ(fake_.At(3, 17), SheetValue::Value(1));
  EXPECT_EQ(fake_.fills.value({1, 3, 17}), 255u);
  EXPECT_EQ(fake_.At(3, 18), SheetValue::Literal("00:01:58.000"));
}

TEST_F(LiveExportTest, LapsWithoutTimeOrTeamCarWriteNothing) {
  AddCar("12", 2);
  Competitors[0].LapTimes[2].LapTime = 0;
  EXPECT_TRUE(RowJob(1).ops.isEmpty());  // no team car yet
  MakeTeamCar("12");
  EXPECT_TRUE(RowJob(2).ops.isEmpty());
  // Lap 3 lies beyond the two laps of the table and must give an empty job rather than read past
  // its end.
  EXPECT_TRUE(RowJob(3).ops.isEmpty());
  EXPECT_FALSE(RowJob(1).ops.isEmpty());
}

// Runs whole update cycles against the same fake workbook. A test completes laps, which raises
// updateNewLaps, and then calls LiveUpdateCheck. The cycle holds its own copy of the settings, so
// tests change cycle_.settings; changing settings_ after SetUp has no effect here.
class LiveCycleTest : public LiveExportTest {
 protected:
  void SetUp() override {
    LiveExportTest::SetUp();
    cycle_.backend = &fake_;
    cycle_.settings = settings_;
    cycle_.liveUpdate = true;
  }
  // A completed team lap: the car's table and the team copy grow, and the feed raises the request.
  void CompleteLaps(int32_t laps) {
    AddCar("12", laps);
    MakeTeamCar("12");
    cycle_.updateNewLaps = true;
  }
  int64_t nowMs_ = 0;
  // Each reading of the clock moves it on by 250 ms, so durations in captions are exact. nowMs_ is
  // declared first so that it is initialised before the cycle can read it.
  LiveExportCycle cycle_{[this] { return nowMs_ += 250; }};
};

// An interval that is not a number, such as "x", counts as 1, and "-2" works like 2. Between
// multiples LastLapUpdated stands still: with 3 it stays at 3 through laps 4 and 5 and moves to 6.
TEST_F(LiveCycleTest, TeamIntervalWritesRowsOnlyOnItsMultiples) {
  const struct {
    const char* interval;
    QList<int32_t> lastAfterLaps1To6;
  } cases[] = {{"3", {0, 0, 3, 3, 3, 6}}, {"x", {1, 2, 3, 4, 5, 6}}, {"-2", {0, 2, 2, 4, 4, 6}}};
  for (const auto& c : cases) {
    ResetModelGlobals();
    fake_.cells.clear();
    // Goes together with emptying the cells: the cycle has to forget its last lap and the title,
    // or the next interval would start at lap 6 without a title row.
    cycle_.ClearData();
    cycle_.settings.updateInterval = c.interval;
    QList<int32_t> last;
    for (int32_t lap = 1; lap <= 6; ++lap) {
      CompleteLaps(lap);
      cycle_.LiveUpdateCheck();
      last.append(cycle_.LastLapUpdated);
    }
    EXPECT_EQ(last, c.lastAfterLaps1To6) << c.interval;
    EXPECT_EQ(fake_.At(7, 1), SheetValue::Value(6)) << c.interval;
    EXPECT_EQ(fake_.At(1, 1), SheetValue::Literal("LAP")) << c.interval;
  }
}

TEST_F(LiveCycleTest, CaptionEndsWithTheLastLapWrittenAndSummaryCellsFollowTheirIntervals) {
  AddCar("3", 10);  // the leader
  Competitors[0].RollAvg = 59000;
  LiveRunningOrder.resize(2);
  // Index 0 of the running order is unused; index 1 is the leader and points to car 3's slot.
  LiveRunningOrder[1].Slot = 0;
  cycle_.settings.teamLaps = {true, QStringLiteral("B2"), QStringLiteral("Summary")};
  cycle_.settings.p1Laps = {true, QStringLiteral("C2"), QStringLiteral("Summary")};
  cycle_.settings.p1Average = {true, QStringLiteral("D2"), QStringLiteral("Summary")};
  // The leader's cells follow the leader's own lap count, not the team's: 10 is a multiple of 5
  // and is written, 11 is not and leaves the 10 standing.
  cycle_.settings.p1UpdateInterval = QStringLiteral("5");
  CompleteLaps(12);
  cycle_.LiveUpdateCheck();
  EXPECT_EQ(cycle_.caption, "Update took 0.750 @ 14:05:00 Lap 12");  // its first write saves the workbook
  EXPECT_EQ(cycle_.switchCaption, "Enabled for TeamCar #12 Lap 12");
  EXPECT_EQ(fake_.At(2, 2, 2), SheetValue::Value(12));
  EXPECT_EQ(fake_.At(2, 2, 3), SheetValue::Value(10));  // the leader's 10 laps: a multiple of 5
  EXPECT_EQ(fake_.At(2, 2, 4), SheetValue::Literal("00:00:59.000"));
  Competitors[0].Laps = 11;
  CompleteLaps(13);
  cycle_.LiveUpdateCheck();
  EXPECT_EQ(fake_.At(2, 2, 3), SheetValue::Value(10));
  EXPECT_EQ(fake_.At(2, 2, 2), SheetValue::Value(13));
  // Recalculation is switched to manual during the update and must be automatic again afterwards.
  EXPECT_FALSE(fake_.manual);
}

TEST_F(LiveCycleTest, NoTeamCarWritesSummaryButNoRows) {
  cycle_.settings.teamLaps = {true, QStringLiteral("B2"), QStringLiteral("Summary")};
  cycle_.updateNewLaps = true;
  cycle_.LiveUpdateCheck();
  EXPECT_EQ(cycle_.switchCaption, "Enabled (TeamCar not selected)");
  EXPECT_EQ(fake_.At(2, 2, 2), SheetValue::Value(0));
  // Without a team car not even the title row is written.
  EXPECT_FALSE(fake_.cells.contains({1, 1, 1}));
  EXPECT_EQ(cycle_.LastLapUpdated, 0);
}

TEST_F(LiveCycleTest, FailedWriteKeepsTheLapForTheNextCycleAndRecalculationIsAutomaticAgain) {
  CompleteLaps(2);
  cycle_.LiveUpdateCheck();
  ASSERT_EQ(cycle_.LastLapUpdated, 2);
  CompleteLaps(4);
  // Lap 3's columns in writing order: Lap, Driver, LapTime, TrackStatus (value and fill), TOD, then Top
  // Speed.
  fake_.failAt = 6;
  // failAt counts from 0, so six operations land and the seventh, Top Speed, fails. LastLapUpdated
  // moves on only after success, which is why lap 3 is written again in full by the next cycle.
  cycle_.LiveUpdateCheck();
  EXPECT_EQ(cycle_.caption, "Please make sure Excel is not in Interactive Mode.");
  EXPECT_EQ(cycle_.LastLapUpdated, 2);
  EXPECT_EQ(fake_.At(4, 6).kind, Kind::Text);      // TOD written
  EXPECT_FALSE(fake_.cells.contains({1, 4, 11}));  // Top Speed not
  EXPECT_FALSE(fake_.cells.contains({1, 5, 1}));   // nor lap 4, which comes after the failure
  EXPECT_FALSE(fake_.manual);
  CompleteLaps(5);
  cycle_.LiveUpdateCheck();
  EXPECT_EQ(cycle_.LastLapUpdated, 5);
  // Row 4 belongs to lap 3, whose missing Top Speed is now filled in.
  EXPECT_EQ(fake_.At(4, 11).kind, Kind::Number);
  EXPECT_EQ(fake_.At(5, 1), SheetValue::Value(4));
}

TEST_F(LiveCycleTest, RefusedCalculationTurnsTheWindowRedAndWritesNothing) {
  CompleteLaps(3);
  fake_.refuseCalculation = true;
  cycle_.LiveUpdateCheck();
  EXPECT_TRUE(cycle_.failed);
  // "0/3" is the last lap written against the laps the team car has completed.
  EXPECT_EQ(cycle_.caption, "Could not update spreadsheet @ 14:05:00 Last Lap Updated 0/3");
  EXPECT_TRUE(fake_.cells.isEmpty());
  fake_.refuseCalculation = false;
  // No new lap is completed here, so the request is raised by hand to make the cycle try again.
  cycle_.updateNewLaps = true;
  cycle_.LiveUpdateCheck();
  EXPECT_FALSE(cycle_.failed);
  EXPECT_EQ(cycle_.LastLapUpdated, 3);
}

TEST_F(LiveCycleTest, ClearDataWritesTitleAndLapOneAgain) {
  CompleteLaps(3);
  cycle_.LiveUpdateCheck();
  fake_.cells.clear();
  cycle_.ClearData();
  // The car starts over with a single lap. Had the cycle still held 3 as its last lap, lap 1 would
  // count as written already.
  CompleteLaps(1);
  cycle_.LiveUpdateCheck();
  EXPECT_EQ(fake_.At(1, 1), SheetValue::Literal("LAP"));
  EXPECT_EQ(fake_.At(2, 1), SheetValue::Value(1));
  EXPECT_EQ(cycle_.LastLapUpdated, 1);
}

TEST_F(LiveCycleTest, ListedCarsFillTheirColumnsOnEveryTick) {
  AddCar("7", 5);
  TLapTimeSettings row;
  row.Enabled = true;
  row.CarNumber = QStringLiteral("7");
  row.Sheet = QStringLiteral("Summary");
  // The cells belong to sections "S01", "S02" and "S03" by position. A section is found by its
  // name or its alias, here through the alias of the third one.
  row.SectionTimes = {QStringLiteral("K1"), QStringLiteral(""), QStringLiteral("M1")};
  TTrackData track;
  track.SectionList.resize(3);
  track.SectionList[2].Name = QStringLiteral("S3");
  track.SectionList[2].Alias = QStringLiteral("S03");
  TrackData = track;
  Competitors[0].LapTimes[5].Sections.resize(3);
  Competitors[0].LapTimes[5].Sections[2].SectionTime = 21250;
  cycle_.lapTimeRows = {row};
  // Listed cars do not depend on the team export: their columns are filled with the live update
  // switched off and without a team car.
  cycle_.liveUpdate = false;
  cycle_.LiveUpdateCheck();
  EXPECT_EQ(cycle_.lapTimeRows[0].LastLapUpdated, 5);
  EXPECT_EQ(fake_.At(2, 6, 1), SheetValue::Literal("7"));
  EXPECT_EQ(fake_.At(2, 6, 2), SheetValue::Value(5));
  EXPECT_EQ(fake_.At(2, 6, 13), SheetValue::Value(21.25));  // the section found as "S03"
  EXPECT_FALSE(fake_.cells.contains({2, 6, 11}));           // no section "S01"
  const qsizetype before = fake_.applied;
  cycle_.LiveUpdateCheck();  // lap 5 is written again: no lap beyond it
  EXPECT_EQ(fake_.applied, before);
  // Car number and lap go in first, as operations 0 and 1, so the third operation is the lap time.
  fake_.failAt = 2;  // the lap time cell of the next lap
  Competitors[0].Laps = 6;
  Competitors[0].LapTimes.append(Competitors[0].LapTimes.List()[5]);
  Competitors[0].LapTimes[6].Lap = 0;
  cycle_.LiveUpdateCheck();
  EXPECT_EQ(cycle_.caption, "LapTime - Please make sure Excel is not in Interactive Mode.");
  EXPECT_EQ(cycle_.lapTimeRows[0].LastLapUpdated, 5);
  EXPECT_EQ(Competitors[0].LapTimes.List()[6].Lap, 6);  // a lap without number gets its index
}

// The workbook is saved to its file by the first call that writes, then at most every half minute. One
// lost in the office comes back from its file: the next tick writes again, from the laps of the last
// save, the team's rows (whatever the team interval) and the listed car's, and says so.
TEST_F(LiveCycleTest, AWorkbookLostInTheOfficeGetsEveryLapSinceItsLastSaveAgain) {
  TLapTimeSettings row;
  row.Enabled = true;
  row.CarNumber = QStringLiteral("7");
  row.Sheet = QStringLiteral("Summary");
  cycle_.lapTimeRows = {row};
  const auto laps = [this](int32_t n) {
    // Car 7 is the listed car and car 12 the team car; both get the same number of laps so that
    // both exports can be checked for the rewrite.
    AddCar("7", n);
    CompleteLaps(n);
  };
  laps(2);
  cycle_.LiveUpdateCheck();
  EXPECT_EQ(fake_.stores, 1) << "the first write";
  laps(4);
  // Laps 3 and 4 reach the workbook but not its file, so they exist only in what is about to be
  // lost.
  cycle_.LiveUpdateCheck();
  EXPECT_EQ(fake_.stores, 1) << "a few seconds later";
  ASSERT_EQ(cycle_.LastLapUpdated, 4);

  FakeSpreadsheet reopened;
  // The reopened workbook starts from the saved cells, which end at lap 2.
  reopened.cells = fake_.storedCells;
  cycle_.loadWorkbook = [&] { cycle_.backend = &reopened; };
  fake_.lost = true;
  // Laps 3 and 4 are not multiples of 5, yet they have to be written again.
  cycle_.settings.updateInterval = QStringLiteral("5");
  laps(5);
  cycle_.LiveUpdateCheck();
  EXPECT_EQ(cycle_.backend, &reopened);
  EXPECT_EQ(cycle_.LastLapUpdated, 5);
  EXPECT_EQ(cycle_.lapTimeRows[0].LastLapUpdated, 5);
  EXPECT_TRUE(
      cycle_.caption.startsWith("The live workbook was lost in the office. Its file holds what was "
                                "written up to its last save (team lap 2)"))
      << cycle_.caption.toStdString();
  EXPECT_EQ(reopened.At(1, 6, 1), SheetValue::Value(5));
  EXPECT_EQ(reopened.At(2, 6, 2), SheetValue::Value(5));
  // Whatever the lost workbook held, up to lap 4 on both sheets, must be in the reopened one. The
  // comparison runs one way only, since the reopened one also has lap 5.
  for (auto at = fake_.cells.begin(); at != fake_.cells.end(); ++at)
    EXPECT_EQ(reopened.cells.value(at.key()), *at)
        << "sheet " << at.key().sheet << " row " << at.key().row << " column " << at.key().column;
  // Reopening does not start with a save; the half minute still counts from the save of the lost
  // workbook.
  EXPECT_EQ(reopened.stores, 0);
  nowMs_ += LiveExportCycle::kStoreEveryMs;
  cycle_.LiveUpdateCheck();
  EXPECT_EQ(reopened.stores, 1) << "half a minute after the last save";
}

TEST_F(LiveCycleTest, LapTimeCellsAtOddAddressesAndTenthMillisecondTiming) {
  AddCar("7", 3);
  LiveSessionInfo.TimeFactor = 10;
  LiveSessionInfo.TimeDigits = 4;
  // With a TimeFactor of 10 the unit is a tenth of a millisecond, so 651234 is 65.1234 s.
  Competitors[0].LapTimes[3].LapTime = 651234;
  TLapTimeSettings row;
  row.CarNumber = QStringLiteral("7");
  row.Sheet = QStringLiteral("Laps");
  row.CarNrCell = QStringLiteral("AA10");
  // An address without a row number counts as row 0, so lap 3 lands in row 3. The lap time keeps
  // its default cell in row 1 and lands in row 4, and AA10 leads to row 13 in column 27.
  row.LapCell = QStringLiteral("C");
  SheetJob job;
  SheetWriter writer(job);
  const LapTimeLayout layout = LayOutLapTimes(row, fake_.names);
  ASSERT_EQ(layout.sheet, 1);
  AppendLapTimes(writer, row, layout, Competitors[0].LapTimes.List()[3], false);
  RunSheetJob(fake_, job);
  EXPECT_EQ(fake_.At(13, 27), SheetValue::Literal("7"));
  EXPECT_EQ(fake_.At(3, 3), SheetValue::Value(3));
  EXPECT_EQ(fake_.At(4, 3), SheetValue::Decimal(65.1234, 4));
  row.Sheet = QStringLiteral("Select");
  // Sheets are numbered from 1, which leaves 0 to mean that there is no sheet to write to.
  EXPECT_EQ(LayOutLapTimes(row, fake_.names).sheet, 0);
}

}  // namespace
}  // namespace tarvik
