// The strategy reports' values as the engineer reads them in a fed race, opened from the main window's
// menu: a lap struck in the best laps window is neither its driver's fastest lap in the driver
// performance report nor its stint's in the stint report, the driver performance CSV numbers its rows
// as the grid does, and a stint without a lap yet shows no fastest lap.
#include <gtest/gtest.h>

#include <QFile>
#include <QTableView>

#include "grid_mouse.h"
#include "model/competitor_registry.h"
#include "model/struck_laps.h"
#include "reports/f4_form.h"
#include "strategy/driver_performance_form.h"
#include "strategy/stint_report_form.h"
#include "strategy_race_fixture.h"

namespace tarvik {
namespace {

class StrategyReportValuesTest : public StrategyWindowsTest {
 protected:
  static const TCompetitorInfo& Car(const QString& number) { return Competitors.at(FindCompetitor(number)); }
  static double Seconds(int64_t time) { return double(time) / 1000.0 / std::max(LiveSessionInfo.TimeFactor, 1); }
  // The lap times (time units) of laps from..to of the car that `counts` takes, fastest first.
  static QList<int64_t> LapTimes(const TCompetitorInfo& car, int32_t from, int32_t to,
                                 const std::function<bool(const TLapTimes&)>& counts) {
    QList<int64_t> times;
    for (int32_t lap = std::max(from, 1); lap <= to && lap < car.LapTimes.size(); ++lap) {
      const TLapTimes& record = car.LapTimes.at(lap);
      if (record.LapTime > 0 && counts(record)) times.append(record.LapTime);
    }
    std::sort(times.begin(), times.end());
    return times;
  }
  static int Column(const QTableView& view, const QString& field) {
    for (int col = 0; col < view.model()->columnCount(); ++col)
      if (view.model()->headerData(col, Qt::Horizontal).toString() == field) return col;
    return -1;
  }
  TfrmStintReport& StintReport() {
    Item("mnuStintReport")->trigger();
    TfrmStintReport& report = *Forms.frmStintReport;
    if (!report.mnuIncludeFollowCars->isChecked()) report.mnuIncludeFollowCars->trigger();
    report.mnuRefresh->trigger();
    return report;
  }
};

TEST_F(StrategyReportValuesTest, AStruckLapIsNeitherItsDriversNorItsStintsFastest) {
  FeedAll();
  AllCarsInTheTeam();
  Item("mnuFastestLaps")->trigger();
  TF4& bestLaps = *Forms.F4;
  bestLaps.mnuRefresh->trigger();
  const QString number = bestLaps.sgdResults->Cell(2, 1).trimmed();
  const int32_t struck = Car(number).FastLap;
  const int64_t struckTime = Car(number).FastTime;
  const QString driver = Car(number).LapTimes.at(struck).Driver;
  test::ClickCell(*bestLaps.sgdResults, 2, 1);
  dialogs_.QueueAnswer(YesButton);  // "Invalidate Lap #... for Car #...?"
  bestLaps.mnuInvalidateFastLap->trigger();
  ASSERT_TRUE(IsStruckLap(Car(number).LapTimes.at(struck)));

  Item("mnuDriverPerformanceReport")->trigger();
  TfrmDriverPerformance& performance = *Forms.frmDriverPerformance;
  performance.Report.CountA = 3;
  performance.mnuRefresh->trigger();
  const QList<int64_t> driven = LapTimes(Car(number), 1, Car(number).Laps, [&](const TLapTimes& lap) {
    return lap.Driver == driver && !IsStruckLap(lap);
  });
  ASSERT_GE(driven.size(), 3);
  const MemTable& rows = *performance.Report.Table;
  int found = 0;
  for (int row = 0; row < rows.RowCount(); ++row) {
    if (rows.Value(row, "Car").toString() != number || rows.Value(row, "Driver").toString() != driver) continue;
    ++found;
    EXPECT_NE(rows.Value(row, "FastTime").toDouble(), Seconds(struckTime));
    EXPECT_NEAR(rows.Value(row, "FastTime").toDouble(), Seconds(driven[0]), 1e-9);
    EXPECT_NEAR(rows.Value(row, "Top_A").toDouble(), Seconds(driven[0] + driven[1] + driven[2]) / 3, 1e-9);
  }
  EXPECT_EQ(found, 1) << "the driver's row";

  const MemTable& stints = *StintReport().StintTimesTable();
  found = 0;
  for (int row = 0; row < stints.RowCount(); ++row) {
    if (stints.Value(row, "Car").toString() != number) continue;
    const int32_t in = stints.Value(row, "Lap_IN").toInt();
    const int32_t out = stints.IsNull(row, stints.FieldIndex("Lap_OUT")) ? Car(number).Laps
                                                                          : stints.Value(row, "Lap_OUT").toInt();
    if (struck < in || struck > out) continue;
    ++found;
    const QList<int64_t> inStint =
        LapTimes(Car(number), in, out, [](const TLapTimes& lap) { return !IsStruckLap(lap); });
    ASSERT_FALSE(inStint.isEmpty());
    EXPECT_NE(stints.Value(row, "FL").toInt(), struck);
    EXPECT_NEAR(stints.Value(row, "FLapTime").toDouble(), Seconds(inStint[0]), 1e-9);
  }
  EXPECT_GE(found, 1) << "the stint of lap " << struck;
}

// The driver performance grid numbers its rows under P: Save CSV writes those numbers, not blanks.
TEST_F(StrategyReportValuesTest, DriverPerformanceCsvNumbersItsRowsAsTheGridDoes) {
  FeedAll();
  AllCarsInTheTeam();
  Item("mnuDriverPerformanceReport")->trigger();
  TfrmDriverPerformance& report = *Forms.frmDriverPerformance;
  const QTableView& grid = *report.dbgResults;
  ASSERT_GT(grid.model()->rowCount(), 2);
  const int p = Column(grid, "P");
  ASSERT_EQ(p, 0);
  const QString csv = dir_.filePath("driver_performance.csv");
  dialogs_.QueueFileName(csv);
  report.mnuSaveCSV->trigger();
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), grid.model()->rowCount() + 1);
  for (int row = 1; row < lines.size(); ++row)
    EXPECT_EQ(lines[row].section(u',', 0, 0), QString::number(row)) << lines[row].toStdString();
}

