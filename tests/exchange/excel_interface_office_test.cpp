// The export window driven as its user drives it during a fed race, against a real headless office:
// the workbooks linked from the path boxes and the sheet lists, the team live export and the lap-time
// rows written on the window's ticks, "Refresh", the report buttons with their options, and the office
// ending or closing the workbooks at each step of a session.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "artifacts.h"
#include "common/install_location.h"
#include "common/time_format.h"
#include "exchange/excel_interface_form.h"
#include "export_window_office_fixture.h"
#include "feed_simulator.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/ini_file.h"
#include "wait_for.h"

namespace tarvik {
namespace {

using test::ExcelInterfaceOfficeTest;

// The team live export and two lap-time rows on the window's ticks: a withdrawn pit lap reads "P" as
// the database has it, lap times read back as the times the window shows; "Refresh" rewrites from lap
// 1 only the listed car that has laps not yet written, and leaves the team sheet alone.
TEST_F(ExcelInterfaceOfficeTest, LiveSheetPitLapsLapTimesAndRefresh) {
  const FeedSimSession race = Race();
  ASSERT_FALSE(race.record.withdrawnLaps.isEmpty());
  const FeedWithdrawnLap withdrawn = race.record.withdrawnLaps.first();
  std::unique_ptr<OfficeWorkbook> book = Workbook("live.xlsx", {"Team", "CarA", "CarB"});
  Feed(race, race.events.size() / 4);
  const QString team = QString::fromLatin1(withdrawn.number);
  MakeTeamCar(team);
  LinkLive("live.xlsx", "Team");
  for (const char* box : {"cbxDriverSheet", "cbxStatusSheet", "cbxPitStatusSheet"})
    EXPECT_EQ(Window().findChild<QComboBox*>(box)->currentText(), "Team") << box;
  // Answering No to the question changes only the Lap column's sheet.
  QComboBox* lapSheet = Window().findChild<QComboBox*>("cbxLapSheet");
  lapSheet->setCurrentIndex(lapSheet->findText("CarA"));
  dialogs_.QueueAnswer(NoAnswerButton);
  emit lapSheet->activated(lapSheet->currentIndex());
  EXPECT_EQ(dialogs_.Texts().last(), "Apply Selected Sheet to All Fields?");
  EXPECT_EQ(Window().findChild<QComboBox*>("cbxDriverSheet")->currentText(), "Team");
  lapSheet->setCurrentIndex(lapSheet->findText("Team"));
  // The live switch names the team car whenever the tab shows.
  Window().pgMain->setCurrentWidget(Window().tabLapTimes);
  Window().pgMain->setCurrentWidget(Window().tabLiveExport);
  const QString shown = "Enabled for TeamCar #" + team + " Lap " + QString::number(TeamCar.Laps);
  EXPECT_EQ(Window().ckLiveUpdate->text().toStdString(), shown.toStdString());
  // The workbook is linked, so the timer ticks; its ticks leave the switch as the tab showed it.
  int ticks = 0;
  QObject::connect(Window().liveupdatetimer, &QTimer::timeout, &Window(), [&ticks] { ++ticks; });
  ASSERT_TRUE(Window().liveupdatetimer->isActive());
  ASSERT_TRUE(test::WaitFor([&ticks] { return ticks >= 3; }));
  EXPECT_EQ(Window().ckLiveUpdate->text().toStdString(), shown.toStdString());
  Window().ckLiveUpdate->click();
  ASSERT_TRUE(Window().liveupdatetimer->isActive());
  const QString carA = Competitors[0].Number == team ? Competitors[1].Number : Competitors[0].Number;
  const QString carB = Competitors[2].Number == team ? Competitors[3].Number : Competitors[2].Number;
  AddRow(carA, "CarA");
  AddRow(carB, "CarB");

  Feed(race, race.events.size() * 3 / 4);
  Window().LiveUpdateCheck();
  RowBox(carA)->click();  // car A's laps from here on wait for a refresh
  Feed(race, race.events.size());
  Window().SetUpdateNewLaps();
  Window().LiveUpdateCheck();
  ASSERT_GE(TeamCar.Laps, withdrawn.lap);
  EXPECT_EQ(Window().ckLiveUpdate->text(),
            "Enabled for TeamCar #" + team + " Lap " + QString::number(TeamCar.Laps));

  // The team sheet: the withdrawn in-lap is a pit lap; lap times are the window's times.
  EXPECT_EQ(TeamCar.LapTimes.List()[withdrawn.lap].LapStatus, "Invalidated")
      << "the model keeps the withdrawal";
  EXPECT_EQ(book->ReadCell(1, 1 + withdrawn.lap, 12), SheetValue::Literal("P"));
  EXPECT_EQ(book->ReadFill(1, 1 + withdrawn.lap, 12), 255u);
  const TLapTimes& first = TeamCar.LapTimes.List()[1];
  EXPECT_EQ(book->ReadCell(1, 2, 3),
            SheetValue::Literal(FormatSeconds(first.LapTime / 1000.0 / LiveSessionInfo.TimeFactor, false,
                                              LiveSessionInfo.TimeDigits)));
  EXPECT_EQ(book->ReadCell(1, 2, 3).text, book->CellText(1, 2, 3));

  // Refresh: marks in the team sheet and in both cars' first rows; only car A has unwritten laps.
  RowBox(carA)->click();
  SheetJob marks;
  for (int32_t sheet : {1, 2, 3})
    marks.ops.append({SheetOpKind::SetCell, sheet, SheetRange::Cell(3, 2), SheetValue::Literal("X")});
  ASSERT_TRUE(RunSheetJob(*book, marks).Ok());
  LapTimesItem("mnuRefreshLapTimes")->trigger();
  EXPECT_EQ(book->ReadCell(1, 3, 2), SheetValue::Literal("X")) << "the team sheet is not rewritten";
  EXPECT_EQ(book->ReadCell(2, 3, 2), SheetValue::Value(2)) << "car A from lap 1";
  EXPECT_EQ(book->ReadCell(3, 3, 2), SheetValue::Literal("X")) << "car B had nothing new";
  const int32_t slotA = FindOrAddCompetitor(carA, -1, false);
  EXPECT_EQ(book->ReadCell(2, 1 + Competitors[slotA].Laps, 2), SheetValue::Value(Competitors[slotA].Laps));
  EXPECT_TRUE(Window().windowTitle().startsWith("Lap times refreshed"))
      << Window().windowTitle().toStdString();

  // A report's outcome stays readable while the timer ticks on.
  Window().edtReportWorkbook->setText(Path("live.xlsx"));
  Window().LoadWorkbook(Window().btnLoadReportWorkbook);
  Window().pgMain->setCurrentWidget(Window().tabReports);
  Window().findChild<QComboBox*>("cbxStintReportSheet")->setEditText("CarB");
  Window().findChild<QLineEdit*>("edtStintReportCell")->setText("AA1");
  Button("btnStintReport")->click();
  const QString outcome = Window().windowTitle();
  EXPECT_EQ(outcome, "Excel Interface - Stint LapTimes Report Complete.");
  for (int tick = 0; tick < 3; ++tick) {
    Window().SetUpdateNewLaps();
    Window().LiveUpdateCheck();
  }
  EXPECT_EQ(Window().windowTitle(), outcome);
  EXPECT_EQ(Window().labReportStatus->text(), "Stint LapTimes Report Complete.");
  book->Close();
}

// The report buttons with their options: an export that writes nothing says why; the theoretical
// ranking writes its cars the first time; the best-lap sectors have one car in first place; the
// stint report gives each stint its car's place. The workbook is chosen by a double click on its path.
TEST_F(ExcelInterfaceOfficeTest, ReportButtonsSayWhatTheyWrote) {
  const FeedSimSession race = Race();
  Feed(race, race.events.size());
  std::unique_ptr<OfficeWorkbook> book = Workbook("reports.xlsx", {"Ranks", "Sectors", "Stints"});
  form_->Item("mnuExcelExport")->trigger();
  Window().pgMain->setCurrentWidget(Window().tabReports);
  dialogs_.QueueFileName(Path("reports.xlsx"));
  DoubleClick(Window().edtReportWorkbook);
  ASSERT_EQ(Window().edtReportWorkbook->text(), Path("reports.xlsx"));
  QComboBox* sectors = Window().findChild<QComboBox*>("cbxBestSectorsSheet");
  ASSERT_EQ(sectors->count(), 3);

  // A worksheet added in the office shows up when a list is opened.
  book->AddWorksheet("Later");
  sectors->showPopup();
  sectors->hidePopup();
  EXPECT_EQ(sectors->count(), 4);
  EXPECT_EQ(Window().findChild<QComboBox*>("cbxFastLapSheet")->count(), 4);

  const auto place = [this](const char* sheet, const QString& name) {
    Window().findChild<QComboBox*>(sheet)->setEditText(name);
  };
  place("cbxBestSectorsSheet", "Sectors");
  place("cbxSectorAverageSheet", "Sectors");
  for (const char* button : {"btnExportBestSectors", "btnExportSectorAverages", "btnExportSectorTimesLog"}) {
    Button(button)->click();
    EXPECT_TRUE(
        Window().windowTitle().contains("not exported: no section type (Physical, Track, Logical, Pit, "
                                        "Intermediates) is ticked"))
        << button << ": " << Window().windowTitle().toStdString();
    EXPECT_TRUE(Window().labReportStatus->text().contains("no section type")) << button;
  }
  EXPECT_EQ(book->ReadCell(2, 1, 1), SheetValue::Blank());
  EXPECT_EQ(book->WorksheetNames().size(), 4) << "no section sheet added";

  place("cbxtheoreticalSheet", "Ranks");
  Button("btnExporttheoretical")->click();
  EXPECT_EQ(Window().windowTitle().toStdString(), "Excel Interface - Theoretical Lap Report Complete.");
  for (int32_t row = 2; row <= Competitors.size() + 1; ++row)
    EXPECT_EQ(book->ReadCell(1, row, 1), SheetValue::Value(row - 1)) << "theoretical row " << row;

  place("cbxBestLapSectorsSheet", "Ranks");
  Window().findChild<QLineEdit*>("edtBestLapSectorsCell")->setText("K1");
  Box("cbxSn")->click();
  Button("btnExportBestLapSectors")->click();
  int firsts = 0;
  for (int32_t row = 2; row <= Competitors.size() + 1; ++row)
    firsts += book->ReadCell(1, row, 11) == SheetValue::Value(1);
  EXPECT_EQ(firsts, 1);

  Button("btnExportBestSectors")->click();
  EXPECT_EQ(Window().windowTitle(), "Excel Interface - Best Sectors Report Complete.");
  EXPECT_EQ(book->ReadCell(2, 1, 1), SheetValue::Literal("P"));

  place("cbxStintReportSheet", "Stints");
  Button("btnStintReport")->click();
  ASSERT_GT(LiveRunningOrder.size(), 1);
  EXPECT_EQ(book->ReadCell(3, 2, 1), SheetValue::Value(1)) << "the leader's first stint";
  EXPECT_EQ(book->ReadCell(3, 2, 2), SheetValue::Literal(Competitors[LiveRunningOrder[1].Slot].Number));
  book->Close();
}

// "Clear Cells" ticked: each report clears its own rows (from its header, one row per car) before it
// writes, and what the engineer keeps below a report stays.
TEST_F(ExcelInterfaceOfficeTest, ClearCellsClearsTheReportsOwnRowsAndKeepsWhatLiesBelow) {
  const FeedSimSession race = Race();
  Feed(race, race.events.size());
  std::unique_ptr<OfficeWorkbook> book = Workbook("cleared.xlsx", {"Ranks", "Sectors"});
  const int32_t below = int32_t(Competitors.size()) + 3;  // the header in row 2, the cars after it
  SheetJob marks;
  for (int32_t sheet : {1, 2}) {
    marks.ops.append({SheetOpKind::SetCell, sheet, SheetRange::Cell(below, 1), SheetValue::Literal("notes")});
    marks.ops.append({SheetOpKind::SetCell, sheet, SheetRange::Cell(below, 3), SheetValue::Value(42)});
    marks.ops.append({SheetOpKind::Fill, sheet, SheetRange::Cell(3, 3), {}, 0x0000FF});
  }
  ASSERT_TRUE(RunSheetJob(*book, marks).Ok());
  form_->Item("mnuExcelExport")->trigger();
  ShowTab(Window().tabReports);
  Window().edtReportWorkbook->setText(Path("cleared.xlsx"));
  Click("btnLoadReportWorkbook");
  test::ClickCheckBox(*Box("mnuClearCells"));
  test::ClickCheckBox(*Box("cbxSn"));
  Combo("cbxFastLapSheet")->setEditText("Ranks");
  Edit("edtFastLapCell")->setText("A2");
  Combo("cbxBestSectorsSheet")->setEditText("Sectors");
  Edit("edtBestSectorsCell")->setText("A2");
  Click("btnExportFastLap");
  ASSERT_EQ(Window().windowTitle().toStdString(), "Excel Interface - Fast Lap Report Complete.");
  Click("btnExportBestSectors");
  ASSERT_EQ(Window().windowTitle().toStdString(), "Excel Interface - Best Sectors Report Complete.");
  for (int32_t sheet : {1, 2}) {
    EXPECT_EQ(book->ReadCell(sheet, 2, 1), SheetValue::Literal("P")) << sheet;
    EXPECT_EQ(book->ReadFill(sheet, 3, 3), 0xFFFFFFFFu) << "a row of the report is cleared, sheet " << sheet;
    EXPECT_EQ(book->ReadCell(sheet, below, 1), SheetValue::Literal("notes")) << sheet;
    EXPECT_EQ(book->ReadCell(sheet, below, 3), SheetValue::Value(42)) << sheet;
  }
  book->Close();
}

// The office ends during a race. The workbook, saved to its file as the export goes, is opened again from
// it at the next update, which writes again every lap written since that save: the team sheet and the
// listed car's sheet then hold, cell by cell, what "Update All Laps" writes into a fresh workbook.
TEST_F(ExcelInterfaceOfficeTest, AnOfficeThatEndsDuringTheRaceLeavesNoLapUnwritten) {
  const FeedSimSession race = Race();
  Feed(race, race.events.size() / 3);
  Workbook("live.xlsx", {"Team", "CarA"});
  Workbook("reference.xlsx", {"Team", "CarA"});
  MakeTeamCar(Competitors[0].Number);
  const QString carA = Competitors[1].Number;
  LinkLive("live.xlsx", "Team");
  // The gaps of a lap change as the other cars complete it: a later write differs from an earlier one.
  for (const char* column : {"ckGapBehind", "ckDiff", "ckGapAhead"}) test::ClickCheckBox(*Box(column));
  Window().ckLiveUpdate->click();
  AddRow(carA, "CarA");
  const auto tick = [this] {
    Window().SetUpdateNewLaps();
    Window().LiveUpdateCheck();
  };
  tick();
  Feed(race, race.events.size() * 2 / 3);
  tick();
  ASSERT_EQ(Window().Cycle().LastLapUpdated, TeamCar.Laps);
  office_->Link().Terminate();
  Feed(race, race.events.size());
  for (int n = 0; n < 3 && Window().Cycle().LastLapUpdated < TeamCar.Laps; ++n) tick();
  ASSERT_EQ(Window().Cycle().LastLapUpdated, TeamCar.Laps) << Window().windowTitle().toStdString();

  Window().edtLiveWorkbook->setText(Path("reference.xlsx"));
  Click("btnLoadLiveWorkbook");
  Click("btnUpdateAllLaps");
  ASSERT_TRUE(Window().windowTitle().startsWith("Update took")) << Window().windowTitle().toStdString();
  std::unique_ptr<OfficeWorkbook> live = office_->Link().LinkWorkbook(Path("live.xlsx"), false);
  std::unique_ptr<OfficeWorkbook> reference = office_->Link().LinkWorkbook(Path("reference.xlsx"), false);
  const int32_t lapsA = Competitors[FindOrAddCompetitor(carA, -1, false)].Laps;
  const struct { int32_t sheet, rows, columns; } sheets[] = {{1, TeamCar.Laps + 2, 20}, {2, lapsA + 2, 12}};
  for (const auto& sheet : sheets) {
    for (int32_t row = 1; row <= sheet.rows; ++row) {
      for (int32_t column = 1; column <= sheet.columns; ++column) {
        EXPECT_EQ(live->ReadCell(sheet.sheet, row, column), reference->ReadCell(sheet.sheet, row, column))
            << "sheet " << sheet.sheet << " row " << row << " column " << column;
        EXPECT_EQ(live->ReadFill(sheet.sheet, row, column), reference->ReadFill(sheet.sheet, row, column))
            << "sheet " << sheet.sheet << " row " << row << " column " << column;
      }
    }
  }
  EXPECT_NE(live->ReadCell(1, 2, 1), SheetValue::Blank()) << "lap 1 is there";
  live->Close();
  reference->Close();
}

// Each tab keeps its own last message where the engineer looks: the outcome of "Refresh" on the Lap Times
// tab, the live export's "Update took" on its own tab, a report's outcome on the Reports tab. The caption
// shows the message of the tab in front; the live export's ticks never leave a stale lap there.
TEST_F(ExcelInterfaceOfficeTest, EachTabKeepsItsOwnMessageAndTheCaptionShowsTheTabsInFront) {
  const FeedSimSession race = Race();
  Feed(race, race.events.size() / 3);
  Workbook("tabs.xlsx", {"Team", "CarA"});
  MakeTeamCar(Competitors[0].Number);
  LinkLive("tabs.xlsx", "Team");
  Window().ckLiveUpdate->click();
  AddRow(Competitors[1].Number, "CarA");
  const auto tick = [this] {
    Window().SetUpdateNewLaps();
    Window().LiveUpdateCheck();
  };
  const auto lastLap = [] { return " Lap " + QString::number(TeamCar.Laps); };
  tick();
  ASSERT_TRUE(Window().windowTitle().endsWith(lastLap())) << Window().windowTitle().toStdString();

  ShowTab(Window().tabLapTimes);
  ASSERT_TRUE(ChooseFromListMenu("mnuRefreshLapTimes"));
  const QString refreshed = Window().windowTitle();
  ASSERT_TRUE(refreshed.startsWith("Lap times")) << refreshed.toStdString();
  Feed(race, race.events.size() * 2 / 3);
  tick();
  tick();
  EXPECT_EQ(Window().windowTitle().toStdString(), refreshed.toStdString()) << "the ticks leave it";
  EXPECT_EQ(Window().labLapTimesStatus->text().toStdString(), refreshed.toStdString());
  EXPECT_TRUE(Window().labLiveStatus->text().endsWith(lastLap()))
      << Window().labLiveStatus->text().toStdString();

  ShowTab(Window().tabReports);
  EXPECT_EQ(Window().windowTitle().toStdString(), "Excel Interface") << "no report yet, and no lap";
  Feed(race, race.events.size());
  tick();
  EXPECT_EQ(Window().windowTitle().toStdString(), "Excel Interface");
  ShowTab(Window().tabLiveExport);
  EXPECT_TRUE(Window().windowTitle().endsWith(lastLap())) << "the lap written last";
  ShowTab(Window().tabLapTimes);
  EXPECT_EQ(Window().windowTitle().toStdString(), refreshed.toStdString());
}

// Import Settings during a race reads the program's settings again, which switches the team live export
// off and brings back the saved team car in place of one typed since: the engineer is told both.
TEST_F(ExcelInterfaceOfficeTest, ImportSettingsDuringARaceSaysTheLiveExportStoppedAndWhichTeamCar) {
  const FeedSimSession race = Race();
  Feed(race, race.events.size() / 3);
  Workbook("live.xlsx", {"Team"});
  const QString saved = Competitors[0].Number, typed = Competitors[1].Number;
  IniFile settings(SettingsFileToWrite());
  settings.WriteString("Team", "TeamCars", saved);
  ASSERT_TRUE(settings.UpdateFile());
  const QString archive = Path("settings.zip");
  dialogs_.QueueFileName(archive);
  form_->Item("mnuExportSettings")->trigger();
  ASSERT_TRUE(QFile::exists(archive));
  MakeTeamCar(typed);
  LinkLive("live.xlsx", "Team");
  Window().ckLiveUpdate->click();
  Window().SetUpdateNewLaps();
  Window().LiveUpdateCheck();
  ASSERT_EQ(Window().Cycle().LastLapUpdated, TeamCar.Laps);

  dialogs_.Clear();
  dialogs_.QueueFileName(archive);
  dialogs_.QueueFileName(SettingsFileToRead());
  form_->Item("mnuImportSettings")->trigger();
  ASSERT_EQ(TeamCars, saved);
  EXPECT_FALSE(Window().ckLiveUpdate->isChecked());
  const QStringList told = dialogs_.Texts().filter("Team live export stopped");
  ASSERT_EQ(told.size(), 1) << dialogs_.Texts().join(" | ").toStdString();
  EXPECT_TRUE(told[0].contains("Their team car is #" + saved + "; the export followed #" + typed + "."))
      << told[0].toStdString();
  EXPECT_EQ(Window().labLiveStatus->text(), told[0]);
}

// "Update All Laps" and "Update New" clicked: the title row and every team lap, then the laps from
// the last one written (a mark on the lap before it stays), and the listed car's laps on its sheet.
TEST_F(ExcelInterfaceOfficeTest, UpdateAllLapsAndUpdateNewFromTheirButtons) {
  const FeedSimSession race = Race();
  Feed(race, race.events.size() / 2);
  std::unique_ptr<OfficeWorkbook> book = Workbook("updates.xlsx", {"Team", "CarA"});
  MakeTeamCar(Competitors[0].Number);
  LinkLive("updates.xlsx", "Team");
  const QString carA = Competitors[1].Number;
  AddRow(carA, "CarA");
  const int32_t laps = TeamCar.Laps;
  ASSERT_GT(laps, 2);
  Click("btnUpdateAllLaps");
  EXPECT_TRUE(Window().windowTitle().startsWith("Update took ")) << Window().windowTitle().toStdString();
  EXPECT_EQ(book->ReadCell(1, 1, 1), SheetValue::Literal("LAP"));
  for (int32_t lap = 1; lap <= laps; ++lap) EXPECT_EQ(book->ReadCell(1, 1 + lap, 1), SheetValue::Value(lap));
  EXPECT_EQ(Window().Cycle().LastLapUpdated, laps);
  const TCompetitorInfo& a = Competitors[FindOrAddCompetitor(carA, -1, false)];
  for (int32_t lap = 1; lap <= a.Laps; ++lap)
    EXPECT_EQ(book->ReadCell(2, 1 + lap, 2), SheetValue::Value(lap));

  SheetJob marks;
  for (int32_t row : {laps, laps + 1})
    marks.ops.append({SheetOpKind::SetCell, 1, SheetRange::Cell(row, 1), SheetValue::Literal("X")});
  ASSERT_TRUE(RunSheetJob(*book, marks).Ok());
  Feed(race, race.events.size());
  ASSERT_GT(TeamCar.Laps, laps);
  Click("btnUpdateNew");
  EXPECT_EQ(book->ReadCell(1, laps, 1), SheetValue::Literal("X")) << "the lap before the last written";
  for (int32_t lap = laps; lap <= TeamCar.Laps; ++lap)
    EXPECT_EQ(book->ReadCell(1, 1 + lap, 1), SheetValue::Value(lap));
  EXPECT_EQ(Window().Cycle().LastLapUpdated, TeamCar.Laps);
  book->Close();
}

// A report whose workbook is not linked (after a restart, or after the office ended) links the
// workbook of its path box itself; a workbook that cannot be linked is named as the reason. A lap of
// more than an hour (a red flag) is written in the stint report.
TEST_F(ExcelInterfaceOfficeTest, AReportLinksItsWorkbookItselfAndWritesALapOfAnHour) {
  const FeedSimSession race = Race();
  Feed(race, race.events.size());
  std::unique_ptr<OfficeWorkbook> book = Workbook("reports.xlsx", {"Ranks", "Stints"});
  form_->Item("mnuExcelExport")->trigger();
  ShowTab(Window().tabReports);
  Window().edtReportWorkbook->setText(Path("reports.xlsx"));
  Combo("cbxtheoreticalSheet")->setEditText("Ranks");
  Click("btnExporttheoretical");
  EXPECT_EQ(Window().windowTitle().toStdString(), "Excel Interface - Theoretical Lap Report Complete.");
  EXPECT_EQ(book->ReadCell(1, 2, 1), SheetValue::Value(1));

  // Linked with "Load" as well, so that the stint report's cell shows the lap's own value.
  Click("btnLoadReportWorkbook");
  ASSERT_GT(LiveRunningOrder.size(), 1);
  TCompetitorInfo& leader = Competitors[LiveRunningOrder[1].Slot];
  leader.LapTimes[2].LapTime = int64_t(3725500) * LiveSessionInfo.TimeFactor;
  Combo("cbxStintReportSheet")->setEditText("Stints");
  Click("btnStintReport");
  EXPECT_EQ(book->ReadCell(2, 2, 7), SheetValue::Value(3725.5)) << "lap 2 of the leader's first stint";

  office_->Link().Terminate();
  Click("btnExporttheoretical");
  EXPECT_EQ(Window().windowTitle().toStdString(), "Excel Interface - Theoretical Lap Report Complete.");

  // Closed in the office and moved away: "Load" finds no file and its dialog is cancelled.
  office_->Link().LinkWorkbook(Path("reports.xlsx"), false)->Close();
  ASSERT_TRUE(QFile::rename(Path("reports.xlsx"), Path("moved.xlsx")));
  Click("btnExporttheoretical");
  EXPECT_EQ(Window().windowTitle().toStdString(),
            "Excel Interface - Theoretical Lap Report not exported: the report workbook cannot be reached "
            "(The workbook is no longer open in the office.).");
}

// The lap-time columns say what they left out: section cells named after sections the track does not
// have (its sections are S1, S2 ...), a row whose sheet is not in the workbook, and a "Refresh" with
// nothing new to write.
TEST_F(ExcelInterfaceOfficeTest, LapTimeColumnsAndRefreshSayWhatTheyLeftOut) {
  const FeedSimSession race = Race();
  Feed(race, race.events.size());
  std::unique_ptr<OfficeWorkbook> book = Workbook("laps.xlsx", {"Team", "CarA"});
  LinkLive("laps.xlsx", "Team");
  const QString carA = Competitors[0].Number, carB = Competitors[1].Number;
  AddRow(carA, "CarA");
  Window().AddCarToList(carB);  // its sheet box still reads "Select"
  RowBox(carB)->click();
  ShowTab(Window().tabLapTimes);
  RowCell(carA, 10)->setText("K1");  // the first section cell: section "S01"
  ASSERT_TRUE(ChooseFromListMenu("mnuRefreshLapTimes"));
  QStringList sections;
  for (const TSectionData& section : TrackData.SectionList) sections << section.Name;
  ASSERT_TRUE(sections.contains("S1"));
  const QString note = "Section columns not written: the track has no section named S01 (its sections: " +
                       sections.join(", ") + ").";
  const TCompetitorInfo& a = Competitors[FindOrAddCompetitor(carA, -1, false)];
  int32_t last = int32_t(a.LapTimes.size()) - 1;
  while (last > 0 && a.LapTimes.List()[last].LapTime <= 0) --last;
  const QString refreshed = QStringLiteral(
                                "Lap times refreshed: car %1 laps 1 to %2 written; car %3: no worksheet "
                                "\"Select\" in the live workbook. ")
                                .arg(carA)
                                .arg(last)
                                .arg(carB);
  EXPECT_EQ(Window().windowTitle().toStdString(), (refreshed + note).toStdString());
  const QLabel* status = Window().tabLapTimes->findChild<QLabel*>("labLapTimesStatus");
  ASSERT_TRUE(status) << "the tab shows what its columns left out";
  EXPECT_EQ(status->text().toStdString(), (refreshed + note).toStdString());
  EXPECT_EQ(book->ReadCell(2, 2, 2), SheetValue::Value(1));
  EXPECT_EQ(book->ReadCell(2, 2, 11), SheetValue::Blank());

  ASSERT_TRUE(ChooseFromListMenu("mnuRefreshLapTimes"));
  const QString nothing = QStringLiteral(
                              "Lap times not refreshed: car %1: every lap is written already; car %2: no "
                              "worksheet \"Select\" in the live workbook.")
                              .arg(carA, carB);
  EXPECT_EQ(Window().windowTitle().toStdString(), nothing.toStdString());
  book->Close();
}

// The first Load starts the office: the window says so while it waits, and the feed goes on being
// decoded meanwhile. The path box shows a whole path; the lap-time rows stand under their header.
TEST_F(ExcelInterfaceOfficeTest, FirstLoadShowsTheOfficeStartingWhileTheTimingGoesOn) {
  OfficeLinkOptions fresh = Options();
  fresh.pipeName += QStringLiteral("_fresh");
  fresh.profileFolder += QStringLiteral("_fresh");
  Window().OfficeOptions = fresh;
  {
    OfficeLink maker(fresh);
    maker.CreateWorkbook(Path("first.xlsx"), {"Laps"})->Close();
    maker.Terminate();
  }
  form_->Item("mnuExcelExport")->trigger();
  QStringList captions;
  QObject::connect(&Window(), &QWidget::windowTitleChanged,
                   [&captions](const QString& caption) { captions << caption; });
  // The race waits in the input buffer; the program's own processing timer decodes it meanwhile.
  const FeedSimSession race = Race();
  for (const FeedSimEvent& event : race.events) AppendInput(event.line);
  ASSERT_TRUE(Competitors.isEmpty());
  Window().edtLiveWorkbook->setText(Path("first.xlsx"));
  Window().LoadWorkbook(Window().btnLoadLiveWorkbook);
  EXPECT_TRUE(captions.value(1).startsWith("Starting the office and opening first.xlsx"))
      << captions.join(" | ").toStdString();
  EXPECT_FALSE(Competitors.isEmpty())
      << "the feed was decoded while the office started" << captions.join(" | ").toStdString()
      << dialogs_.Texts().join(" | ").toStdString();
  EXPECT_EQ(Window().windowTitle(), "Connected to Excel Application, first.xlsx.");
  EXPECT_EQ(Window().findChild<QComboBox*>("cbxLapSheet")->itemText(0), "Laps");
  OfficeLink(fresh).Terminate();  // the office this test started

  Window().resize(900, 600);
  QApplication::processEvents();
  EXPECT_GE(Window().edtLiveWorkbook->width(), 300);
  Window().AddCarToList("7");
  Window().AddCarToList("12");
  Window().pgMain->setCurrentWidget(Window().tabLapTimes);
  QApplication::processEvents();
  QLabel* header = nullptr;
  for (QLabel* label : Window().tabLapTimes->findChildren<QLabel*>())
    if (label->text() == "Car #") header = label;
  ASSERT_TRUE(header && RowBox("7"));
  EXPECT_LT(RowBox("7")->mapTo(Window().tabLapTimes, QPoint()).y() -
                header->mapTo(Window().tabLapTimes, QPoint()).y(),
            2 * header->height() + 20);
  test::SaveArtifact(Window().grab().toImage(), "frmExcelInterface_lap_times");
}

// A spreadsheet session as its user ran it when the program once ended without a message: the live
// export and two lap-time rows running and every report exported, then "Enabled" off, both rows
// unticked, the Reports tab and the stint export, with the timer ticking between the steps. Before each
// step in turn the office ends or closes both workbooks: the program goes on, says what was not
// written, and "Load" links the workbooks again. (The sanitizer build runs this under ASan and UBSan.)
TEST_F(ExcelInterfaceOfficeTest, TheOfficeEndingOrFailingAtAnyStepNeverEndsTheProgram) {
  const FeedSimSession race = Race();
  QString liveFile, reportFile, carA, carB;
  struct Step {
    const char* name;
    std::function<void()> run;
  };
  const QList<Step> steps = {
      {"link",
       [&] {
         LinkLive(liveFile, "Team");
         Window().edtReportWorkbook->setText(Path(reportFile));
         Window().LoadWorkbook(Window().btnLoadReportWorkbook);
       }},
      {"live export on", [&] { Window().ckLiveUpdate->click(); }},
      {"two rows",
       [&] {
         AddRow(carA, "CarA");
         AddRow(carB, "CarB");
       }},
      {"laps", [&] { Feed(race, race.events.size() * 3 / 4); }},
      {"every report",
       [&] {
         Box("cbxSn")->setChecked(true);
         for (const char* sheet :
              {"cbxFastLapSheet", "cbxtheoreticalSheet", "cbxTowReportsSheet", "cbxBestSectorsSheet",
               "cbxBestLapSectorsSheet", "cbxStintReportSheet", "cbxSectorAverageSheet"})
           Window().findChild<QComboBox*>(sheet)->setEditText("Report");
         for (const char* button : {"btnExportFastLap", "btnExporttheoretical", "btnExportTowReports",
                                    "btnExportBestSectors", "btnExportBestLapSectors", "btnStintReport",
                                    "btnExportSectorAverages", "btnExportSectorTimesLog", "btnExportAll"})
           Button(button)->click();
       }},
      {"Enabled off", [&] { Window().ckLiveUpdate->click(); }},
      {"rows unticked",
       [&] {
         RowBox(carA)->click();
         RowBox(carB)->click();
       }},
      {"Reports tab", [&] { Window().pgMain->setCurrentWidget(Window().tabReports); }},
      {"stint export", [&] { Button("btnStintReport")->click(); }},
  };
  const auto closeIfOpen = [this](const QString& file) {
    try {
      office_->Link().LinkWorkbook(Path(file), false)->Close();
    } catch (const SpreadsheetError&) {
      // Not open in the office.
    }
  };
  for (qsizetype failing = 0; failing < steps.size(); ++failing) {
    // The office ends (and starts again, which takes a while) before three steps: the laps the timer
    // writes, "Enabled" off and the stint export; before the others it closes the workbooks.
    const bool ending = QList<qsizetype>{3, 5, 8}.contains(failing);
    SCOPED_TRACE(std::string(ending ? "the office ends before: " : "the workbooks close before: ") +
                 steps[failing].name);
    // A new start of the program, without the earlier variant's session to restore.
    Stop();
    ResetModelGlobals();
    ClearInput();
    QFile::remove(dir_.filePath("data/LastSession.ini"));
    Start();
    Window().OfficeOptions = Options();
    fed_ = 0;
    liveFile = QStringLiteral("session%1.xlsx").arg(failing);
    reportFile = QStringLiteral("reports%1.xlsx").arg(failing);
    std::unique_ptr<OfficeWorkbook> live = Workbook(liveFile, {"Team", "CarA", "CarB"});
    std::unique_ptr<OfficeWorkbook> reports = Workbook(reportFile, {"Report"});
    Feed(race, race.events.size() / 3);
    ASSERT_GE(Competitors.size(), 3);
    MakeTeamCar(Competitors[0].Number);
    carA = Competitors[1].Number;
    carB = Competitors[2].Number;
    for (qsizetype step = 0; step < steps.size(); ++step) {
      if (step == failing && ending) office_->Link().Terminate();
      if (step == failing && !ending) {
        live->Close();
        reports->Close();
      }
      steps[step].run();
      Window().SetUpdateNewLaps();
      Window().LiveUpdateCheck();  // the timer ticks between the user's steps
    }
    // "Load" links the report workbook again (the office started again when it had ended) and writes.
    Window().LoadWorkbook(Window().btnLoadReportWorkbook);
    ASSERT_EQ(Window().windowTitle(), "Connected to Excel Application, " + reportFile + ".");
    Button("btnStintReport")->click();
    EXPECT_EQ(Window().windowTitle(), "Excel Interface - Stint LapTimes Report Complete.");
    std::unique_ptr<OfficeWorkbook> written = office_->Link().LinkWorkbook(Path(reportFile), false);
    EXPECT_EQ(written->ReadCell(1, 2, 1), SheetValue::Value(1));
    closeIfOpen(reportFile);
    closeIfOpen(liveFile);
  }
}

}  // namespace
}  // namespace tarvik
