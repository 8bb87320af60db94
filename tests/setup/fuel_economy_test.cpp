#include "setup/fuel_economy.h"

#include <QFile>

#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "setup/fuel_economy_csv.h"
#include "setup_test_fixture.h"

namespace tarvik {
namespace {

class FuelEconomy : public SetupLogicTest {
 protected:
  TCompetitorInfo& AddCar(const QString& number, const QString& driver = {}) {
    TCompetitorInfo& car = Competitors[FindOrAddCompetitor(number, -1, true)];
    car.LastName = driver;
    return car;
  }
  QString FileText() const {
    QFile file(File("FuelEconomy.ini"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  FuelEconomySave Save(bool metric = false) const {
    FuelEconomySave save;
    save.defaultGreen = 3.25;
    save.defaultYellow = 7;
    save.capacity = 18.5;
    save.metric = metric;
    save.trackLength = 2.5;
    save.raceLaps = 200;
    save.paceLaps = 2;
    return save;
  }
};

TEST_F(FuelEconomy, DefaultsShownWithoutAFile) {
  const IniFile none = OpenFuelEconomyFile();
  EXPECT_EQ(DefaultEconomyText(none, true, false), "3.2");
  EXPECT_EQ(DefaultEconomyText(none, false, false), "8.0");
  EXPECT_EQ(DefaultEconomyText(none, true, true), "73.50");
  EXPECT_EQ(DefaultEconomyText(none, false, true), "29.40");
  // A car the model added before any save carries the model's own defaults.
  EXPECT_EQ(AddCar("7").FuelEconomyGreen, 3.25);
  EXPECT_EQ(Competitors[0].FuelEconomyYellow, 7);

  IniFile low = OpenFuelEconomyFile();
  low.WriteString("FuelEconomy", "Green", "0.5");
  EXPECT_EQ(DefaultEconomyText(low, true, true), "235.21");
  EXPECT_EQ(ShownEconomy(-2, true), "235.21");
}

TEST_F(FuelEconomy, DerivedFiguresAndBackComputedEconomies) {
  const FuelFigures figures = DeriveFuelFigures(3.25, 7, 18.5, 2.5, 200, 2);
  EXPECT_EQ(QString::number(*figures.stops, 'f', 1), "7.4");
  EXPECT_NEAR(*figures.greenPerLap, 0.769, 0.001);
  EXPECT_NEAR(*figures.greenPerTank, 24.05, 0.001);
  EXPECT_NEAR(*figures.yellowPerTank, 51.8, 0.001);

  EXPECT_DOUBLE_EQ(*EconomyFromFuelPerLap(2.5, 0.5), 5);
  EXPECT_EQ(QString::number(*EconomyFromLapsPerTank(12, 2.5, 18.5), 'f', 4), "1.6216");
  // Nothing divides by a value of 0 or less.
  EXPECT_FALSE(EconomyFromFuelPerLap(2.5, 0));
  EXPECT_FALSE(EconomyFromLapsPerTank(12, 2.5, 0));
  EXPECT_FALSE(DeriveFuelFigures(0, -1, 18.5, 2.5, 200, 2).stops);
  EXPECT_FALSE(DeriveFuelFigures(3.25, 7, 0, 2.5, 200, 2).stops);
  EXPECT_FALSE(DeriveFuelFigures(3.25, 7, 18.5, 0, 200, 2).greenPerLap);
}

TEST_F(FuelEconomy, SaveGivesPitWindowsAndRecountsTheFuelStint) {
  TCompetitorInfo& car = AddCar("12", "Varga");
  car.Laps = 5;
  car.LastPitLap = 2;
  car.LapTimes.resize(6);
  for (int lap = 3; lap <= 5; ++lap) car.LapTimes[lap].TrackStatus = QStringLiteral("G");
  car.LapTimes[2].TrackStatus = QStringLiteral("Y");
  IniFile file = OpenFuelEconomyFile();
  ASSERT_TRUE(SaveFuelEconomy({{"12", "Varga", "3.25", "7"}}, Save(), file));

  const TCompetitorInfo& saved = Competitors[0];
  EXPECT_EQ(saved.PitWindowLaps, (QList<int32_t>{8, 32, 56, 80, 104, 128, 152, 176}));
  EXPECT_EQ(saved.FuelCapacity, 18.5);
  QStringList fuel;
  for (int lap = 2; lap <= 5; ++lap) fuel << QString::number(saved.LapTimes[lap].FuelUsed, 'f', 3);
  EXPECT_EQ(fuel, (QStringList{"0.000", "0.357", "1.126", "1.896"}));
  EXPECT_TRUE(FileText().contains("[Car_12]\r\nGreen=3.25\r\nYellow=7\r\n"));
}

TEST_F(FuelEconomy, SaveFindsCarsNeverAddsAndChecksEveryValueFirst) {
  AddCar("3");
  AddCar("5");
  IniFile file = OpenFuelEconomyFile();
  // A cell that is no number refuses the whole save: no car and no file changes.
  EXPECT_FALSE(SaveFuelEconomy({{"3", "", "4.5", "7"}, {"5", "", "x", "7"}}, Save(), file));
  EXPECT_EQ(Competitors[0].FuelEconomyGreen, 3.25);
  EXPECT_FALSE(QFile::exists(File("FuelEconomy.ini")));

  // Metric cells in litres per 100 km; a cell of 0 takes the default; a row of a car that is not in
  // the table is passed over.
  SetDecimalSeparator(u',');
  ASSERT_TRUE(SaveFuelEconomy({{"3", "", "47,04", "0"}, {"99", "", "1", "1"}}, Save(true), file));
  EXPECT_NEAR(Competitors[0].FuelEconomyGreen, 5.0, 0.001);
  EXPECT_EQ(Competitors[0].FuelEconomyYellow, 7);
  EXPECT_EQ(Competitors.size(), 2);
  EXPECT_TRUE(FileText().contains("Green=5.00"));  // "." whatever the program's separator
  EXPECT_FALSE(FileText().contains("Car_99"));
  // A file written with "," by an older copy still reads (for a car without an economy of its own).
  Competitors[0].FuelEconomyGreen = 0;
  IniFile comma = OpenFuelEconomyFile();
  comma.WriteString("Car_3", "Green", "4,5");
  EXPECT_EQ(FuelEconomyRows(comma, false)[0].green, "4,50");
}

TEST_F(FuelEconomy, ShowingTheRowsOnlyReads) {
  TCompetitorInfo& car = AddCar("8", "Ilves");
  car.FuelEconomyGreen = 0;
  car.FuelCapacity = 22;
  LiveSessionInfo.TrackLength = 2.5;
  const QList<FuelEconomyRow> rows = FuelEconomyRows(OpenFuelEconomyFile(), false);
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].green, "3.20");
  EXPECT_EQ(rows[0].driver, "Ilves");
  EXPECT_EQ(car.FuelEconomyGreen, 0);
  EXPECT_EQ(car.FuelCapacity, 22);
  EXPECT_FALSE(QFile::exists(File("FuelEconomy.ini")));
}

TEST_F(FuelEconomy, ResetKeepsOneBackup) {
  IniFile file = OpenFuelEconomyFile();
  file.WriteFloat("FuelEconomy", "Green", 4);
  ASSERT_TRUE(file.UpdateFile());
  ResetFuelEconomyFile();
  EXPECT_FALSE(QFile::exists(File("FuelEconomy.ini")));
  EXPECT_TRUE(QFile::exists(File("FuelEconomy.bak")));
  ResetFuelEconomyFile();  // no file: nothing happens
  EXPECT_TRUE(QFile::exists(File("FuelEconomy.bak")));
}

TEST_F(FuelEconomy, CsvHeaderAliasesAndUnits) {
  AddCar("4").Driver = QStringLiteral("Kept");
  IniFile file = OpenFuelEconomyFile();
  const QStringList lines = {"Nr,Driver,Green,Yellow(L/100KM),Capacity,Class", "4,New,4,47.0429,75.708,GT",
                             "21,Sand,x,-1,,LMP", ",,5,5,5,"};
  EXPECT_EQ(ImportFuelEconomyCsv(lines, file), 2);
  const TCompetitorInfo& four = Competitors[FindCompetitor("4")];
  EXPECT_EQ(four.Driver, "Kept");
  EXPECT_EQ(four.Class, "GT");
  EXPECT_DOUBLE_EQ(four.FuelEconomyGreen, 4);        // plain "Green": mpg
  EXPECT_NEAR(four.FuelEconomyYellow, 5.0, 0.0001);  // litres per 100 km
  EXPECT_NEAR(four.FuelCapacity, 20.0, 0.0001);      // litres, as the yellow column is metric
  const TCompetitorInfo& added = Competitors[FindCompetitor("21")];
  EXPECT_EQ(added.Driver, "Sand");
  EXPECT_EQ(added.FuelEconomyGreen, 3.25);  // not a number, below 0, blank: unchanged
  EXPECT_TRUE(QFile::exists(File("FuelEconomy.ini")));
}

TEST_F(FuelEconomy, CsvRoundTripInBothUnits) {
  for (const bool metric : {false, true}) {
    SCOPED_TRACE(metric ? "metric" : "US");
    ResetModelGlobals();
    SideFileDataFolder = dir_.path() + "/";
    TCompetitorInfo& car = AddCar("9", "=Doe, \"JJ\"");
    car.FuelEconomyGreen = 3.4;
    car.FuelEconomyYellow = 7.7;
    const QStringList lines = FuelEconomyCsvLines(FuelEconomyRows(IniFile(), metric), metric);
    EXPECT_EQ(lines[0],
              metric ? "Car,Driver,Green(L/100KM),Yellow(L/100KM)" : "Car,Driver,GREEN(MPG),YELLOW(MPG)");
    EXPECT_TRUE(lines[1].startsWith("9,\"'=Doe, \"\"JJ\"\"\","));  // formula-safe, quoted, comma kept

    Competitors[0].FuelEconomyGreen = 1;
    Competitors[0].FuelEconomyYellow = 1;
    IniFile file = OpenFuelEconomyFile();
    ASSERT_EQ(ImportFuelEconomyCsv(lines, file), 1);
    EXPECT_NEAR(Competitors[0].FuelEconomyGreen, 3.4, 0.01);
    EXPECT_NEAR(Competitors[0].FuelEconomyYellow, 7.7, 0.02);
  }
}

}  // namespace
}  // namespace tarvik
