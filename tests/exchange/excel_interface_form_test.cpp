// The export window as its user drives it: shown from the main window's menu during a simulated race
// with a team car, linked to a workbook (an in-memory one here; the office itself is tested beside),
// writing the team car's laps on its ticks, starting over after a data clear, and keeping its settings.
#include "exchange/excel_interface_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "artifacts.h"
#include "common/install_location.h"
#include "common/time_format.h"
#include "exchange/spreadsheet/export_window_place.h"
#include "exchange/spreadsheet/lap_time_car_list.h"
#include "fake_spreadsheet.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "shell/input_buffer.h"
#include "shell/program_window_fixture.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {
namespace {

// A fake workbook shared between the test and the window, which owns a handle to it.
class SharedFake : public SpreadsheetBackend {
 public:
  explicit SharedFake(FakeSpreadsheet& fake) : fake_(fake) {}
  QStringList WorksheetNames() override { return fake_.WorksheetNames(); }
  void SetManualCalculation(bool manual) override { fake_.SetManualCalculation(manual); }
  void Apply(const QList<SheetOp>& ops, qsizetype& done) override { fake_.Apply(ops, done); }
  QString CellText(int32_t sheet, int32_t row, int32_t column) override {
    return fake_.CellText(sheet, row, column);
  }
  void AddWorksheet(const QString& name) override { fake_.AddWorksheet(name); }
  void ShowWorksheet(int32_t sheet) override { fake_.ShowWorksheet(sheet); }