// Just out of the pits a car's new stint has no lap yet: its fastest lap and time stay empty.
TEST_F(StrategyReportValuesTest, AStintWithoutALapShowsNoFastestLap) {
  QString number;
  FeedUntil([&] {
    for (const TCompetitorInfo& car : std::as_const(Competitors)) {
      if (car.Stints.size() > 1 && car.Stints.last().EndLap == 0 && car.Stints.last().FastestLap == 0) {
        number = car.Number;
        return true;
      }
    }
    return false;
  });
  ASSERT_FALSE(number.isEmpty()) << "a car out of the pits";
  AllCarsInTheTeam();
  TfrmStintReport& report = StintReport();
  const QTableView& grid = *report.dbgResults;
  const int car = Column(grid, "Car"), lapIn = Column(grid, "Lap_IN");
  const int fl = Column(grid, "FL"), time = Column(grid, "FLapTime");
  ASSERT_TRUE(car >= 0 && lapIn >= 0 && fl >= 0 && time >= 0);
  const QString startLap = QString::number(Car(number).Stints.last().StartLap);
  int found = 0;
  for (int row = 0; row < grid.model()->rowCount(); ++row) {
    const auto cell = [&](int col) { return grid.model()->index(row, col).data().toString().trimmed(); };
    if (cell(car) != number || cell(lapIn) != startLap) continue;
    ++found;
    EXPECT_EQ(cell(fl), "");
    EXPECT_EQ(cell(time), "");
  }
  EXPECT_EQ(found, 1);
}

}  // namespace
}  // namespace tarvik
