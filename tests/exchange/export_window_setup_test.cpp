// The export window's setup as its user keeps it: the sheet lists, choices and the window's place back
// after the program ended without closing it and after a restart, the settings saved to and loaded from
// a file through the list's menu, and the lap-time list built and edited through its menu, the menu
// acting on the row right-clicked and on no row once the user has moved on.
#include <QFile>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>

#include "artifacts.h"
#include "common/install_location.h"
#include "export_window_office_fixture.h"
#include "model/model_globals.h"
#include "platform/ini_file.h"
#include "wait_for.h"

namespace tarvik {
namespace {

using ExportWindowSetupTest = test::ExcelInterfaceOfficeTest;

QStringList Items(const QComboBox& box) {
  QStringList items;
  for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
  return items;
}

TEST_F(ExportWindowSetupTest, TheSetupComesBackAfterACrashAndTheWindowAndItsPlaceAfterARestart) {
  std::unique_ptr<OfficeWorkbook> live = Workbook("live.xlsx", {"Team", "Laps"});
  std::unique_ptr<OfficeWorkbook> reports = Workbook("reports.xlsx", {"Ranks", "Sectors"});
  form_->Item("mnuExcelExport")->trigger();
  Window().edtLiveWorkbook->setText(Path("live.xlsx"));
  Click("btnLoadLiveWorkbook");
  test::ClickCheckBox(*Box("ckTitle"));
  ShowTab(Window().tabReports);
  Window().edtReportWorkbook->setText(Path("reports.xlsx"));
  Click("btnLoadReportWorkbook");
  Combo("cbxFastLapSheet")->setCurrentIndex(1);
  Window().AddCarToList("7");

  // The program ends without closing the window: what was set a moment ago is in its settings.
  const auto saved = [] {
    const IniFile ini(SettingsFileToWrite());
    return ini.ReadString("frmExcelInterface", "cbxFastLapSheet_Text", {}) == "Sectors" &&
           ini.ReadString("Car_0", "RegNr", {}) == "7";
  };
  ASSERT_TRUE(test::WaitFor(saved)) << "the setup is saved when it changes";
  Stop();
  Start();
  Window().OfficeOptions = Options();
  EXPECT_TRUE(Window().isVisible()) << "the window was open";
  EXPECT_EQ(Items(*Combo("cbxLapTimeSheet")), (QStringList{"Team", "Laps"}));
  EXPECT_EQ(Items(*Combo("cbxDriverSheet")), (QStringList{"Team", "Laps"}));
  EXPECT_EQ(Items(*Combo("cbxFastLapSheet")), (QStringList{"Ranks", "Sectors"}));
  EXPECT_EQ(Combo("cbxFastLapSheet")->currentText(), "Sectors");
  EXPECT_FALSE(Box("ckTitle")->isChecked());
  EXPECT_EQ(RowCars(), QStringList{"7"});
  EXPECT_EQ(Items(*RowSheet(0)), (QStringList{"Team", "Laps"}));

  // Closed where the user put it, then the program ends saving its settings and starts again.
  Window().move(Window().pos() + QPoint(7, 5));
  QApplication::processEvents();  // the window system moves it
  const QRect place = Window().geometry();
  Window().close();
  ExitSavingSettings();
  Start();
  EXPECT_FALSE(Window().isVisible()) << "the window was closed";
  form_->Item("mnuExcelExport")->trigger();
  EXPECT_EQ(Window().geometry(), place);
  EXPECT_EQ(Items(*Combo("cbxTrackMapSheet")), (QStringList{"Ranks", "Sectors"}));
  EXPECT_EQ(Items(*Combo("cbxLapSheet")), (QStringList{"Team", "Laps"}));
}

TEST_F(ExportWindowSetupTest, SettingsSavedToAFileAndLoadedBackThroughTheListsMenu) {
  std::unique_ptr<OfficeWorkbook> live = Workbook("live.xlsx", {"Team", "Laps"});
  std::unique_ptr<OfficeWorkbook> other = Workbook("other.xlsx", {"Other"});
  form_->Item("mnuExcelExport")->trigger();
  Window().edtLiveWorkbook->setText(Path("live.xlsx"));
  Click("btnLoadLiveWorkbook");
  Edit("edtLapCell")->setText("C5");
  Window().AddCarToList("7");
  RowSheet(0)->setCurrentIndex(1);
  RowCell("7", 1)->setText("K1");
  ShowTab(Window().tabLapTimes);

  dialogs_.QueueFileName({});  // cancelled: nothing written
  ASSERT_TRUE(ChooseFromListMenu("mnuSaveSettings"));
  dialogs_.QueueFileName(Path("export.ini"));
  ASSERT_TRUE(ChooseFromListMenu("mnuSaveSettings"));
  const ScriptedDialogs::Call& save = dialogs_.Calls().last();
  EXPECT_EQ(save.title, "Save Excel Export Module Settings");
  EXPECT_EQ(save.file.filter, "Configuration Files|*.ini|All Files|*.*");
  const IniFile file(Path("export.ini"));
  EXPECT_EQ(file.ReadString("Excel", "edtLapCell", {}), "C5");
  EXPECT_EQ(file.ReadString("frmExcelInterface", "cbxLapTimeSheet_Items", {}), "Team<CRLF>Laps<CRLF>");
  EXPECT_EQ(file.ReadInteger("frmExcelInterface", "liveupdatetimer", 0), 1000);
  EXPECT_EQ(file.ReadString("Car_0", "Sheet", {}), "Laps");
  EXPECT_EQ(file.ReadString("Car_0", "LapCell", {}), "K1");

  // Another workbook and another setup, then the file loaded back.
  ShowTab(Window().tabLiveExport);
  Window().edtLiveWorkbook->setText(Path("other.xlsx"));
  Click("btnLoadLiveWorkbook");
  Edit("edtLapCell")->setText("A1");
  ShowTab(Window().tabLapTimes);
  ASSERT_TRUE(ChooseFromListMenu("mnuClearCarList"));
  dialogs_.QueueFileName(Path("export.ini"));
  ASSERT_TRUE(ChooseFromListMenu("mnuLoadSettings"));
  EXPECT_EQ(dialogs_.Calls().last().title, "Load Excel Export Module Settings");
  EXPECT_EQ(Edit("edtLapCell")->text(), "C5");
  EXPECT_EQ(Window().edtLiveWorkbook->text(), Path("live.xlsx"));
  EXPECT_EQ(Items(*Combo("cbxLapTimeSheet")), (QStringList{"Team", "Laps"}));
  ASSERT_EQ(RowCars(), QStringList{"7"});
  EXPECT_EQ(RowSheet(0)->currentText(), "Laps");
  EXPECT_EQ(Items(*RowSheet(0)), (QStringList{"Team", "Laps"}));
  EXPECT_EQ(RowCell("7", 1)->text(), "K1");
}

// Every cell address box of a lap-time row, section cells included, shows a six-character address whole
// beside the next one, at the window's default size.
TEST_F(ExportWindowSetupTest, TheCellAddressBoxesShowAWholeAddress) {
  const FeedSimSession race = Race();
  Feed(race, race.events.size() / 4);
  ASSERT_FALSE(TrackData.SectionList.isEmpty());
  form_->Item("mnuExcelExport")->trigger();
  ShowTab(Window().tabLapTimes);
  Window().AddCarToList("7");
  const int cells = 10 + int(TrackData.SectionList.size());
  for (int k = 0; k < cells; ++k) RowCell("7", k)->setText(k % 2 ? "A101" : "AB1024");
  QApplication::processEvents();
  QApplication::processEvents();  // the scroll area takes up the rows' new size
  for (int k = 0; k < cells; ++k) {
    QLineEdit& edit = *RowCell("7", k);
    QStyleOptionFrame frame;
    frame.initFrom(&edit);
    frame.rect = edit.rect();
    frame.lineWidth = edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, &edit);
    const int room = edit.style()->subElementRect(QStyle::SE_LineEditContents, &frame, &edit).width() - 4;
    EXPECT_GE(room, edit.fontMetrics().horizontalAdvance(edit.text()))
        << "cell " << k << ": " << edit.width();
    if (k > 0) {
      EXPECT_GT(edit.x(), RowCell("7", k - 1)->geometry().right()) << "cell " << k << " covers none";
    }
  }
  EXPECT_TRUE(Window().tabLapTimes->findChild<QScrollArea*>()->horizontalScrollBar()->isVisible())
      << "the cells beyond the tab's width are reached by scrolling";
  test::SaveArtifact(Window().grab().toImage(), "frmExcelInterface_cell_addresses");
}

// Add Car, Add All Cars (twice), Apply Sheet to all, Edit Car Number and Delete Car on the row
// right-clicked, Refresh and Clear List, each chosen with the mouse from the list's menu.
TEST_F(ExportWindowSetupTest, TheCarListsMenuActsOnTheRowRightClickedAndOnNoneOnceTheUserMovedOn) {
  const FeedSimSession race = Race();
  Feed(race, race.events.size() / 2);
  ASSERT_GE(Competitors.size(), 4);
  std::unique_ptr<OfficeWorkbook> book = Workbook("cars.xlsx", {"Team", "Cars"});
  LinkLive("cars.xlsx", "Team");
  Window().resize(1100, 700);
  Window().activateWindow();
  QApplication::setActiveWindow(&Window());
  ShowTab(Window().tabLapTimes);
  QStringList cars;
  for (const TCompetitorInfo& car : Competitors) cars << car.Number;

  dialogs_.QueueInput(cars[2]);
  ASSERT_TRUE(ChooseFromListMenu("mnuAddCar"));
  EXPECT_EQ(dialogs_.Calls().last().title, "Add Car to Lap Times Export List");
  ASSERT_TRUE(ChooseFromListMenu("mnuAddAllCars"));
  ASSERT_TRUE(ChooseFromListMenu("mnuAddAllCars"));
  QStringList listed = cars;
  listed.move(2, 0);
  ASSERT_EQ(RowCars(), listed) << "each car once, the one added first in its place";

  RowSheet(0)->setCurrentIndex(RowSheet(0)->findText("Cars"));
  ASSERT_TRUE(ChooseFromListMenu("mnuApplySheettoall"));
  for (int row = 0; row < listed.size(); ++row) EXPECT_EQ(RowSheet(row)->currentText(), "Cars") << row;

  test::RightClick(*RowBox(listed[1]));
  dialogs_.QueueInput(QStringLiteral("999"));
  ASSERT_TRUE(test::ChooseMenuItem("mnuEditCarNumber"));
  EXPECT_EQ(dialogs_.Calls().last().text, "Enter New Car Number");
  listed[1] = "999";
  EXPECT_EQ(RowCars(), listed);

  // The row after the one deleted moves up with its tick, its sheet and its cells.
  const QString moving = listed[3];
  test::ClickCheckBox(*RowBox(moving));
  RowCell(moving, 0)->setText("K1");
  test::RightClick(*RowBox(listed[2]));
  ASSERT_TRUE(test::ChooseMenuItem("mnuDeleteCar"));
  listed.removeAt(2);
  ASSERT_EQ(RowCars(), listed);
  EXPECT_TRUE(RowBox(moving)->isChecked());
  EXPECT_EQ(RowSheet(2)->currentText(), "Cars");
  EXPECT_EQ(RowCell(moving, 0)->text(), "K1");

  // A right click outside the check boxes, and the menu key on a row after the user went to another
  // tab and back, offer no row to edit or delete.
  test::RightClick(*RowBox(listed[0]));
  ASSERT_TRUE(test::OpenMenu());
  EXPECT_TRUE(Window().ppmLapTimes->findChild<QAction*>("mnuDeleteCar")->isVisible());
  test::OpenMenu()->close();
  EXPECT_FALSE(ChooseFromListMenu("mnuDeleteCar"));
  EXPECT_FALSE(ChooseFromListMenu("mnuEditCarNumber"));
  test::RightClick(*RowBox(listed[0]));
  test::OpenMenu()->close();
  ShowTab(Window().tabLiveExport);
  ShowTab(Window().tabLapTimes);
  RowBox(moving)->setFocus(Qt::TabFocusReason);
  test::PressMenuKey(*RowBox(moving));
  EXPECT_FALSE(test::ChooseMenuItem("mnuDeleteCar"));
  EXPECT_EQ(RowCars(), listed);

  // The moved row writes its own car with its own cells.
  ASSERT_TRUE(ChooseFromListMenu("mnuRefreshLapTimes"));
  EXPECT_EQ(book->ReadCell(2, 2, 11), SheetValue::Literal(moving));
  ASSERT_TRUE(ChooseFromListMenu("mnuClearCarList"));
  EXPECT_TRUE(RowCars().isEmpty());
  EXPECT_TRUE(Window().Cycle().lapTimeRows.isEmpty());
  book->Close();
}

}  // namespace
}  // namespace tarvik
