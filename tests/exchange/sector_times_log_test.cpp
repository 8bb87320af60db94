// The sector times log from a session database: the worked example, which logged times are listed,
// the worksheet added for a section, speeds and colours, and chunks that can be aborted.
#include "exchange/spreadsheet/sector_times_log.h"

#include <gtest/gtest.h>

#include "fake_spreadsheet.h"
#include "report_import_fixture.h"

namespace tarvik {
namespace {

class SectorTimesLogTest : public ReportImportTest {
 protected:
  void SetUp() override {
    ReportImportTest::SetUp();
    OpenDatabase();
    options_.physical = true;
    fake_.names = {"Other"};
    TrackData.TrackLength = 1.5;
    TitleColor = 0xC0C0C0;
    TeamCarColor = 0x00A5FF;
    HighlightColor = 0x00FFFF;
  }
  void AddSection(const QString& name, double length) {
    TSectionData section;
    section.Name = name;
    section.SectionType = "S";
    section.Length = length;
    TrackData.SectionList.append(section);
  }
  void AddCar(const QString& number, const QString& engine, const QString& session = "R") {
    SessionDatabase.Execute(
        "INSERT INTO Competitors (SessionCode, Number, Class, Engine) VALUES (?1, ?2, 'GT', ?3)",
        {session, number, engine});
  }
  void AddLap(const QString& number, int lap, int lapTime, int lapTow, const QString& session = "R") {
    SessionDatabase.Execute(
        "INSERT INTO SessionLog (SessionCode, Number, Class, Laps, LapTime, MinGapOnStraights) "
        "VALUES (?1, ?2, 'GT', ?3, ?4, ?5)",
        {session, number, lap, lapTime, lapTow});
  }
  void AddTime(const QString& number, const QVariant& lap, const QString& section, int time, int tow,
               const QString& driver = "Ann") {
    SessionDatabase.Execute(
        "INSERT INTO SectionLog (SessionCode, Number, Driver, Section, SectionTime, Lap, GapOnTrack) "
        "VALUES ('R', ?1, ?2, ?3, ?4, ?5, ?6)",
        {number, driver, section, time, lap, tow});
  }
  ReportOutcome Export(const QString& cell = "B3", qsizetype chunkRows = 250) {
    return ExportSectorTimesLog(
        &fake_, cell, options_,
        [this](const QString& caption) {
          captions_.append(caption);
          return !abortAfter_ || captions_.size() < abortAfter_;
        },
        chunkRows);
  }

