// The report exports as data and written into an in-memory workbook: layouts from the start cell,
// ranks to rows, delta formulas, placeholders, colours, clearing, the stints and Export All.
#include "exchange/spreadsheet/report_export.h"

#include <gtest/gtest.h>

#include "exchange/spreadsheet/stint_report.h"
#include "fake_spreadsheet.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

using Status = ReportOutcome::Status;

// Writes each kind of report into an in-memory workbook and compares the resulting cells, fills
// and fonts. Tests build cars and track sections in the model globals, Export runs one report onto
// worksheet 2, and At or Text reads the outcome by row and column, both counted from 1. Contents
// of the fake stay from one export to the next within a test, so some tests clear the cells in
// between while others rely on what was left. SetUp and TearDown reset the globals, which would
// otherwise carry cars into the next test.
class ReportExportTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    SetDecimalSeparator(u'.');
    // With factor 1 a stored time counts thousandths of a second, so 61000 is written as 61.
    LiveSessionInfo.TimeFactor = 1;
    ReportDigits = 4;
    TitleColor = 0xC0C0C0;
    // The position in this list gives the worksheet number, which is why reads use 2 for Report.
    fake_.names = {QStringLiteral("Laps"), QStringLiteral("Report")};
  }
  void TearDown() override {
    ResetDecimalSeparator();
    ResetModelGlobals();
  }

  // The returned reference points into Competitors; adding another car may move the list's
  // storage, so use it before the next call.
  TCompetitorInfo& AddCar(const QString& number, int32_t fastRank, int64_t fastTime) {
    TCompetitorInfo& car = Competitors[FindOrAddCompetitor(number, -1, true)];
    car.LastName = "Driver " + number;
    car.FastLapData.Rank = fastRank;
    car.FastLapData.LapTime = fastTime;
    car.FastLapData.Lap = 4;
    car.OptimalLap.Rank = fastRank;
    // The optimal lap is half a second faster than the fast lap, which gives the 0.5 expected in
    // the "± FL" column.
    car.OptimalLap.LapTime = fastTime - 500;
    return car;
  }
  void AddSections(const QList<std::pair<QString, QString>>& sections) {
    TTrackData track;
    for (const auto& [name, type] : sections) {
      TSectionData section;
      section.Name = name;
      section.SectionType = type;
      track.SectionList.append(section);
    }
    TrackData = track;
  }
  ReportOutcome Export(ReportKind kind, const QString& cell) {
    // The place says "report" while the worksheet is named "Report": the lookup ignores case, and
    // each test using this helper depends on that.
    return ExportReport(&fake_, kind, {QStringLiteral("report"), cell}, options_);
  }
  QString Text(int32_t row, int32_t column) const { return fake_.At(2, row, column).text; }

  FakeSpreadsheet fake_;
  ReportOptions options_;
};

TEST_F(ReportExportTest, StartCellSplitsIntoCapitalLettersAndRow) {
  // AA is 26 + 1 = 27. A zero marks a part that could not be read: "B" has no row, and "c5" yields
  // neither part because small letters are not accepted as a column.
  const struct {
    const char* cell;
    int32_t column, row;
  } cases[] = {{"C5", 3, 5}, {"AA10", 27, 10}, {"c5", 0, 0}, {"B", 2, 0}};
  for (const auto& c : cases) {
    const ReportStart start = ReportStart::Of(c.cell);
    EXPECT_EQ(start.column, c.column) << c.cell;
    EXPECT_EQ(start.row, c.row) << c.cell;
  }
  // AY is column 26 + 25 = 51; two further is 53, which is 2 * 26 + 1 and so BA.
  EXPECT_EQ(ReportStart::Of("AY1").Letters(2), "BA");
}

