// The report windows through the main window during a feed simulator race: the PopUps menu opens
// them and each follows the drains it shows (a card with "Live Update" its car's new laps at the display
// tick), a new session drops the analyses' tables, Quick Print to a file keeps every document, and after
// Save Settings and a new start the windows are back as they were.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include "artifacts.h"
#include "common/application_title.h"
#include "common/install_location.h"
#include "common/widgets/alert_form.h"
#include "common/widgets/grid_printing.h"
#include "feed_simulator.h"
#include "grids/display_refresh_cycle.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "pdf_text.h"
#include "platform/dialogs.h"
#include "reports/f1_form.h"
#include "reports/f2_form.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"
#include "reports/quick_print_form.h"
#include "reports/time_card_form.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "test_startup_environment.h"
#include "trackmap/car_tracker_form.h"
#include "widget_mouse.h"

namespace tarvik {
namespace {

// Every document on one PDF writer, each from a new page, counted.
class MapsPage final : public PrintDocuments {
 public:
  explicit MapsPage(QPdfWriter& writer) : writer_(writer) {}
  void SetCopies(int) override {}
  bool Begin(QPainter& painter, const QString&) override {
    ++Count;
    return painter.isActive() ? writer_.newPage() : painter.begin(&writer_);
  }
  QPagedPaintDevice& Device() override { return writer_; }
  void End(QPainter&) override {}
  void Abort(QPainter&) override {}
  void Finish(QPainter& painter) override {
    if (painter.isActive()) painter.end();
  }
  int Count = 0;

 private:
  QPdfWriter& writer_;
};

class MainWindowReportsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    ClearInput();
    InstallDialogs(&dialogs_);
    SetCommandLineParams({"-offline"});
    Start();
    FeedSimOptions options;
    options.seed = 9;
    options.cars = 6;
    options.laps = 6;
    events_ = FeedSimulator(options).Generate().events;
    OpenSessionDatabase(dir_.filePath("data/race.abs"), true);
  }
  void TearDown() override {
    Stop();
    TimeCardWindows.clear();
    CloseSessionDatabase();
    ClearInput();
    InstallDialogs(nullptr);
    SetCommandLineParams({});
    ResetModelGlobals();
  }
  void Start() {
    form_ = std::make_unique<TfrmMain>(test::TestStartupEnvironment(dir_));
    ASSERT_TRUE(form_->StartupOK);
    CreateProgramForms(form_.get());
    form_->show();
    if (Forms.frmAlert) Forms.frmAlert->hide();
  }
  void Stop() {
    DestroyProgramForms();
    form_.reset();
  }
  // The lap rows of the lap times grid that hold a time.
  static int LapCells() {
    int cells = 0;
    const StringGrid& grid = *Forms.F3->sgdResults;
    for (int row = Forms.F3->Calculation.FirstDataRow; row < grid.RowCount(); ++row)
      for (int col = 1; col < grid.ColCount(); ++col) cells += grid.Cell(col, row).isEmpty() ? 0 : 1;
    return cells;
  }
  // Feeds the race's lines up to (not including) the n-th completed lap and drains them.
  void FeedUntilLap(int n) {
    for (int laps = 0; next_ < events_.size(); ++next_) {
      if (events_[next_].line.startsWith("$C") && ++laps >= n) break;
      AppendInput(events_[next_].line);
    }
    form_->Dispatcher()->ProcessInput();
  }

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TfrmMain> form_;
  QList<FeedSimEvent> events_;
  qsizetype next_ = 0;
};

TEST_F(MainWindowReportsTest, BestSplitsFollowTheDrainsAndLiveCardsTheDisplayTick) {
  FeedUntilLap(13);  // two laps of every car
  form_->togglePopUps(form_->Item("mnuFastestSplits"));
  ASSERT_TRUE(Forms.F1->isVisible());
  const int rowsBefore = Forms.F1->sgdResults->RowCount();
  const QString car = Competitors[0].Number;
  TfrmTimeCard* card = ShowTimeCardForCars(car, form_.get());
  card->mnuLiveUpdate->setChecked(true);
  const int lapsBefore = card->ShownTable()->RecordCount();

  FeedUntilLap(30);
  EXPECT_GE(Forms.F1->sgdResults->RowCount(), rowsBefore);
  EXPECT_EQ(Forms.F1->sgdResults->RowCount(), Competitors.size() + 1) << "rebuilt after the drain";
  EXPECT_EQ(card->ShownTable()->RecordCount(), lapsBefore) << "cards wait for the display tick";
  form_->UpdateDisplays();
  EXPECT_EQ(card->ShownTable()->RecordCount(), Competitors[0].Laps);
  EXPECT_GT(Competitors[0].Laps, lapsBefore);
}

