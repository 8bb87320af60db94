// The spreadsheet jobs written into a real headless office that the test starts (its own profile and
// pipe), stored as .xlsx, opened again and read back; and what a lost office leaves.
#include <gtest/gtest.h>

#include "exchange/spreadsheet/live_export_cycle.h"
#include "exchange/spreadsheet/report_export.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/team_car_copy.h"
#include "platform/number_conversion.h"
#include "platform/office/office_link.h"
#include "test_office.h"

namespace tarvik {
namespace {

// Drives a real office process through the workbook interface and checks what it holds by reading
// cells, fills and worksheet names back. One TestOffice serves the whole suite, and each test
// creates its own workbook through the shared link. The model globals are reset around each test,
// because AddTeamCar fills them and the live cycle and the report take their rows from there.
// Where storing matters, Reloaded swaps the open workbook for one read from the stored file. The
// last test ends the office itself and links again on the same link.
class OfficeWorkbookTest : public testing::Test {
 protected:
  // The office is held in a static member because gtest builds a new fixture object for each test;
  // an ordinary member would not outlast the first one.
  static void SetUpTestSuite() { office_ = new test::TestOffice(QStringLiteral("test")); }
  static void TearDownTestSuite() { delete office_; }
  static OfficeLinkOptions Options() { return office_->Options(); }

  void SetUp() override {
    ResetModelGlobals();
    SetDecimalSeparator(u'.');
    // With factor 1 and three digits, a stored 60500 means 60.5 seconds and is shown as
    // 00:01:00.500.
    LiveSessionInfo.TimeFactor = 1;
    LiveSessionInfo.TimeDigits = 3;
    TitleColor = 0xC0C0C0;
    // Colours carry red in the lowest byte: 0x00A5FF is red 255, green 165, blue 0.
    TeamCarColor = 0x00A5FF;  // orange
  }
  void TearDown() override {
    ResetDecimalSeparator();
    ResetModelGlobals();
  }

  QString Path(const QString& name) const { return office_->Path(name); }
  // Stores the workbook as .xlsx, closes it and opens the stored file.
  std::unique_ptr<OfficeWorkbook> Reloaded(OfficeWorkbook& workbook, const QString& name) {
    // Closing before linking makes later reads come from the stored file and not from the document
    // still held by the office. The workbook passed in is closed on return, so callers go on with
    // the returned one.
    workbook.StoreAsXlsx(Path(name));
    workbook.Close();
    return office_->Link().LinkWorkbook(Path(name));
  }

  // Registers car 12 with identical laps and makes it the team car. Slot 0 is right because the
  // registry was emptied in SetUp and this is the first car in it.
  void AddTeamCar(int32_t laps) {
    TCompetitorInfo& car = Competitors[FindOrAddCompetitor("12", -1, true)];
    car.Laps = laps;
    // A name that looks like a formula: if it were entered as one, the cell would read back as a
    // calculation and not as this text.
    car.LastName = QStringLiteral("=1+1");
    car.FastLapData.Rank = 1;
    car.FastLapData.LapTime = 60500;
    // Laps are indexed by their number, so the list needs one element more than there are laps and
    // element 0 stays unused.
    TLapTimesArray list(laps + 1);
    for (int32_t n = 1; n <= laps; ++n) {
      list[n].LapTime = 60500;
      // The LL suffix keeps the product in 64 bits; lap 2 ends at 121000.
      list[n].ElapsedTime = 60500LL * n;
      list[n].Driver = QStringLiteral("=1+1");
      list[n].TrackStatus = QStringLiteral("G");
      list[n].Rank = 1;
      list[n].LeaderLap = n;
    }
    car.LapTimes = list;
    TeamCars = QStringLiteral("12");
    TeamCarSlot = 0;
    // The copy comes last, once the laps, the team list and the slot are all in place.
    CopyTeamCar(car);
  }