TEST_F(ReportExportTest, TheoreticalRankingLayoutAndOptionalColumns) {
  // The cars are added out of order, so the rows below can match only if they follow the ranking.
  AddCar("3", 3, 62000);
  AddCar("1", 1, 60000);
  AddCar("2", 2, 61000);
  ASSERT_EQ(Export(ReportKind::Theoretical, "A1").status, Status::Written);
  const QStringList titles{"P", "Car", "Driver", "Time", "Delta", "\u00B1 FL"};
  for (int k = 0; k < titles.size(); ++k) EXPECT_EQ(Text(1, k + 1), titles[k]);
  EXPECT_EQ(fake_.At(2, 2, 2), SheetValue::Literal("1"));
  // The row of the leader is anchored with $, so each delta is taken against row 2; the leader's
  // own comes to zero.
  EXPECT_EQ(fake_.At(2, 2, 5), SheetValue::Calculated("=D2-D$2"));
  EXPECT_EQ(fake_.At(2, 4, 5), SheetValue::Calculated("=D4-D$2"));
  EXPECT_EQ(fake_.At(2, 4, 6), SheetValue::Value(0.5));
  EXPECT_EQ(fake_.fills.value({2, 1, 6}), 0xC0C0C0u);
  EXPECT_EQ(fake_.rowFonts.value({2, 1}), std::make_pair(kBlack, true));

  // Optional columns close up: Engine takes column 7 by itself and moves to 8 when Speed is
  // switched on as well.
  const struct {
    bool speed, engine;
    const char* g;
    const char* h;
  } cases[] = {{false, true, "Engine", ""}, {true, true, "Speed", "Engine"}};
  for (const auto& c : cases) {
    fake_.cells.clear();
    options_.speed = c.speed;
    options_.engine = c.engine;
    Export(ReportKind::Theoretical, "A1");
    EXPECT_EQ(Text(1, 7), c.g);
    EXPECT_EQ(Text(1, 8), c.h);
  }
}

TEST_F(ReportExportTest, FastLapRankingFromAnotherStartCell) {
  AddCar("7", 2, 61000);
  AddCar("5", 1, 60000);
  LiveSessionInfo.Metric = true;
  // Slot 0 is car 7, the first one added, although it ranks second and lands on row 5. Its 100 mph
  // becomes 160.9344 km/h because Metric is set.
  Competitors[0].BestSpeed = 100;
  options_.speed = true;
  Export(ReportKind::FastLap, "B3");
  EXPECT_EQ(Text(3, 5), "FLap");
  EXPECT_EQ(Text(3, 6), "Time");
  EXPECT_EQ(Text(3, 7), "Delta");
  // Starting at B3 puts the titles on row 3 and the leader on row 4, so both the columns and the
  // anchored row of the formula shift with the start cell.
  EXPECT_EQ(fake_.At(2, 5, 7), SheetValue::Calculated("=F5-F$4"));
  EXPECT_EQ(fake_.At(2, 5, 6), SheetValue::Value(61));
  EXPECT_EQ(fake_.At(2, 5, 8), SheetValue::Value(160.9344));
}

// The cars are ranked afresh before a ranking is written: a stale rank (a fast lap copied with the rank
// its own lap held) never gives two cars the same place, and a car without a time comes last, empty.
TEST_F(ReportExportTest, RankedAfreshEveryCarHasItsOwnPlaceAndPlaceholdersStayEmpty) {
  AddCar("1", 1, 60000);
  AddCar("2", 1, 61000);    // a stale rank equal to car 1's
  AddCar("3", 0, 61500);    // not ranked yet
  AddCar("4", 3, 3600000);  // no fast lap: the one-hour placeholder
  Competitors[1].LastName = QStringLiteral("=1+1");
  for (ReportKind kind : {ReportKind::FastLap, ReportKind::BestLapSectors}) {
    fake_.cells.clear();
    Export(kind, "A1");
    // Places run 1 to 4 on rows 2 to 5, although the cars came in with ranks 1, 1, 0 and 3.
    for (int32_t row = 2; row <= 5; ++row) EXPECT_EQ(fake_.At(2, row, 1), SheetValue::Value(row - 1)) << row;
    EXPECT_EQ(fake_.At(2, 3, 2), SheetValue::Literal("2"));
    EXPECT_EQ(fake_.At(2, 3, 3), SheetValue::Literal("=1+1"));
    EXPECT_EQ(fake_.At(2, 4, 2), SheetValue::Literal("3"));
    EXPECT_EQ(fake_.At(2, 5, 2), SheetValue::Literal("4"));
  }
  // The cells are those of the loop's second pass, BestLapSectors, where column 4 is the time; in
  // the FastLap layout the lap number stands there.
  EXPECT_EQ(fake_.At(2, 5, 4), SheetValue::Blank());  // the placeholder's time
  fake_.cells.clear();
  // AddCar gave the optimal laps the same stale ranks, so this report needs a ranking of its own:
  // car 3 came in with 0 and must still be third, on row 4.
  Export(ReportKind::Theoretical, "A1");
  EXPECT_EQ(fake_.At(2, 4, 2), SheetValue::Literal("3")) << "ranked on its first export";
}

