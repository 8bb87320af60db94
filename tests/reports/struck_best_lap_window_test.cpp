// A best lap struck in the best laps window (F4, "Invalidate Fast Lap") stays out of the car's best
// lap, of the places by best lap and of the window while the feed goes on counting it: through three
// more laps of the car, the best splits' Recalculate, and an exit, restart and File > Restore Session.
// With "Exclude P2P Laps" the place (P) follows the time the row shows.
#include <QApplication>

#include "fed_race_window_test.h"
#include "grid_mouse.h"
#include "model/competitor_registry.h"
#include "reports/f1_form.h"
#include "reports/f4_form.h"

namespace tarvik {
namespace {

struct ShownBestLap {
  int32_t Rank = 0;
  int64_t BestTime = 0;
  int32_t Lap = 0;
};

class StruckBestLapWindowTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 2;
    options.cars = 8;
    options.laps = 24;  // long enough for laps driven without push-to-pass, the budget spent
    options.pitEvery = 5;
    options.telemetryMs = 2000;  // the cars' push-to-pass counts
    StartRace(options, QSize(1100, 700));
  }
  TF4& BestLaps() {
    if (!Forms.F4->isVisible()) Item("mnuFastestLaps")->trigger();
    Forms.F4->mnuRefresh->trigger();
    return *Forms.F4;
  }
  // What the window's table holds for each car: its place, best time and best lap.
  static QMap<QString, ShownBestLap> Shown(const TF4& window) {
    QMap<QString, ShownBestLap> shown;
    const MemTable& table = *window.Analysis.Table();
    for (int row = 0; row < table.RowCount(); ++row) {
      shown.insert(table.Value(row, "No").toString().trimmed(),
                   {table.Value(row, "Rank").toInt(), table.Value(row, "BestTime").toLongLong(),
                    table.Value(row, "FL").toInt()});
    }
    return shown;
  }
  // The grid row showing the car.
  static int RowOf(const TF4& window, const QString& number) {
    for (int row = 1; row < window.sgdResults->RowCount(); ++row)
      if (window.sgdResults->Cell(2, row).trimmed() == number) return row;
    return -1;
  }
  // The places go with the times shown: a faster time never stands below a slower one.
  static void ExpectPlacesFollowTheTimes(const QMap<QString, ShownBestLap>& shown) {
    QList<ShownBestLap> byPlace = shown.values();
    std::sort(byPlace.begin(), byPlace.end(), [](auto& a, auto& b) { return a.Rank < b.Rank; });
    for (qsizetype i = 1; i < byPlace.size(); ++i) {
      if (byPlace[i].BestTime == 0) continue;
      EXPECT_LT(byPlace[i - 1].Rank, byPlace[i].Rank);
      EXPECT_LE(byPlace[i - 1].BestTime, byPlace[i].BestTime)
          << "places " << byPlace[i - 1].Rank << ", " << byPlace[i].Rank;
    }
  }
  static const TCompetitorInfo& Car(const QString& number) { return Competitors.at(FindCompetitor(number)); }
};

TEST_F(StruckBestLapWindowTest, AStruckFastLapStaysOutThroughLaterLapsARecalculateAndARestore) {
  FeedUntilEveryCarHas(5);
  TF4& window = BestLaps();
  const QMap<QString, ShownBestLap> before = Shown(window);
  const auto fastest =
      std::min_element(before.cbegin(), before.cend(), [](auto& a, auto& b) { return a.Rank < b.Rank; });
  ASSERT_NE(fastest, before.cend());
  const QString number = fastest.key();
  const int32_t struck = fastest->Lap;
  const int64_t struckTime = fastest->BestTime;
  ASSERT_GE(struck, 1);

  test::ClickCell(*window.sgdResults, 2, RowOf(window, number));
  dialogs_.QueueAnswer(YesButton);  // "Invalidate Lap #... for Car #...?"
  window.mnuInvalidateFastLap->trigger();
  ASSERT_EQ(Car(number).LapTimes[struck].LapStatus, "INVALIDATED");

  const auto expectStruckOut = [&](const char* when) {
    SCOPED_TRACE(when);
    const TCompetitorInfo& car = Car(number);
    EXPECT_NE(car.FastLap, struck);
    EXPECT_NE(car.FastLapData.Lap, struck);
    EXPECT_GT(car.FastTime, struckTime);
    const QMap<QString, ShownBestLap> shown = Shown(BestLaps());
    EXPECT_NE(shown.value(number).Lap, struck);
    EXPECT_NE(shown.value(number).BestTime, struckTime);
    ExpectPlacesFollowTheTimes(shown);
    const TCompetitorInfo* first = FastLapOrder.size() > 1 ? &Competitors.at(FastLapOrder[1].Slot) : nullptr;
    ASSERT_NE(first, nullptr);
    for (const TCompetitorInfo& other : std::as_const(Competitors)) {
      if (other.FastTime <= 0) continue;
      EXPECT_LE(first->FastTime, other.FastTime) << "the fast-lap order's first";
    }
  };
  expectStruckOut("at once");

  const int32_t laps = Car(number).Laps;
  FeedUntil([&] { return Car(number).Laps >= laps + 3; });
  ASSERT_EQ(Car(number).Laps, laps + 3) << "the race goes on";
  expectStruckOut("three laps later");
  Forms.F1->mnuRecalculate->trigger();
  Item("mnuRefresh")->trigger();
  expectStruckOut("after Recalculate and Refresh");

  RestartTakingTheRaceBack(true);
  EXPECT_EQ(Car(number).LapTimes[struck].LapStatus, "INVALIDATED");
  expectStruckOut("after the restore");
}

TEST_F(StruckBestLapWindowTest, WithoutPushToPassLapsThePlaceFollowsTheTimeShown) {
  FeedAll();
  TF4& window = BestLaps();
  window.mnuExcludeP2PLaps->trigger();
  ASSERT_TRUE(window.mnuExcludeP2PLaps->isChecked());
  const QMap<QString, ShownBestLap> shown = Shown(window);
  ASSERT_EQ(shown.size(), 8);
  // Some car's best lap used push-to-pass, and without it the car falls behind a car it beat.
  bool orderChanges = false;
  for (auto a = shown.cbegin(); a != shown.cend(); ++a)
    for (auto b = shown.cbegin(); b != shown.cend(); ++b)
      orderChanges |=
          Car(a.key()).FastTime < Car(b.key()).FastTime && a->BestTime > b->BestTime && b->BestTime > 0;
  ASSERT_TRUE(orderChanges);
  ExpectPlacesFollowTheTimes(shown);
  QList<int32_t> places;
  for (const ShownBestLap& row : shown) places.append(row.Rank);
  std::sort(places.begin(), places.end());
  for (qsizetype i = 0; i < places.size(); ++i) EXPECT_EQ(places[i], i + 1) << "each place once";
}

}  // namespace
}  // namespace tarvik
