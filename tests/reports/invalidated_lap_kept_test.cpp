// A lap the user struck stays out of the car's best lap and of the places by best lap while the feed
// goes on counting it: in qualifying, where the series' qualifying message brings the feed's best lap
// after every lap, and after File > Restore Session when the timing server sends the race again from
// its start.
#include <QApplication>

#include "fed_race_window_test.h"
#include "grid_mouse.h"
#include "grids/session_results_grid.h"
#include "model/competitor_registry.h"
#include "model/struck_laps.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"

namespace tarvik {
namespace {

class InvalidatedLapKeptTest : public test::FedRaceWindowTest {
 protected:
  static const TCompetitorInfo& Car(const QString& number) { return Competitors.at(FindCompetitor(number)); }
  // The car's best lap time over the laps the user did not strike.
  static int64_t BestUnstruckTime(const TCompetitorInfo& car) {
    int64_t best = 0;
    for (qsizetype lap = 1; lap < car.LapTimes.size(); ++lap) {
      const TLapTimes& record = car.LapTimes.at(lap);
      if (record.LapTime >= 1 && !IsStruckLap(record) && (best == 0 || record.LapTime < best))
        best = record.LapTime;
    }
    return best;
  }
  // The car with the smallest best lap of the laps not struck.
  static QString Fastest() {
    const TCompetitorInfo* fastest = nullptr;
    for (const TCompetitorInfo& car : std::as_const(Competitors)) {
      const int64_t best = BestUnstruckTime(car);
      if (best > 0 && (fastest == nullptr || best < BestUnstruckTime(*fastest))) fastest = &car;
    }
    return fastest ? fastest->Number : QString();
  }
  TF4& BestLaps() {
    if (!Forms.F4->isVisible()) Item("mnuFastestLaps")->trigger();
    Forms.F4->mnuRefresh->trigger();
    return *Forms.F4;
  }
  static int RowOf(const TF4& window, const QString& number) {
    for (int row = 1; row < window.sgdResults->RowCount(); ++row)
      if (window.sgdResults->Cell(2, row).trimmed() == number) return row;
    return -1;
  }
  // The best laps window's "Invalidate Fast Lap" on the car's row, confirmed; the lap struck.
  int32_t StrikeBestLapInF4(const QString& number) {
    TF4& window = BestLaps();
    const int32_t lap = Car(number).FastLap;
    test::ClickCell(*window.sgdResults, 2, RowOf(window, number));
    dialogs_.QueueAnswer(YesButton);  // "Invalidate Lap #... for Car #...?"
    window.mnuInvalidateFastLap->trigger();
    EXPECT_EQ(QString(Car(number).LapTimes.at(lap).LapStatus), "INVALIDATED");
    return lap;
  }
  // The places by best lap as the results grid, the best laps window and the lap times window show
  // them: the fastest car first, each car with the best of the laps not struck.
  void ExpectPlacesByUnstruckBestLaps(const char* when) {
    SCOPED_TRACE(when);
    DisplayTick();
    for (const TCompetitorInfo& car : std::as_const(Competitors))
      EXPECT_EQ(car.FastTime, BestUnstruckTime(car)) << "car " << car.Number.toStdString();
    const QString fastest = Fastest();
    const GridCells& results = form_->sgdSessionResults->Cells();
    const int nr = results.FindColumn("Nr");
    ASSERT_GE(nr, 0);
    EXPECT_EQ(results.Cell(nr, 1).trimmed(), fastest) << "the results grid's first";
    int64_t previous = 0;
    for (int row = 1; row < results.RowCount(); ++row) {
      const int64_t time = BestUnstruckTime(Car(results.Cell(nr, row).trimmed()));
      EXPECT_LE(previous, time) << "results row " << row;
      previous = time;
    }
    EXPECT_EQ(BestLaps().sgdResults->Cell(2, 1).trimmed(), fastest) << "the best laps window's first";
    TF3& lapTimes = *Forms.F3;
    lapTimes.CalculateLapTimes();
    EXPECT_EQ(lapTimes.sgdResults->Cell(1, lapTimes.Calculation.CarRow).trimmed(), fastest)
        << "the lap times window's first";
  }
};

TEST_F(InvalidatedLapKeptTest, AQualifyingLapStruckInTheLapTimesWindowStaysOutOfThePlaces) {
  FeedSimOptions options;
  options.seed = 7;
  options.cars = 8;
  options.laps = 12;
  options.session = SessionKind::Qualifying;
  StartRace(options, QSize(1100, 700));
  FeedUntilEveryCarHas(3);
  Item("mnuLapTimes")->trigger();
  TF3& window = *Forms.F3;
  ASSERT_TRUE(window.isVisible());
  // The first column's car, P1, and the row of its best lap ("Vs. Laps": one row per lap number).
  const QString number = window.sgdResults->Cell(1, window.Calculation.CarRow).trimmed();
  ASSERT_EQ(number, Fastest());
  const int32_t struck = Car(number).FastLap;
  int row = -1;
  for (int r = window.Calculation.FirstDataRow; r < window.sgdResults->RowCount(); ++r)
    if (window.sgdResults->Cell(0, r).trimmed() == QString::number(struck)) row = r;
  ASSERT_GE(row, 0);
  test::ClickCell(*window.sgdResults, 1, row);
  dialogs_.QueueAnswer(YesButton);  // "Invalidate Lap #... for Car #...?"
  window.mnuInvalidateLap->trigger();
  ASSERT_EQ(QString(Car(number).LapTimes.at(struck).LapStatus), "INVALIDATED");
  ASSERT_NE(Fastest(), number) << "the car's other laps are slower than the next car's best";
  ExpectPlacesByUnstruckBestLaps("at once");

  const int32_t laps = Car(number).Laps;
  bool cameBack = false;
  FeedUntil([&] {
    cameBack |= Car(number).FastLap == struck;
    return Car(number).Laps >= laps + 1;
  });
  FeedUntil([] { return true; });  // up to the next lap: the qualifying messages that follow the car's
  ExpectPlacesByUnstruckBestLaps("after the car's next lap");
  FeedUntil([&] {
    cameBack |= Car(number).FastLap == struck;
    return Car(number).Laps >= laps + 4;
  });
  ASSERT_EQ(Car(number).Laps, laps + 4) << "the session goes on";
  EXPECT_FALSE(cameBack) << "the struck lap was the car's best again after a qualifying message";
  ExpectPlacesByUnstruckBestLaps("four laps later");
}

TEST_F(InvalidatedLapKeptTest, StruckLapsKeepTheirMarkWhenTheServerSendsARestoredRaceAgain) {
  FeedSimOptions options;
  options.seed = 2;
  options.cars = 8;
  options.laps = 30;
  StartRace(options, QSize(1100, 700));
  FeedUntilEveryCarHas(5);
  const QString number = BestLaps().sgdResults->Cell(2, 1).trimmed();
  const int32_t early = StrikeBestLapInF4(number);
  FeedAll();
  const int32_t late = StrikeBestLapInF4(number);
  ASSERT_GT(late, early);

  RestartTakingTheRaceBack(true);
  fed_ = 0;
  FeedAll();  // the server sends the whole race again

  const TCompetitorInfo& car = Car(number);
  SessionDatabase.Settle();
  for (const int32_t lap : {early, late}) {
    SCOPED_TRACE(lap);
    EXPECT_EQ(QString(car.LapTimes.at(lap).LapStatus), "INVALIDATED");
    EXPECT_EQ(SessionDatabase
                  .QueryValue("SELECT LapStatus FROM SessionLog WHERE Number = ?1 AND Laps = ?2", {number, lap})
                  .toString(),
              "INVALIDATED");
    EXPECT_NE(car.FastLap, lap);
  }
  EXPECT_EQ(car.FastTime, BestUnstruckTime(car));
  const MemTable& bestLaps = *BestLaps().Analysis.Table();
  int shown = 0;
  for (int r = 0; r < bestLaps.RowCount(); ++r) {
    if (bestLaps.Value(r, "No").toString().trimmed() != number) continue;
    EXPECT_EQ(bestLaps.Value(r, "FL").toInt(), car.FastLap) << "the best laps window";
    ++shown;
  }
  EXPECT_EQ(shown, 1);
  DisplayTick();
  const GridCells& results = form_->sgdSessionResults->Cells();
  const int nr = results.FindColumn("Nr");
  const int fl = results.FindColumn("FL");
  for (int r = 1; r < results.RowCount(); ++r) {
    if (results.Cell(nr, r).trimmed() != number) continue;
    EXPECT_EQ(results.Cell(fl, r).trimmed(), QString::number(car.FastLap)) << "the results grid";
  }
}

}  // namespace
}  // namespace tarvik