// "Clear Cells" clears every column of the report over its own rows, one per car, and leaves what lies
// below them: the rows of a longer earlier export as well as what the user keeps there.
TEST_F(ReportExportTest, ClearCellsClearsTheReportsOwnRowsAndKeepsWhatLiesBelow) {
  for (int n = 1; n <= 5; ++n) AddCar(QString::number(n), n, 60000 + n);
  options_.speed = options_.engine = true;
  Export(ReportKind::Theoretical, "A1");
  // With two cars left the next report covers rows 1 to 3, while rows 4 to 6 still hold cars 3 to
  // 5 of the first export.
  Competitors.resize(2);
  // A fill in the last column of the report's last row, so that clearing too few columns or rows
  // would leave it standing.
  fake_.fills[{2, 3, 8}] = 0x0000FF;
  options_.clearCells = true;
  Export(ReportKind::Theoretical, "A1");
  EXPECT_TRUE(fake_.cells.contains({2, 3, 8}));
  EXPECT_FALSE(fake_.fills.contains({2, 3, 8})) << "a row of the report is cleared";
  EXPECT_EQ(fake_.At(2, 5, 2), SheetValue::Literal("4")) << "the row below the report stays";
  EXPECT_TRUE(fake_.cells.contains({2, 6, 8}));
}

TEST_F(ReportExportTest, TeamAndCarColoursFillTheRows) {
  AddCar("12", 1, 60000);
  AddCar("7", 2, 61000);
  AddCar("1", 3, 62000);
  AddCar("2", 4, 63000).CarColor = 0x123456;
  // The first car listed gets TeamCarColor and the next one HighlightColor. Cars 1 and 2 are there
  // because both digits occur inside "12": matching by substring would colour their rows too.
  TeamCars = QStringLiteral("12,7");
  TeamCarColor = 0x00A5FF;
  HighlightColor = 0x00FFFF;
  Export(ReportKind::Tow, "A1");  // ranks of 0: nothing but the header
  EXPECT_FALSE(fake_.cells.contains({2, 2, 1}));
  Export(ReportKind::FastLap, "A1");
  // Column 6 is the last of this layout, so the fill reaches across the whole row.
  EXPECT_EQ(fake_.fills.value({2, 2, 6}), 0x00A5FFu);
  EXPECT_EQ(fake_.fills.value({2, 3, 1}), 0x00FFFFu);
  EXPECT_FALSE(fake_.fills.contains({2, 4, 1}));
  EXPECT_FALSE(fake_.fills.contains({2, 5, 1}));
  options_.carColors = true;
  // A car's own colour counts only with this option on; the export before it left row 5 without a
  // fill.
  Export(ReportKind::FastLap, "A1");
  EXPECT_EQ(fake_.fills.value({2, 5, 1}), 0x123456u);
}

TEST_F(ReportExportTest, SectionFilterAndSpeedSections) {
  // Each type is tried with one option at a time. "SP" belongs to the pit option alone in spite of
  // its S, "SI" passes as both physical and intermediate, and "T" passes none of the three.
  const struct {
    const char* type;
    bool physical, pit, intermediates;
  } filters[] = {{"SP", false, true, false}, {"SI", true, false, true}, {"T", false, false, false}};
  for (const auto& c : filters) {
    TSectionData section;
    section.SectionType = c.type;
    ReportOptions only;
    only.physical = true;
    EXPECT_EQ(SectionReported(section, only), c.physical) << c.type;
    // Starting again from default options keeps the flag tested before from letting the section
    // through.
    only = {};
    only.pit = true;
    EXPECT_EQ(SectionReported(section, only), c.pit) << c.type;
    only = {};
    only.intermediates = true;
    EXPECT_EQ(SectionReported(section, only), c.intermediates) << c.type;
  }
  // The first three rows differ only in name, so there the name decides. The last one has no
  // length, and a speed cannot be worked out from a time without one.
  const struct {
    const char* name;
    const char* type;
    double length;
    bool speed;
  } speeds[] = {{"SFT", "S", 1, true},
                {"T2S", "S", 1, true},
                {"ST2", "S", 1, false},
                {"S1", "T", 1, true},
                {"T1", "T", 0, false}};
  for (const auto& c : speeds) {
    TSectionData section;
    section.Name = c.name;
    section.SectionType = c.type;
    section.Length = c.length;
    EXPECT_EQ(SpeedSection(section), c.speed) << c.name;
  }
}