  static test::TestOffice* office_;
};

test::TestOffice* OfficeWorkbookTest::office_ = nullptr;

TEST_F(OfficeWorkbookTest, LiveRowsAndAReportSurviveStoringAsXlsx) {
  std::unique_ptr<OfficeWorkbook> workbook =
      office_->Link().CreateWorkbook(Path("live.xlsx"), {"Laps", "Report"});
  // Worksheets are numbered from 1 in this order, so the reads below use 1 for Laps and 2 for
  // Report.
  ASSERT_EQ(workbook->WorksheetNames(), (QStringList{"Laps", "Report"}));
  AddTeamCar(2);
  int64_t now = 0;
  // Each reading of this clock is 10 later than the one before, so the cycle sees time pass
  // without the test having to wait.
  LiveExportCycle cycle([&now] { return now += 10; });
  cycle.backend = workbook.get();
  cycle.settings.sheetNames = workbook->WorksheetNames();
  for (LiveColumnSetting& column : cycle.settings.columns) column.sheet = QStringLiteral("Laps");
  cycle.liveUpdate = cycle.updateNewLaps = true;
  cycle.LiveUpdateCheck();
  ASSERT_EQ(cycle.LastLapUpdated, 2) << cycle.caption.toStdString();
  ReportOptions options;
  ASSERT_EQ(ExportReport(workbook.get(), ReportKind::FastLap, {"Report", "B5"}, options).status,
            ReportOutcome::Status::Written);

  std::unique_ptr<OfficeWorkbook> back = Reloaded(*workbook, "stored.xlsx");
  EXPECT_EQ(back->ReadCell(1, 1, 1), SheetValue::Literal("LAP"));
  // Row 1 holds the titles, so lap n stands on row n + 1 and lap 2 on row 3.
  EXPECT_EQ(back->ReadCell(1, 3, 1).number, 2);
  EXPECT_EQ(back->ReadCell(1, 3, 2), SheetValue::Literal("=1+1"));          // a driver's text stays text
  EXPECT_EQ(back->ReadCell(1, 3, 3), SheetValue::Literal("00:01:00.500"));  // the lap time, as shown
  // 65280 is 0x00FF00, the fill for status "G" on lap 1.
  EXPECT_EQ(back->ReadFill(1, 2, 4), 65280u);                               // green flag
  // The report starts at B5: titles on row 5, the single car on row 6, its number in column C, its
  // name in D, its time in F and the delta in G. The first car's delta refers to its own row and
  // so comes to zero.
  EXPECT_EQ(back->ReadCell(2, 6, 3), SheetValue::Literal("12"));            // car number as text, no "'"
  EXPECT_EQ(back->ReadCell(2, 6, 4), SheetValue::Literal("=1+1"));
  EXPECT_EQ(back->ReadCell(2, 6, 7).kind, SheetValue::Kind::Formula);
  EXPECT_EQ(back->ReadCell(2, 6, 7).text, "=F6-F$6");
  EXPECT_EQ(back->ReadFill(2, 6, 2), TeamCarColor);  // orange
  back->Close();
}

TEST_F(OfficeWorkbookTest, FailedWriteReportsWhatWasWritten) {
  std::unique_ptr<OfficeWorkbook> workbook = office_->Link().CreateWorkbook(Path("fail.xlsx"), {"Report"});
  SheetJob job;
  job.manualCalculation = true;
  // Rows count from 1, so the cell on row 0 cannot be written. Placed second of three, it shows
  // what happens both before and after a failure.
  job.ops = {SheetOp{SheetOpKind::SetCell, 1, SheetRange::Cell(1, 1), SheetValue::Value(1)},
             SheetOp{SheetOpKind::SetCell, 1, SheetRange::Cell(0, 3), SheetValue::Value(2)},
             SheetOp{SheetOpKind::SetCell, 1, SheetRange::Cell(2, 1), SheetValue::Value(3)}};
  const SheetJobResult result = RunSheetJob(*workbook, job);
  EXPECT_FALSE(result.Ok());
  // The count covers the operations finished before the failing one. Nothing is rolled back, so A1
  // keeps its 1, and the job does not go on to A2.
  EXPECT_EQ(result.done, 1);
  EXPECT_EQ(workbook->ReadCell(1, 1, 1).number, 1);
  EXPECT_EQ(workbook->ReadCell(1, 2, 1), SheetValue::Blank());
  workbook->Close();
}

// Jobs go to the office in blocks, groups and one moving cursor: cells the job leaves alone keep
// their contents, blanks empty a cell, a vacant-only write reads the cell, and the cursor reaches the
// worksheet's last row and comes back.
TEST_F(OfficeWorkbookTest, GatheredWritesLeaveOtherCellsAlone) {
  std::unique_ptr<OfficeWorkbook> workbook = office_->Link().CreateWorkbook(Path("gathered.xlsx"), {"Laps"});
  auto set = [](int32_t row, int32_t column, const SheetValue& value) {
    return SheetOp{SheetOpKind::SetCell, 1, SheetRange::Cell(row, column), value};
  };
  auto vacant = [](int32_t row, int32_t column, const SheetValue& value) {
    return SheetOp{SheetOpKind::SetCellIfVacant, 1, SheetRange::Cell(row, column), value};
  };
  auto fill = [](const SheetRange& range) {
    SheetOp op{SheetOpKind::Fill, 1, range, {}};
    op.color = 255;
    return op;
  };
  SheetJob before;
  before.ops = {set(1, 1, SheetValue::Value(1)), set(1, 2, SheetValue::Literal("keep")),
                set(1, 3, SheetValue::Value(3)), set(2, 1, SheetValue::Literal("-")),
                set(2, 2, SheetValue::Value(5)), set(3, 1, SheetValue::Calculated("=A1+1"))};
  ASSERT_TRUE(RunSheetJob(*workbook, before).Ok());
  // A2 holds "-", which counts as vacant and gives way to the 9; B2 holds 5 and keeps it.
  SheetJob job;
  // Row 1 is written on both sides of B1, which no operation names. Row 1048576 is the last of an
  // .xlsx worksheet, and the operations after it return to rows 4 to 6. A4 is filled before its
  // text is set, so the text must not undo the fill.
  job.ops = {set(1, 1, SheetValue::Blank()),
             set(1, 3, SheetValue::Decimal(7.25, 3)),
             vacant(2, 1, SheetValue::Value(9)),
             vacant(2, 2, SheetValue::Value(9)),
             set(1048575, 1, SheetValue::Literal("low")),
             set(1048576, 1, SheetValue::Literal("last")),
             set(1048576, 2, SheetValue::Value(2)),
             fill({4, 1, 4, 2}),
             fill({6, 1, 6, 1}),
             set(4, 1, SheetValue::Literal("=1+1")),
             set(5, 4, SheetValue::Value(4))};
  const SheetJobResult result = RunSheetJob(*workbook, job);
  ASSERT_TRUE(result.Ok()) << result.error.toStdString();
  EXPECT_EQ(result.done, job.ops.size());
  EXPECT_EQ(workbook->ReadCell(1, 1, 1), SheetValue::Blank());
  EXPECT_EQ(workbook->ReadCell(1, 1, 2), SheetValue::Literal("keep"));
  EXPECT_EQ(workbook->ReadCell(1, 1, 3), SheetValue::Decimal(7.25, 3));
  EXPECT_EQ(workbook->ReadCell(1, 2, 1).number, 9);
  EXPECT_EQ(workbook->ReadCell(1, 2, 2).number, 5);
  // The formula refers to A1, which this job emptied; the formula itself must stay as it was.
  EXPECT_EQ(workbook->ReadCell(1, 3, 1), SheetValue::Calculated("=A1+1"));
  EXPECT_EQ(workbook->ReadCell(1, 1048575, 1), SheetValue::Literal("low"));
  EXPECT_EQ(workbook->ReadCell(1, 1048576, 2).number, 2);
  EXPECT_EQ(workbook->ReadCell(1, 4, 1), SheetValue::Literal("=1+1"));
  EXPECT_EQ(workbook->ReadCell(1, 5, 4).number, 4);
  EXPECT_EQ(workbook->ReadFill(1, 4, 2), 255u);
  EXPECT_EQ(workbook->ReadFill(1, 6, 1), 255u);
  // A5 lies between the two filled ranges; 0xFFFFFFFF is what a cell without a fill reads as.
  EXPECT_EQ(workbook->ReadFill(1, 5, 1), 0xFFFFFFFFu);
  workbook->Close();
}

// The sector times log adds a worksheet per section after the last one; a name taken is refused.
// The track map's sheet is brought to the front (a workbook without a window has none to show).
TEST_F(OfficeWorkbookTest, WorksheetsAddedAfterTheLastAndShown) {
  std::unique_ptr<OfficeWorkbook> workbook =
      office_->Link().CreateWorkbook(Path("sections.xlsx"), {"Report", "Laps"});
  workbook->AddWorksheet("S1");
  // Names are compared without regard to case, so "s1" collides with "S1". The refused call leaves
  // no worksheet behind, as the list of names after reloading shows.
  EXPECT_THROW(workbook->AddWorksheet("s1"), SpreadsheetError);
  workbook->ShowWorksheet(3);
  EXPECT_THROW(workbook->ShowWorksheet(4), SpreadsheetError);
  std::unique_ptr<OfficeWorkbook> back = Reloaded(*workbook, "sections_stored.xlsx");
  EXPECT_EQ(back->WorksheetNames(), (QStringList{"Report", "Laps", "S1"}));
  back->Close();
}

TEST_F(OfficeWorkbookTest, AnOfficeThatEndsMidCycleIsReportedAndALoadRelinks) {
  std::unique_ptr<OfficeWorkbook> workbook = office_->Link().CreateWorkbook(Path("lost.xlsx"), {"Laps"});
  // A second link with the same profile and pipe attaches to the running office and its open workbook.
  OfficeLink second(Options());
  std::unique_ptr<OfficeWorkbook> attached = second.LinkWorkbook(Path("lost.xlsx"), false);
  EXPECT_EQ(attached->WorksheetNames(), QStringList{"Laps"});

  AddTeamCar(3);
  LiveExportCycle cycle([] { return 0; });
  cycle.backend = workbook.get();
  cycle.settings.sheetNames = {"Laps"};
  for (LiveColumnSetting& column : cycle.settings.columns) column.sheet = QStringLiteral("Laps");
  cycle.liveUpdate = cycle.updateNewLaps = true;
  // The office ends after the cycle is set up and before its check, so the loss is first met while
  // writing.
  office_->Link().Terminate();
  cycle.LiveUpdateCheck();
  EXPECT_TRUE(cycle.failed);
  EXPECT_TRUE(cycle.caption.startsWith("Could not update spreadsheet")) << cycle.caption.toStdString();
  // Three laps were due, yet none is counted as written, so a later pass can still deliver them
  // all.
  EXPECT_EQ(cycle.LastLapUpdated, 0);

  std::unique_ptr<OfficeWorkbook> relinked = office_->Link().LinkWorkbook(Path("lost.xlsx"));
  cycle.backend = relinked.get();
  // The test does not clear the failure itself: a new backend and this flag are enough for the
  // next check to write laps 1 to 3, the last on row 4.
  cycle.updateNewLaps = true;
  cycle.LiveUpdateCheck();
  EXPECT_EQ(cycle.LastLapUpdated, 3);
  EXPECT_EQ(relinked->ReadCell(1, 4, 1).number, 3);
  relinked->Close();
}

}  // namespace
}  // namespace tarvik