  FakeSpreadsheet fake_;
  ReportOptions options_;
  QStringList captions_;
  qsizetype abortAfter_ = 0;  // the progress call that reports an abort (0: none)
};

TEST_F(SectorTimesLogTest, TheWorkedExampleOnASheetAddedForTheSection) {
  AddSection("S1", 0.75);
  AddCar("7", "V8");
  AddCar("12", "V6");
  AddLap("7", 12, 60123, 1500);
  AddLap("12", 3, 61000, 0);
  AddTime("7", 12, "S1", 25500, 800);
  AddTime("12", 3, "S1", 26000, 0, "=1+1");
  AddTime("7", 13, "S1", 25000, 0);          // the lap in progress: no lap row, not listed
  AddTime("7", QVariant(), "S1", 24000, 0);  // no lap number: not listed
  AddTime("7", 12, "S2", 24000, 0);          // another section
  AddLap("9", 1, 60000, 0, "Q");             // a lap of another session does not join
  AddCar("9", "V8", "Q");
  AddTime("9", 1, "S1", 20000, 0);
  TeamCars = "12,7";

  const ReportOutcome outcome = Export();
  ASSERT_EQ(outcome.status, ReportOutcome::Status::Written) << outcome.message.toStdString();
  EXPECT_EQ(outcome.caption, "Excel Interface - Sector Times Log Report Complete.");
  ASSERT_EQ(fake_.names, (QStringList{"Other", "S1"}));
  const QStringList headers{"Car", "Lap", "Driver", "Tow", "LapTime", "MPH", "S1", "MPH", "Tow"};
  for (int k = 0; k < headers.size(); ++k)
    EXPECT_EQ(fake_.At(2, 3, 2 + k), SheetValue::Literal(headers[k])) << k;
  EXPECT_EQ(fake_.At(2, 3, 11), SheetValue::Blank());  // no engine column
  EXPECT_EQ(fake_.widths.value({2, 11}), 8);           // though its width is set
  EXPECT_EQ(fake_.fills.value({2, 3, 10}), TitleColor);
  EXPECT_FALSE(fake_.fills.contains({2, 3, 11}));

  const QList<SheetValue> fastest{
      SheetValue::Literal("7"), SheetValue::Value(12),           SheetValue::Literal("Ann"),
      SheetValue::Value(1.5),   SheetValue::Value(60.123),       SheetValue::Decimal(89.816, 3),
      SheetValue::Value(25.5),  SheetValue::Decimal(105.882, 3), SheetValue::Value(0.8)};
  for (int k = 0; k < fastest.size(); ++k) EXPECT_EQ(fake_.At(2, 4, 2 + k), fastest[k]) << k;
  EXPECT_EQ(fake_.At(2, 5, 2), SheetValue::Literal("12"));
  EXPECT_EQ(fake_.At(2, 5, 4), SheetValue::Literal("=1+1"));  // a driver's text stays text
  EXPECT_EQ(fake_.At(2, 6, 2), SheetValue::Blank());          // nothing else listed
  EXPECT_EQ(fake_.fills.value({2, 4, 10}), HighlightColor);   // car 7: a team car, not the first
  EXPECT_EQ(fake_.fills.value({2, 5, 2}), TeamCarColor);      // car 12: the first team car

  // A second export writes into the same sheet again.
  ASSERT_EQ(Export().status, ReportOutcome::Status::Written);
  EXPECT_EQ(fake_.names.size(), 2);
}

TEST_F(SectorTimesLogTest, EngineSpeedsAndTimeFactor) {
  AddSection("S1", 0);  // no length: no section speed
  AddCar("7", "V8");
  AddLap("7", 1, 601230, 0);
  AddTime("7", 1, "S1", 255000, 0);
  LiveSessionInfo.TimeFactor = 10;
  TrackData.TrackLength = 0;  // no lap speed either
  options_.engine = true;
  ASSERT_EQ(Export("A1").status, ReportOutcome::Status::Written);
  EXPECT_EQ(fake_.At(2, 1, 10), SheetValue::Literal("Engine"));
  EXPECT_EQ(fake_.fills.value({2, 1, 10}), TitleColor);
  EXPECT_DOUBLE_EQ(fake_.At(2, 2, 5).number, 60.123);
  EXPECT_EQ(fake_.At(2, 2, 6), SheetValue::Blank());
  EXPECT_DOUBLE_EQ(fake_.At(2, 2, 7).number, 25.5);
  EXPECT_EQ(fake_.At(2, 2, 8), SheetValue::Blank());
  EXPECT_EQ(fake_.At(2, 2, 10), SheetValue::Literal("V8"));
}

TEST_F(SectorTimesLogTest, AbortFailureAndNamesThatOnlyReachTheQueryBound) {
  const QString odd = "S1\" OR \"1\"=\"1";
  AddSection(odd, 0);
  AddSection("S2", 0);
  AddCar("7", "V8");
  for (int lap = 1; lap <= 3; ++lap) {
    AddLap("7", lap, 60000, 0);
    AddTime("7", lap, odd, 25000 + lap, 0);
    AddTime("7", lap, "S2", 30000 + lap, 0);
  }
  abortAfter_ = 3;  // the section's caption, the first chunk's, then the abort after the second chunk
  const ReportOutcome aborted = Export("A1", 1);
  EXPECT_EQ(aborted.status, ReportOutcome::Status::Aborted);
  EXPECT_EQ(aborted.caption, "Excel Interface - Sector Times Log Report aborted.");
  EXPECT_EQ(captions_[1], "Excel Interface - Exporting Sector Times Log Report - " + odd + "-1/3.");
  ASSERT_EQ(fake_.names, (QStringList{"Other", odd}));  // S2 not reached
  EXPECT_EQ(fake_.At(2, 3, 7), SheetValue::Value(25.002));
  EXPECT_EQ(fake_.At(2, 4, 7), SheetValue::Blank());

  abortAfter_ = 0;
  fake_.failAt = 24;  // inside the first data row (the header takes 21)
  const ReportOutcome failed = Export("A1");
  EXPECT_EQ(failed.status, ReportOutcome::Status::Failed);
  EXPECT_EQ(failed.message, "Please make sure Excel is not in Interactive Mode.");
  EXPECT_EQ(fake_.names.size(), 2);

  const ReportOutcome unlinked =
      ExportSectorTimesLog(nullptr, "A1", options_, [](const QString&) { return true; });
  EXPECT_EQ(unlinked.status, ReportOutcome::Status::NoSheet);
  EXPECT_EQ(unlinked.caption,
            "Excel Interface - Sector Times Log Report not exported: no report workbook is linked.");
  options_.physical = false;  // no section let through: nothing written, and the caption says why
  const ReportOutcome nothing =
      ExportSectorTimesLog(nullptr, "A1", options_, [](const QString&) { return true; });
  EXPECT_EQ(nothing.status, ReportOutcome::Status::Nothing);
  EXPECT_EQ(
      nothing.caption,
      "Excel Interface - Sector Times Log Report not exported: no section type (Physical, Track, Logical, "
      "Pit, Intermediates) is ticked.");
}

}  // namespace
}  // namespace tarvik