TEST_F(ReportExportTest, BestSectorsBlocksStandSideBySideWithSeparators) {
  // P1 is a pit section and the pit option stays off, so it takes up no block. It still holds
  // index 1, which is why T1's time goes into element 2 of each car's sections.
  AddSections({{"S1", "S"}, {"P1", "SP"}, {"T1", "ST"}});
  TrackData.SectionList[2].Length = 0.25;
  // Lap rank and lap time are left at 0, so the order within a block has to come from the section
  // times. Car 8 leads S1, while car 5 leads T1.
  for (auto [number, s1, t1] :
       {std::tuple{"5", 25000, 9000}, std::tuple{"8", 24000, 10000}, std::tuple{"9", 0, 0}}) {
    TCompetitorInfo& car = AddCar(number, 0, 0);
    car.OptimalLap.Sections.resize(3);
    car.OptimalLap.Sections[0].SectionTime = s1;
    car.OptimalLap.Sections[0].SectionIndex = 3;
    car.OptimalLap.Sections[2].SectionTime = t1;
  }
  options_.physical = options_.track = true;
  Export(ReportKind::BestSectors, "B3");
  EXPECT_EQ(Text(3, 6), "S1");
  EXPECT_EQ(Text(3, 7), "Diff");
  // A block is six columns wide with one separator after it, so the next section's time stands
  // seven columns further on: 6 + 7 = 13.
  EXPECT_EQ(Text(3, 13), "T1");
  EXPECT_EQ(fake_.fills.value({2, 3, 8}), kBlack);         // H: the first separator
  EXPECT_EQ(fake_.fills.value({2, 6, 15}), kBlack);        // O: the second, down to start row + cars
  EXPECT_EQ(fake_.At(2, 4, 3), SheetValue::Literal("8"));  // the faster car on the first row
  EXPECT_EQ(fake_.At(2, 5, 7), SheetValue::Calculated("=F5-F$4"));
  EXPECT_EQ(fake_.At(2, 6, 3), SheetValue::Literal("9"));  // no time: last, with empty cells
  EXPECT_EQ(fake_.At(2, 6, 6), SheetValue::Blank());
  EXPECT_EQ(fake_.At(2, 4, 13), SheetValue::Decimal(100, 3));  // T1 a speed trap: 0.25 mi in 9 s
  options_.includeTOD = true;
  Export(ReportKind::BestSectors, "B3");
  // The extra column widens the first block by one and pushes T1 from column 13 to 14.
  EXPECT_EQ(Text(3, 8), "TIME OUT");
  EXPECT_EQ(Text(3, 14), "T1");
}

