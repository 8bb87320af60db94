// "Stint Fuel" on a time card opened with the main window's Time Card item during a race with yellows
// and stops: while the car has no fuel economy the column's title says so; once the post-pit dialog
// gives it one, each lap adds the fuel of one lap at the rate of its own flag, in litres in a metric
// session.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>

#include "fed_race_window_test.h"
#include "model/competitor_registry.h"
#include "platform/ini_file.h"
#include "reports/time_card_form.h"
#include "strategy/post_pit_car_form.h"

namespace tarvik {
namespace {

class TimeCardStintFuelTest : public test::FedRaceWindowTest {
 protected:
  static QString Title(const TfrmTimeCard& card, int field) {
    return card.dbgResults->model()->headerData(field, Qt::Horizontal).toString();
  }
  // The post-pit dialog's fuel boxes for the car, applied (metric: litres and litres per 100 km).
  void SetFuelEconomy(const QString& number, const char* green, const char* yellow) {
    Item("mnuPostPitSettings")->trigger();
    TfrmPostPitCar& dialog = *Forms.frmPostPitCar;
    dialog.cbxCarNumber->setEditText(number);
    dialog.SelectCar();
    dialog.edtCustomFuelCapacity->setText("70");
    dialog.edtCustomFuelUsed->setText("0");
    dialog.edtCustomGreenEconomy->setText(QString::fromLatin1(green));
    dialog.edtCustomYellowEconomy->setText(QString::fromLatin1(yellow));
    dialog.btnApply->click();
  }
};

TEST_F(TimeCardStintFuelTest, EachLapAddsTheFuelOfItsOwnFlagInTheSessionsUnits) {
  FeedSimOptions options;
  options.seed = 29;
  options.cars = 6;
  options.laps = 24;
  options.pitEvery = 9;
  options.yellowFlags = 2;
  // The engineer's fuel economy file sets no economy: the cars come with none.
  QDir().mkpath(dir_.filePath("data"));
  IniFile economies(dir_.filePath("data/FuelEconomy.ini"));
  economies.WriteFloat("FuelEconomy", "Green", 0);
  economies.WriteFloat("FuelEconomy", "Yellow", 0);
  ASSERT_TRUE(economies.UpdateFile());
  StartRace(options, QSize(1100, 700));
  Item("mnuMetric")->trigger();
  ASSERT_TRUE(LiveSessionInfo.Metric);
  FeedUntilEveryCarHas(2);
  const QString number = Competitors.at(0).Number;
  dialogs_.QueueInput(number);
  Item("mnuTimeCard")->trigger();
  ASSERT_FALSE(TimeCardWindows.isEmpty());
  TfrmTimeCard& card = *TimeCardWindows.last();
  const int fuel = card.ShownTable()->FieldIndex("StintFuel");
  ASSERT_GE(fuel, 0);
  ASSERT_TRUE(card.mnuStintFuel->isChecked());
  EXPECT_FALSE(card.dbgResults->isColumnHidden(fuel));
  EXPECT_EQ(Title(card, fuel), "StintFuel (no fuel economy)");
  for (int row = 0; row < card.ShownTable()->RowCount(); ++row)
    EXPECT_EQ(card.dbgResults->model()->index(row, fuel).data().toString(), "") << "no fuel counted";

  SetFuelEconomy(number, "60", "30");
  const TCompetitorInfo& car = Competitors.at(FindCompetitor(number));
  ASSERT_GT(car.FuelEconomyGreen, 0);
  const int32_t counted = car.Laps + 1;  // the first lap counted with the economy
  FeedAll();
  card.mnuRefresh->trigger();
  EXPECT_EQ(Title(card, fuel), "StintFuel (L)");

  // Each lap's value, and its flag, as the card shows them.
  const MemTable& table = *card.ShownTable();
  QMap<int32_t, std::pair<double, QString>> laps;
  for (int row = 0; row < table.RowCount(); ++row)
    laps.insert(table.Value(row, "Lap").toInt(), {table.Value(row, fuel).toDouble(), table.Value(row, "Flag").toString()});
  const double litresPerGallon = 3.7854118;
  const auto litres = [&](const QString& flag) {
    const bool green = flag == "G" || flag == "W" || flag == "K";
    return LiveSessionInfo.TrackLength / (green ? car.FuelEconomyGreen : car.FuelEconomyYellow) * litresPerGallon;
  };
  int greenAfterYellow = 0, checked = 0;
  for (int32_t lap = counted + 1; lap <= car.Laps; ++lap) {
    ASSERT_TRUE(laps.contains(lap) && laps.contains(lap - 1)) << lap;
    const auto [value, flag] = laps.value(lap);
    if (value == 0) continue;  // refuelled in the pits
    SCOPED_TRACE("lap " + std::to_string(lap) + " under " + flag.toStdString());
    EXPECT_NEAR(value - laps.value(lap - 1).first, litres(flag), 1e-9);
    greenAfterYellow += flag == "G" && laps.value(lap - 1).second == "Y" ? 1 : 0;
    ++checked;
  }
  EXPECT_GT(checked, 10);
  EXPECT_GT(greenAfterYellow, 0) << "a green lap after a yellow one is counted at the green rate";
}

}  // namespace
}  // namespace tarvik