 private:
  FakeSpreadsheet& fake_;
};

class ExcelInterfaceFormTest : public test::ProgramWindowTest {
 protected:
  TfrmExcelInterface& Window() { return *Forms.frmExcelInterface; }
  // Links the window's live slot to the in-memory workbook under a file name that exists.
  void LinkFake() {
    const QString path = dir_.filePath("live.xlsx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    Window().OpenWorkbook = [this](const QString&) { return std::make_unique<SharedFake>(fake_); };
    Window().edtLiveWorkbook->setText(path);
  }
  FakeSpreadsheet fake_;
};

TEST_F(ExcelInterfaceFormTest, TicksWriteTheTeamCarsLapsAndStartOverAfterAClear) {
  Start();
  form_->Item("mnuAutoTemplate")->trigger();
  FeedSimOptions options;
  options.seed = 5;
  options.cars = 6;
  options.laps = 8;
  const FeedSimSession race = FeedSimulator(options).Generate();
  qsizetype fed = 0;
  auto feed = [&](qsizetype end) {
    for (; fed < end && fed < race.events.size(); ++fed) AppendInput(race.events[fed].line);
    form_->ProcessInputTimer();
  };
  feed(race.events.size() / 3);
  TeamCars = QString::fromLatin1(race.standings[1].number);
  form_->setTeamCar(nullptr);

  form_->Item("mnuExcelExport")->trigger();
  ASSERT_TRUE(Window().isVisible());
  LinkFake();
  Window().findChild<QComboBox*>("cbxLapSheet")->setEditText("Laps");
  Window().ApplySheettoAllTeams();
  Window().ckLiveUpdate->click();
  ASSERT_TRUE(Window().liveupdatetimer->isActive());
  EXPECT_TRUE(Window().windowTitle().startsWith("Connected to Excel Application, live.xlsx"));
  feed(race.events.size());
  Window().LiveUpdateCheck();

  ASSERT_GT(TeamCar.Laps, 3);
  EXPECT_EQ(Window().Cycle().LastLapUpdated, TeamCar.Laps);
  EXPECT_TRUE(Window().windowTitle().endsWith(" Lap " + QString::number(TeamCar.Laps)));
  EXPECT_EQ(fake_.At(1, 1), SheetValue::Literal("LAP"));
  for (int32_t lap = 1; lap <= TeamCar.Laps; ++lap) {
    EXPECT_EQ(fake_.At(1 + lap, 1), SheetValue::Value(lap));
    const double seconds = TeamCar.LapTimes.List()[lap].LapTime / 1000.0 / LiveSessionInfo.TimeFactor;
    EXPECT_EQ(fake_.At(1 + lap, 3),
              SheetValue::Literal(FormatSeconds(seconds, false, LiveSessionInfo.TimeDigits)))
        << lap;
  }
  test::SaveArtifact(Window().grab().toImage(), "frmExcelInterface");

  fake_.cells.clear();
  form_->ClearData(nullptr);
  EXPECT_EQ(Window().Cycle().LastLapUpdated, 0);
  fed = 0;  // the session again, from its start
  feed(race.events.size() / 2);
  TeamCars = QString::fromLatin1(race.standings[1].number);
  form_->setTeamCar(nullptr);
  Window().SetUpdateNewLaps();
  Window().LiveUpdateCheck();
  EXPECT_EQ(fake_.At(1, 1), SheetValue::Literal("LAP"));
  EXPECT_EQ(fake_.At(2, 1), SheetValue::Value(1));
}

TEST_F(ExcelInterfaceFormTest, SettingsComeBackAfterSaveAndALoadReadsThemAgain) {
  Start();
  Window().findChild<QLineEdit*>("edtLapCell")->setText("C5");
  Window().AutoPopulateCells();
  EXPECT_EQ(Window().findChild<QLineEdit*>("edtPitOutTimeCELL")->text(), "U5");
  for (const char* car : {"7", "12", "3", "7", ""}) Window().AddCarToList(car);
  Window().findChild<QCheckBox*>("ckTitle")->setChecked(false);
  Window().close();  // saves

  Window().findChild<QLineEdit*>("edtLapCell")->setText("A1");
  Window().findChild<QCheckBox*>("ckTitle")->setChecked(true);
  Window().ClearCarList();
  form_->LoadSettings(form_.get());  // the program's own file: the window reads it again
  EXPECT_EQ(Window().findChild<QLineEdit*>("edtLapCell")->text(), "C5");
  EXPECT_FALSE(Window().findChild<QCheckBox*>("ckTitle")->isChecked());
  EXPECT_FALSE(Window().ckLiveUpdate->isChecked());
  EXPECT_TRUE(Window().findChild<QCheckBox*>("ckClass")->isHidden());
  QStringList cars;
  for (const TLapTimeSettings& row : Window().Cycle().lapTimeRows) cars << row.CarNumber;
  EXPECT_EQ(cars, (QStringList{"7", "12", "3"}));
}

// The track map row: its controls hidden until a report workbook is linked; the title goes into the
// start cell, the map's picture of the shown size onto the clipboard, and its sheet to the front.
// The sector times log: a click on "Abort" while it runs stops it.
TEST_F(ExcelInterfaceFormTest, TrackMapToTheClipboardAndTheSectorLogAborted) {
  Start();
  form_->Item("mnuExcelExport")->trigger();
  TfrmExcelInterface& window = Window();
  EXPECT_TRUE(window.btnExportTrackMap->isHidden());
  EXPECT_FALSE(window.btnExportTrackMap->isEnabled());
  EXPECT_FALSE(window.findChild<QLabel*>("labTrackMap")->isHidden());
  const QString path = dir_.filePath("report.xlsx");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  window.OpenWorkbook = [this](const QString&) { return std::make_unique<SharedFake>(fake_); };
  window.edtReportWorkbook->setText(path);
  window.LoadWorkbook(window.btnLoadReportWorkbook);
  EXPECT_TRUE(window.btnExportTrackMap->isEnabled());

  ASSERT_TRUE(frmCarTracker);
  window.cbxTrackMapSheet->setEditText("Summary");
  window.edtTrackmapCell->setText("C4");
  window.ExportTrackMap();
  EXPECT_EQ(fake_.At(2, 4, 3), SheetValue::Literal("Track Map"));
  EXPECT_EQ(fake_.shown, 2);
  const QImage picture = QApplication::clipboard()->image();
  EXPECT_EQ(picture.size(), frmCarTracker->MapImage()->size());
  EXPECT_TRUE(dialogs_.Texts().last().startsWith("Not yet implemented, please paste clipboard"));

  window.edtTrackmapCell->setText("c4");  // no column letters: the title is refused, no picture
  QApplication::clipboard()->clear();
  window.ExportTrackMap();
  EXPECT_EQ(dialogs_.Texts().last(), "Please make sure Excel is not in Interactive Mode.");
  EXPECT_TRUE(QApplication::clipboard()->image().isNull());

  TSectionData section;
  section.Name = "S1";
  section.SectionType = "S";
  TrackData.SectionList = {section};
  window.findChild<QCheckBox*>("cbxSn")->setChecked(true);
  OpenSessionDatabase(QStringLiteral("tarvik.abs"), true);
  SessionDatabase.Execute("INSERT INTO Competitors (SessionCode, Number, Class) VALUES ('R', '7', 'GT')");
  for (int lap = 1; lap <= 3; ++lap) {
    SessionDatabase.Execute(
        "INSERT INTO SessionLog (SessionCode, Number, Class, Laps, LapTime) "
        "VALUES ('R', '7', 'GT', ?1, 60000)",
        {lap});
    SessionDatabase.Execute(
        "INSERT INTO SectionLog (SessionCode, Number, Section, SectionTime, Lap) "
        "VALUES ('R', '7', 'S1', ?1, ?2)",
        {25000 + lap, lap});
  }
  // The user clicks "Abort" while the first section's header is written.
  QTimer::singleShot(0, window.btnExportSectorTimesLog, &QPushButton::click);
  window.ExportSectorTimesLog();
  EXPECT_EQ(window.btnExportSectorTimesLog->text(), "Export");
  EXPECT_EQ(window.windowTitle(), "Excel Interface - Sector Times Log Report aborted.");
  window.ExportSectorTimesLog();
  EXPECT_EQ(window.windowTitle(), "Excel Interface - Sector Times Log Report Complete.");
  EXPECT_DOUBLE_EQ(fake_.At(3, 4, 7).number, 25.003 / LiveSessionInfo.TimeFactor);
}

TEST(ExportSettingsTest, CarSectionsFollowTheListAndTheWindowStaysOnTheDesktop) {
  QTemporaryDir dir;
  IniFile ini(dir.filePath("x.ini"));
  QList<TLapTimeSettings> rows;
  for (const char* car : {"1", "2", "3", "4", "5"}) AddCarToList(rows, car);
  SaveLapTimeCars(ini, rows);
  rows.resize(3);
  rows[1].Enabled = true;
  rows[1].LapCell = "K1";
  rows[1].DriverCell = "K2";
  rows[1].SectionTimes = {"L2", "", "N2"};
  SaveLapTimeCars(ini, rows);
  EXPECT_TRUE(ini.SectionExists("Car_2"));
  EXPECT_FALSE(ini.SectionExists("Car_3"));
  EXPECT_TRUE(ini.SectionExists("Car_4"));
  const QList<TLapTimeSettings> loaded = LoadLapTimeCars(ini);
  ASSERT_EQ(loaded.size(), 3);
  EXPECT_TRUE(loaded[1].Enabled);
  EXPECT_EQ(loaded[1].LapCell, "K1");
  EXPECT_EQ(loaded[1].DriverCell, "K2") << "every cell of a row is kept";
  EXPECT_EQ(loaded[1].SectionTimes, (QStringList{"L2", "", "N2"}));
  EXPECT_EQ(loaded[2].DriverCell, "F1");
  ini.WriteString("Car_1", "RegNr", "1");  // a repeated car adds no row; the next section still reads
  EXPECT_EQ(LoadLapTimeCars(ini).size(), 2);

  TLapTimeSettings row;
  row.LastLapUpdated = 9;
  EditCarNumber(row, "77");
  EXPECT_EQ(row.LastLapUpdated, 0);

  const QRect desktop(0, 0, 1920, 1080);
  EXPECT_EQ(KeepExportWindowOnDesktop({-500, 10, 400, 300}, desktop).left(), 0);
  EXPECT_EQ(KeepExportWindowOnDesktop({3000, 10, 1000, 300}, desktop).left(), 920);
  EXPECT_EQ(KeepExportWindowOnDesktop({100, 2000, 400, 300}, desktop).top(), 780);
}

}  // namespace
}  // namespace tarvik
