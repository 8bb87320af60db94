// The export window across the program's ends and starts, against a real headless office: the cells of
// every lap-time row kept through a restart, an exit saving the settings and the list's Save and Load
// Settings, each car then writing into its own cells; and the window open at the exit open again at the
// next start.
#include <QFile>

#include "common/install_location.h"
#include "common/spreadsheet_columns.h"
#include "exchange/spreadsheet/lap_values.h"
#include "export_window_office_fixture.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/ini_file.h"
#include "wait_for.h"

namespace tarvik {
namespace {

using ExportWindowRestartTest = test::ExcelInterfaceOfficeTest;

// What a cell of the workbook holds, as the office reads it back: an empty text reads as an empty cell.
SheetValue AsRead(const SheetValue& written) {
  return written.kind == SheetValue::Kind::Text && written.text.isEmpty() ? SheetValue::Blank() : written;
}

// The ten cells of listed car `i`, columns A to J, and one section cell in L, 100 rows below car i - 1.
QStringList CellsOf(int i) {
  QStringList cells;
  for (int k = 0; k < 10; ++k) cells << ExcelColumnLetters(1 + k) + QString::number(1 + 100 * i);
  return cells << "L" + QString::number(1 + 100 * i);
}

// What a listed car's row writes for one lap, by the column of each cell edit (0 the car number ... 9 the
// gap), as the session holds the lap.
QList<SheetValue> LapRowValues(const QString& car, const TLapTimes& lap) {
  return {SheetValue::Literal(car),
          SheetValue::Value(lap.Lap),
          LiveTimeValue(lap.LapTime, true),
          SheetValue::Literal(CrossingStatus(lap)),
          SheetValue::Literal(lap.TrackStatus),
          SheetValue::Literal(lap.Driver),
          LiveTimeValue(lap.ElapsedTime, true),
          SheetValue::Value(lap.Rank),
          SheetValue::Literal(lap.TimeBLeader),
          SheetValue::Literal(lap.TimeBPrec)};
}

// Three cars on one sheet at A1, A101 and A201: a start after the program was killed, a start after an
// exit that saved the settings, and the list's Save Settings, Clear List and Load Settings each give
// back every cell of every row; "Refresh" then puts each car's laps, cell by cell, in its own rows.
TEST_F(ExportWindowRestartTest, EveryRowKeepsEveryCellAndEachCarWritesIntoItsOwnCells) {
  const FeedSimSession race = Race();
  Feed(race, race.events.size() / 4);
  ASSERT_GE(Competitors.size(), 3);
  ASSERT_FALSE(TrackData.SectionList.isEmpty());
  const QStringList cars{Competitors[0].Number, Competitors[1].Number, Competitors[2].Number};
  std::unique_ptr<OfficeWorkbook> book = Workbook("cars.xlsx", {"Cars"});
  form_->Item("mnuExcelExport")->trigger();
  Window().edtLiveWorkbook->setText(Path("cars.xlsx"));
  Click("btnLoadLiveWorkbook");
  ShowTab(Window().tabLapTimes);
  for (int i = 0; i < cars.size(); ++i) {
    AddRow(cars[i], "Cars");
    for (int k = 0; k < 11; ++k) {
      ASSERT_TRUE(RowCell(cars[i], k)) << "car " << cars[i].toStdString() << " cell " << k;
      RowCell(cars[i], k)->setText(CellsOf(i)[k]);
    }
  }
  const auto expectEveryCell = [&](const char* after) {
    ASSERT_EQ(RowCars(), cars) << after;
    for (int i = 0; i < cars.size(); ++i) {
      EXPECT_TRUE(RowBox(cars[i])->isChecked()) << after;
      for (int k = 0; k < 11; ++k) {
        const QLineEdit* cell = RowCell(cars[i], k);
        ASSERT_TRUE(cell) << after << ": car " << cars[i].toStdString() << " cell " << k;
        EXPECT_EQ(cell->text().toStdString(), CellsOf(i)[k].toStdString())
            << after << ": car " << cars[i].toStdString() << " cell " << k;
      }
    }
  };
  const auto startAgain = [this] {
    ResetModelGlobals();
    ClearInput();
    QFile::remove(dir_.filePath("data/LastSession.ini"));  // no restore offered: the race is fed again
    Start();
    Window().OfficeOptions = Options();
    fed_ = 0;
  };

  // Killed: the setup was saved as it was typed.
  ASSERT_TRUE(test::WaitFor(
      [&cars] { return IniFile(SettingsFileToWrite()).ReadString("Car_2", "RegNr", {}) == cars[2]; }));
  Stop();
  startAgain();
  ASSERT_NO_FATAL_FAILURE(expectEveryCell("a start after the program was killed"));
  ExitSavingSettings();
  startAgain();
  ASSERT_NO_FATAL_FAILURE(expectEveryCell("a start after File > Exit with Save Settings"));
  ShowTab(Window().tabLapTimes);
  dialogs_.QueueFileName(Path("cars.ini"));
  ASSERT_TRUE(ChooseFromListMenu("mnuSaveSettings"));
  ASSERT_TRUE(ChooseFromListMenu("mnuClearCarList"));
  ASSERT_TRUE(RowCars().isEmpty());
  dialogs_.QueueFileName(Path("cars.ini"));
  ASSERT_TRUE(ChooseFromListMenu("mnuLoadSettings"));
  ASSERT_NO_FATAL_FAILURE(expectEveryCell("Load Settings"));

  Feed(race, race.events.size());
  ShowTab(Window().tabLiveExport);
  Click("btnLoadLiveWorkbook");
  ShowTab(Window().tabLapTimes);
  ASSERT_TRUE(ChooseFromListMenu("mnuRefreshLapTimes"));
  ASSERT_TRUE(Window().windowTitle().startsWith("Lap times refreshed"))
      << Window().windowTitle().toStdString();
  for (int i = 0; i < cars.size(); ++i) {
    const TCompetitorInfo& car = Competitors[FindOrAddCompetitor(cars[i], -1, false)];
    ASSERT_GT(car.Laps, 2);
    for (int32_t j = 1; j < car.LapTimes.size(); ++j) {
      const TLapTimes& lap = car.LapTimes.List()[j];
      if (lap.LapTime <= 0) continue;
      const QList<SheetValue> values = LapRowValues(cars[i], lap);
      for (int k = 0; k < values.size(); ++k)
        EXPECT_EQ(book->ReadCell(1, 1 + 100 * i + j, 1 + k), AsRead(values[k]))
            << "car " << cars[i].toStdString() << " lap " << j << " column " << k;
    }
  }
  book->Close();
}

// The window open when the program ends through File > Exit opens again at the next start, whether the
// settings were saved at the exit or not; one the user closed stays closed.
TEST_F(ExportWindowRestartTest, TheWindowOpenAtTheExitIsOpenAgainAtTheNextStart) {
  form_->Item("mnuExcelExport")->trigger();
  ASSERT_TRUE(Window().isVisible());
  ExitSavingSettings();
  Start();
  EXPECT_TRUE(Window().isVisible()) << "after an exit saving the settings";
  ExitWithoutSavingSettings();
  Start();
  EXPECT_TRUE(Window().isVisible()) << "after an exit without saving the settings";
  Window().close();
  ExitSavingSettings();
  Start();
  EXPECT_FALSE(Window().isVisible()) << "closed by the user before the exit";
}

}  // namespace
}  // namespace tarvik
