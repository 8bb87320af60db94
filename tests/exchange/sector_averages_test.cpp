// The sector averages report from a session database's section log: how many times count, the ranks
// and blocks per section, drivers apart, and names that reach the query only as bound values.
#include <gtest/gtest.h>

#include "exchange/spreadsheet/report_export.h"
#include "exchange/spreadsheet/sector_averages_report.h"
#include "fake_spreadsheet.h"
#include "report_import_fixture.h"

namespace tarvik {
namespace {

class SectorAveragesTest : public ReportImportTest {
 protected:
  // The base SetUp has to run before the database is opened. The single sheet named here is sheet
  // 1 in the fills keys, which run sheet, row, column.
  void SetUp() override {
    ReportImportTest::SetUp();
    OpenDatabase();
    ReportDigits = 4;
    options_.physical = options_.track = true;
    fake_.names = {"Averages"};
  }
  void AddSection(const QString& name, const QString& type, double length = 0) {
    TSectionData section;
    section.Name = name;
    section.SectionType = type;
    section.Length = length;
    TrackData.SectionList.append(section);
  }
  // Each call adds one SessionLog row at lap 1, however many times are given, and numbers its
  // section times from lap 1 again. A second call for the same car therefore repeats lap numbers.
  void AddTimes(const QString& number, const QString& driver, const QString& section, const QList<int>& times,
                const QString& flag = "G") {
    SessionDatabase.Execute(
        "INSERT INTO SessionLog (SessionCode, Number, Driver, Laps) VALUES ('R', ?1, ?2, 1)",
        {number, driver});
    int lap = 1;
    for (int time : times)
      SessionDatabase.Execute(
          "INSERT INTO SectionLog (SessionCode, Number, Driver, Section, SectionTime, Lap, TrackStatus) "
          "VALUES ('R', ?1, ?2, ?3, ?4, ?5, ?6)",
          {number, driver, section, time, lap++, flag});
  }
  ReportOutcome Export() {
    return ExportReport(&fake_, ReportKind::SectorAverages, {"Averages", "A1"}, options_);
  }

  FakeSpreadsheet fake_;
  ReportOptions options_;
};

// A percentage is taken of the times available and rounded half to even: 25% of 10 is 2.5 and
// gives 2, 35% is 3.5 and gives 4. Unreadable text counts one time, while "0" stays 0.
TEST_F(SectorAveragesTest, HowManyTimesCount) {
  const struct {
    const char* text;
    qsizetype times;
    int32_t laps;
  } cases[] = {{"3", 4, 3}, {"25%", 10, 2}, {"35%", 10, 4}, {"abc", 5, 1}, {"0", 5, 0}, {" 50 % ", 14, 7}};
  for (const auto& c : cases) EXPECT_EQ(AveragedTimesCount(c.text, c.times), c.laps) << c.text;
}

TEST_F(SectorAveragesTest, BlocksRankTheCarsByTheirFastestGreenTimes) {
  AddSection("S1", "S");
  AddSection("T1", "T", 0.1);
  AddTimes("5", "Ann", "S1", {45000, 40000, 41000, 40500});
  // Were this time counted, car 5 would average (30 + 40 + 40.5) / 3, about 36.8 s, and rank ahead
  // of car 8.
  AddTimes("5", "Ann", "S1", {30000}, "Y");  // not green: left out
  AddTimes("8", "=1+1", "S1", {39000});
  AddTimes("9", "Cy", "T1", {4000});
  AddTimes("7\" OR \"1\"=\"1", "Eve", "X", {1000});  // a number only ever bound, never pasted
  options_.lapsToAverage = "3";
  TeamCars = "5";
  TeamCarColor = 0x00A5FF;
  ASSERT_EQ(Export().status, ReportOutcome::Status::Written);
  EXPECT_EQ(fake_.At(1, 4), SheetValue::Literal("3L S1"));
  EXPECT_EQ(fake_.At(2, 2), SheetValue::Literal("8"));
  EXPECT_EQ(fake_.At(2, 3), SheetValue::Literal("=1+1"));
  // Car 8 has one green time where three are asked for, so its average is that time alone.
  EXPECT_EQ(fake_.At(2, 4), SheetValue::Value(39));
  EXPECT_EQ(fake_.At(3, 2), SheetValue::Literal("5"));
  // The three fastest of car 5's four times count: (40 + 40.5 + 41) / 3 = 40.5, with the 45 s lap
  // left out.
  EXPECT_EQ(fake_.At(3, 4), SheetValue::Value(40.5));
  // The gap is a live formula against the block's leader in row 2, here 40.5 - 39 = 1.5 s.
  EXPECT_EQ(fake_.At(3, 5), SheetValue::Calculated("=D3-D$2"));
  EXPECT_EQ(fake_.fills.value({1, 3, 1}), 0x00A5FFu);
  // This car's only time is in X, which is not in the section list, yet it still gets a row in the
  // S1 block.
  EXPECT_EQ(fake_.At(4, 2), SheetValue::Literal("7\" OR \"1\"=\"1"));
  EXPECT_EQ(fake_.At(4, 4), SheetValue::Blank());   // no time: empty, after the cars with one
  EXPECT_EQ(fake_.fills.value({1, 1, 6}), kBlack);  // F: the separator
  // The second block repeats the first one six columns to the right, so column 4 becomes 10 and
  // the car numbers move from 2 to 8.
  EXPECT_EQ(fake_.At(1, 10), SheetValue::Literal("3L T1"));
  EXPECT_EQ(fake_.At(2, 8), SheetValue::Literal("9"));
  // A T section with a length shows speed instead of time: 0.1 * 3600 / 4 = 90.
  EXPECT_EQ(fake_.At(2, 10), SheetValue::Decimal(90, 3));  // 0.1 mi in 4 s
}

// Both drivers share car 5, so separate rows can only come from byDriver.
TEST_F(SectorAveragesTest, ByDriverGivesEachDriverARowAndOptionsMoveTheColumns) {
  AddSection("S1", "S");
  AddTimes("5", "Ann", "S1", {40000});
  AddTimes("5", "Bo", "S1", {42000});
  options_.byDriver = true;
  // Engine takes column 4 and pushes the average to 5. With the time of day column as well, the
  // separator moves from column 6 to 8.
  options_.engine = options_.includeTOD = true;
  Export();
  EXPECT_EQ(fake_.At(1, 4), SheetValue::Literal("Engine"));
  EXPECT_EQ(fake_.At(2, 3), SheetValue::Literal("Ann"));
  EXPECT_EQ(fake_.At(3, 3), SheetValue::Literal("Bo"));
  EXPECT_EQ(fake_.At(3, 5), SheetValue::Value(42));
  EXPECT_EQ(fake_.fills.value({1, 1, 8}), kBlack);  // after the empty column of "Include TOD"
}

}  // namespace
}  // namespace tarvik