// "Stint Fuel" on a card opened with the main window's Time Card item: a column of the fuel each lap
// left used since the car's last refuelling, shown or hidden by the item.
TEST_F(MainWindowReportsTest, TimeCardsShowTheFuelUsedInTheStint) {
  FeedUntilLap(32);
  const TCompetitorInfo& car = Competitors[0];
  dialogs_.QueueInput(car.Number);
  form_->Item("mnuTimeCard")->trigger();
  ASSERT_FALSE(TimeCardWindows.isEmpty());
  TfrmTimeCard& card = *TimeCardWindows.last();
  const MemTable& table = *card.ShownTable();
  const int fuel = table.FieldIndex("StintFuel");
  ASSERT_GE(fuel, 0);
  int used = 0;
  for (int row = 0; row < table.RowCount(); ++row) {
    const int lap = table.Value(row, "Lap").toInt();
    ASSERT_LT(lap, car.LapTimes.size());
    EXPECT_DOUBLE_EQ(table.Value(row, fuel).toDouble(), car.LapTimes.at(lap).FuelUsed) << "lap " << lap;
    used += car.LapTimes.at(lap).FuelUsed > 0 ? 1 : 0;
  }
  EXPECT_GT(used, 0);
  QTableView& grid = *card.dbgResults;
  ASSERT_TRUE(card.mnuStintFuel->isChecked());
  EXPECT_FALSE(grid.isColumnHidden(fuel));
  test::RightClick(*grid.viewport());
  ASSERT_TRUE(test::ChooseMenuItem("mnuStintFuel"));
  EXPECT_TRUE(grid.isColumnHidden(fuel));
  test::RightClick(*grid.viewport());
  ASSERT_TRUE(test::ChooseMenuItem("mnuStintFuel"));
  EXPECT_FALSE(grid.isColumnHidden(fuel));
}

TEST_F(MainWindowReportsTest, PopUpsOpenTheAnalysesWhichFollowTheDrains) {
  FeedUntilLap(13);
  for (const char* item : {"mnuTrapSpeeds", "mnuLapTimes", "mnuFastestLaps"})
    form_->togglePopUps(form_->Item(item));
  ASSERT_TRUE(Forms.F2->isVisible() && Forms.F3->isVisible() && Forms.F4->isVisible());
  const int lapCells = LapCells();
  EXPECT_GT(lapCells, 0);

  FeedUntilLap(32);
  EXPECT_EQ(Forms.F2->sgdResults->RowCount(), Competitors.size() + 1) << "rebuilt after new best splits";
  EXPECT_EQ(Forms.F4->sgdResults->RowCount(), Competitors.size() + 1) << "rebuilt after new best laps";
  EXPECT_EQ(LapCells(), lapCells) << "the lap times wait for the display tick";
  form_->DisplayCycle->triggerUpdateDisplays();
  EXPECT_GT(LapCells(), lapCells) << "recalculated at the tick after completed laps";
  EXPECT_TRUE(Forms.F3->windowTitle().startsWith("F3 - Lap Times per Driver ["));

  form_->Item("mnuQuickPrint")->trigger();
  EXPECT_TRUE(Forms.frmQuickPrint->isVisible());
  // Both analysis maps on one page, drawn by the map windows made for the print.
  QPdfWriter page(test::ArtifactPath("TfrmQuickPrint.pdf"));
  MapsPage documents(page);
  Forms.frmQuickPrint->SetDocuments(&documents);
  for (QCheckBox* box : Forms.frmQuickPrint->findChildren<QCheckBox*>())
    box->setChecked(box == Forms.frmQuickPrint->cbxPrintSF4 || box == Forms.frmQuickPrint->cbxPrintSF1 ||
                    box == Forms.frmQuickPrint->cbxPrintMaps);
  Forms.frmQuickPrint->PrintReports();
  EXPECT_EQ(dialogs_.Texts().last(), "2 Reports Printed.");
  EXPECT_EQ(documents.Count, 1);
  ASSERT_TRUE(form_->BestLapMap && form_->BestSplitsMap);
  EXPECT_FALSE(form_->BestSplitsMap->isVisible()) << "made for the print, hidden again";
  // Grouped reports: one more document, the track map drawn in a place of its own on it.
  QList<QRect> mapAreas;
  const auto drawMap = Forms.frmQuickPrint->Maps.PrintMap;
  Forms.frmQuickPrint->Maps.PrintMap = [&](QWidget& map, QPainter& painter, QPagedPaintDevice& device,
                                           const QRect& area) {
    EXPECT_EQ(&map, frmCarTracker.data());
    mapAreas.append(area);
    return drawMap(map, painter, device, area);
  };
  for (QCheckBox* box : Forms.frmQuickPrint->findChildren<QCheckBox*>())
    box->setChecked(box == Forms.frmQuickPrint->cbxPrintF4 || box == Forms.frmQuickPrint->cbxPrintF1 ||
                    box == Forms.frmQuickPrint->cbxPrintF2 || box == Forms.frmQuickPrint->cbxPrintGroup);
  Forms.frmQuickPrint->PrintReports();
  EXPECT_EQ(dialogs_.Texts().last(), "3 Reports Printed.");
  EXPECT_EQ(documents.Count, 2);
  ASSERT_EQ(mapAreas.size(), 1);
  EXPECT_GT(mapAreas[0].height(), 0);
  for (QWidget* window : std::initializer_list<QWidget*>{Forms.F2, Forms.F3, Forms.F4})
    EXPECT_FALSE(test::SaveArtifact(window->grab().toImage(), "T" + window->objectName()).isEmpty());

  form_->ClearData(nullptr);
  EXPECT_EQ(Forms.F2->Analysis.Table(), nullptr);
  EXPECT_EQ(Forms.F4->Analysis.Table(), nullptr);
}