TEST_F(ReportExportTest, BestLapSectorsMarksTheFastestGreen) {
  AddSections({{"S1", "S"}, {"S2", "S"}});
  // The lap ranks put car 5 on row 2, car 7 on row 3 and car 6 on row 4, while the section ranks
  // make car 6 the fastest in S1. The two kinds of green therefore fall on different rows.
  for (auto [number, rank, s1, r1] :
       {std::tuple{"5", 1, 30000, 2}, std::tuple{"6", 3, 29000, 1}, std::tuple{"7", 2, 31000, 3}}) {
    TCompetitorInfo& car = AddCar(number, rank, 60000 + rank);
    car.FastLapData.Sections.resize(2);
    car.FastLapData.Sections[0].SectionTime = s1;
    car.FastLapData.Sections[0].Rank = r1;
    car.FastLapData.Sections[1].SectionTime = 30000;
    car.FastLapData.TireType = QStringLiteral("P");
  }
  options_.physical = true;
  Export(ReportKind::BestLapSectors, "A1");
  // Each section takes three columns, time, difference and rank: S1 fills 7 to 9 and S2 10 to 12,
  // which puts the tire in 13.
  EXPECT_EQ(Text(1, 9), "RS1");
  EXPECT_EQ(Text(1, 13), "Tire");
  EXPECT_EQ(fake_.At(2, 4, 5), SheetValue::Calculated("=D4-D$2"));
  // The difference is taken against the first row and not against the best sector, so it can be
  // negative: car 6 has 29 - 30 = -1.
  EXPECT_EQ(fake_.At(2, 4, 8), SheetValue::Calculated("=G4-G$2"));
  EXPECT_EQ(fake_.fills.value({2, 2, 4}), 0x00FF00u);  // fastest lap's time cells
  EXPECT_FALSE(fake_.fills.contains({2, 2, 7}));
  EXPECT_EQ(fake_.fills.value({2, 4, 7}), 0x00FF00u);  // car 6 fastest in S1
  EXPECT_EQ(fake_.At(2, 4, 13), SheetValue::Literal("P"));
}

TEST_F(ReportExportTest, StintsAreCutAtPitStopsAndTheFinalStintKeepsItsLastLap) {
  TCompetitorInfo& car = Competitors[FindOrAddCompetitor("9", -1, true)];
  car.Laps = 30;
  // Element 0 stays unused so that a lap's number is its index. Times and tires differ on each
  // lap, which lets a cell tell exactly which lap it came from.
  TLapTimesArray laps(31);
  for (int n = 1; n <= 30; ++n) {
    laps[n].LapTime = 60000 + n;
    laps[n].Driver = n < 12 ? QStringLiteral("Ann") : QStringLiteral("Bo");
    laps[n].TireType = QStringLiteral("T%1").arg(n);
  }
  car.LapTimes = laps;
  // SectionIndex holds the lap a new stint opens with, so a stop on 12 ends the stint before it at
  // lap 11. The stop on lap 1 adds no empty row ahead of the first stint.
  for (int32_t lap : {1, 12, 25})
    car.PitStopTimes.append(TSectionTimes{}), car.PitStopTimes.last().SectionIndex = lap;
  LiveRunningOrder.resize(3);
  // Position 1 leads to slot 0, the car just added. Position 2 has slot -1, which stands for no
  // car and must not add a row.
  LiveRunningOrder[1].Slot = 0;
  LiveRunningOrder[2].Slot = -1;
  Export(ReportKind::Stint, "A1");
  // The tire is the one on the stint's last lap: T11, T24 and T30, not T1, T12 and T25.
  const struct {
    int32_t row, firstLap, lastLap;
    const char* driver;
    const char* tire;
  } rows[] = {{2, 1, 11, "Ann", "T11"}, {3, 12, 24, "Bo", "T24"}, {4, 25, 30, "Bo", "T30"}};
  for (const auto& r : rows) {
    EXPECT_EQ(fake_.At(2, r.row, 2), SheetValue::Literal("9"));
    EXPECT_EQ(fake_.At(2, r.row, 3), SheetValue::Literal(r.driver));
    EXPECT_EQ(fake_.At(2, r.row, 4), SheetValue::Literal(r.tire));
    EXPECT_EQ(fake_.At(2, r.row, 5), SheetValue::Value(r.firstLap));
    // Lap cells start in column 6, so the stint from 12 to 24 ends in column 6 + 12 = 18 with
    // 60.024; the column after it has to be empty.
    EXPECT_EQ(fake_.At(2, r.row, 6 + r.lastLap - r.firstLap),
              SheetValue::Value((60000 + r.lastLap) / 1000.0));
    EXPECT_FALSE(fake_.cells.contains({2, r.row, 7 + r.lastLap - r.firstLap}));
  }
  EXPECT_FALSE(fake_.cells.contains({2, 5, 2}));
  EXPECT_EQ(fake_.At(2, 1, 7), SheetValue::Literal("+1"));
  // The titles reach as far as the longest stint: 13 laps make a first lap and "+1" to "+12",
  // ending in column 18.
  EXPECT_EQ(fake_.At(2, 1, 18), SheetValue::Literal("+12"));
  EXPECT_FALSE(fake_.cells.contains({2, 1, 19}));
  EXPECT_EQ(fake_.fills.value({2, 1, 18}), 0xC0C0C0u);
}

TEST_F(ReportExportTest, StintsOfOddPitRecords) {
  TCompetitorInfo car;
  car.Laps = 5;
  for (int32_t lap : {3, 3})
    car.PitStopTimes.append(TSectionTimes{}), car.PitStopTimes.last().SectionIndex = lap;
  const QList<StintLaps> stints = CarStints(car);
  // Two stops make three stints. The end is one past the last lap, so they cover laps 1 to 2,
  // none, and 3 to 5.
  ASSERT_EQ(stints.size(), 3);
  EXPECT_EQ(stints[1].first, 3);
  EXPECT_EQ(stints[1].end, 3);  // the repeated stop: a row without lap cells
  EXPECT_EQ(stints[2].end, 6);
  car.Laps = 0;
  car.PitStopTimes.clear();
  // A car without laps or stops still yields one stint, ending at 0 + 1 = 1, so its element 0 can
  // be read.
  EXPECT_EQ(CarStints(car)[0].end, 1);
}

TEST_F(ReportExportTest, MissingSheetOrFailedWriteIsNotReportedComplete) {
  AddCar("1", 1, 60000);
  ReportOutcome outcome =
      ExportReport(&fake_, ReportKind::FastLap, {QStringLiteral("Select"), "A1"}, options_);
  EXPECT_EQ(outcome.status, Status::NoSheet);
  EXPECT_FALSE(outcome.caption.contains("Complete"));
  EXPECT_TRUE(fake_.cells.isEmpty());
  outcome = Export(ReportKind::FastLap, "c5");  // no column letters: the first write fails
  EXPECT_EQ(outcome.status, Status::Failed);
  EXPECT_EQ(outcome.message, "Please make sure Excel is not in Interactive Mode.");
  // The failed attempt leaves nothing behind that blocks the next one: the same workbook takes the
  // report once the start cell is valid.
  EXPECT_EQ(Export(ReportKind::FastLap, "A1").caption, "Excel Interface - Fast Lap Report Complete.");
}

TEST_F(ReportExportTest, ExportAllRunsItsFourReportsInOrderAndListsFailures) {
  AddSections({{"S1", "S"}});
  AddCar("1", 1, 60000);
  fake_.names = {"Fast", "Theo", "BestLap", "Best"};
  options_.physical = true;
  const QMap<ReportKind, ReportPlace> places{{ReportKind::FastLap, {"Fast", "A1"}},
                                             {ReportKind::Theoretical, {"Theo", "A1"}},
                                             {ReportKind::BestLapSectors, {"BestLap", "A1"}},
                                             {ReportKind::BestSectors, {"Best", "A1"}}};
  ReportOutcome outcome = ExportAllReports(&fake_, places, options_);
  // The fake notes the worksheet of each job, so this list shows the order of the reports: fast
  // lap, theoretical, best lap sectors, best sectors.
  EXPECT_EQ(fake_.jobSheets, (QList<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(outcome.message, "Export Complete. Continue.");
  // AddCar sets no section data, so the 1 in the RS1 column must come from a ranking made during
  // the export.
  EXPECT_EQ(fake_.At(3, 2, 9), SheetValue::Value(1));  // ranked first: the section's rank is there
  // Removing "Theo" also moves the two worksheets after it down by one number. One missing
  // worksheet is enough for the status Failed, but the message lists that report alone.
  fake_.names.removeAt(1);
  outcome = ExportAllReports(&fake_, places, options_);
  EXPECT_EQ(outcome.status, Status::Failed);
  EXPECT_EQ(
      outcome.message.toStdString(),
      "Export finished. Theoretical Lap Report not exported: no worksheet \"Theo\" in the workbook (its "
      "worksheets: Fast, BestLap, Best).");
}

}  // namespace
}  // namespace tarvik