// Quick Print while the printer prints to a PDF file (as another print's dialog left it): it asks for a
// file of its own, keeps every document in it, each from a new page, says where it went, and leaves the
// other print's file and the printer's choice alone.
TEST_F(MainWindowReportsTest, QuickPrintToAFileKeepsEveryDocumentAndSaysWhereItWent) {
  FeedUntilLap(30);
  const QString other = dir_.filePath("other.pdf");
  ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
  ProgramPrinter().setOutputFileName(other);
  form_->Item("mnuQuickPrint")->trigger();
  TfrmQuickPrint& dialog = *Forms.frmQuickPrint;
  ASSERT_TRUE(dialog.isVisible());
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
    box->setChecked(box != dialog.cbxPrintGroup && box != dialog.cbxPrintMaps);
  dialogs_.Clear();
  const QString chosen = dir_.filePath("quick.pdf");
  dialogs_.QueueFileName(chosen);
  const QPoint middle = dialog.btnPrint->rect().center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, middle, dialog.btnPrint->mapToGlobal(middle), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dialog.btnPrint, &click);
  }

  ASSERT_EQ(dialogs_.Calls().first().type, ScriptedDialogs::CallType::SaveFile);
  EXPECT_EQ(dialogs_.Calls().first().title, "Quick Print to PDF");
  ASSERT_EQ(dialogs_.Texts().size(), 1);
  EXPECT_EQ(dialogs_.Texts().last(), "6 Reports Printed.\nWritten to " + chosen);
  const QString text = test::PdfText(chosen);
  EXPECT_GE(text.count(kApplicationTitle), 6) << "six documents, each under its header line";
  EXPECT_GE(test::PdfPageCount(text), 6) << "each document from a page of its own";
  for (const char* report : {"BestTime", "Theoretical", "TopSpeed", "Lap/Car"})
    EXPECT_TRUE(text.contains(report)) << report;
  EXPECT_FALSE(QFileInfo::exists(other)) << "the other print's file is not Quick Print's";
  EXPECT_EQ(ProgramPrinter().outputFileName(), other) << "the printer keeps the choice of its dialog";
}

TEST_F(MainWindowReportsTest, AfterSaveSettingsAndANewStartTheWindowsAreBackAsTheyWere) {
  form_->togglePopUps(form_->Item("mnuLapTimes"));
  Forms.F3->mnuTowFilter->setChecked(true);
  Forms.F3->TowLapColor = 0x00FF00;
  form_->togglePopUps(form_->Item("mnuFastestLaps"));
  Forms.F4->mnuHeatMap->setChecked(true);
  form_->Item("mnuQuickPrint")->trigger();
  Forms.frmQuickPrint->cbxPrintSF1->setChecked(false);
  Forms.frmQuickPrint->btnCancel->click();
  form_->saveProgramSettings(nullptr);
  Stop();
  Start();
  EXPECT_TRUE(Forms.F3->isVisible());
  EXPECT_TRUE(Forms.F3->mnuTowFilter->isChecked());
  EXPECT_EQ(Forms.F3->TowLapColor, 0x00FF00u);
  EXPECT_TRUE(Forms.F4->isVisible());
  EXPECT_TRUE(Forms.F4->mnuHeatMap->isChecked());
  EXPECT_FALSE(Forms.F2->isVisible());
  EXPECT_FALSE(Forms.frmQuickPrint->cbxPrintSF1->isChecked());
  EXPECT_TRUE(Forms.frmQuickPrint->cbxPrintF1->isChecked());
}

}  // namespace
}  // namespace tarvik
