// Striking laps: the best lap found again over the laps that still count (ties to the earlier lap, none
// left means no best lap), the marks cleared back to on-track or pit laps, the tow filter's marks, the
// orders that follow, and a car found again by its number after the question (the feed goes on).
#include "reports/lap_invalidation.h"

#include <functional>

#include "installed_dialogs.h"
#include "model/lap_validation.h"
#include "model/struck_laps.h"
#include "platform/dialogs.h"
#include "reports_fixture.h"

namespace tarvik {
namespace {

// Answers Yes to every question after running `during` (what the feed does while the box is open).
class AnswerAfter final : public Dialogs {
 public:
  std::function<void()> during = [] {};
  QStringList messages;
  void ShowMessage(MessageKind, const QString&, const QString& text) override { messages.append(text); }
  DialogButton Ask(MessageKind, const QString&, const QString&, DialogButtons, DialogButton) override {
    during();
    return YesButton;
  }
  std::optional<QString> InputQuery(const QString&, const QString&, const QString&) override { return {}; }
  QString OpenFileName(const FileDialogOptions&) override { return {}; }
  QString SaveFileName(const FileDialogOptions&) override { return {}; }
  std::optional<QColor> ChooseColor(const QString&, const QColor&) override { return {}; }
  bool ShowPrintDialog(QPrinter&) override { return false; }
  bool ShowPageSetupDialog(QPrinter&) override { return false; }
  std::optional<QFont> ChooseFont(const QFont&) override { return {}; }
};

class LapInvalidationTest : public ReportsTest {
 protected:
  // A car whose lap i takes times[i - 1]; its best lap is the first of its fastest.
  static TCompetitorInfo& Car(const char* number, std::initializer_list<int64_t> times) {
    const int32_t slot = CarWithLaps(number, {});
    TCompetitorInfo& car = Competitors[slot];
    for (int64_t time : times) car.LapTimes.append(TimedLap(int32_t(car.LapTimes.size()), time, 0, {}));
    car.Laps = int32_t(times.size());
    RecomputeFastLap(car, false);
    PointViewAtSources();
    return car;
  }

  AnswerAfter dialogs_;
  test::InstalledDialogs installed_{dialogs_};
};

TEST_F(LapInvalidationTest, TheNextBestLapIsTheEarlierOfEqualTimes) {
  Car("4", {92000, 90000, 91000, 91000});
  ASSERT_EQ(Competitors[0].FastLap, 2);
  InvalidateLap("4", 2);
  const TCompetitorInfo& car = Competitors[0];
  EXPECT_EQ(car.LapTimes[2].LapStatus, "INVALIDATED");
  EXPECT_EQ(car.FastLap, 3);
  EXPECT_EQ(car.FastTime, 91000);
  EXPECT_EQ(car.FastLapData.LapTime, 91000);
  EXPECT_EQ(car.OverallBestTime, 91000);
  EXPECT_EQ(dialogs_.messages,
            QStringList{"Refresh displays for updated Fast Lap for Car #4. Changed from 2 to 3."});

  InvalidateLap("4", 1);
  EXPECT_EQ(dialogs_.messages.last(), "Lap #1 Invalidated for Car #4. No change to Fast Lap required.");
  EXPECT_EQ(Competitors[0].FastLap, 3);
}

TEST_F(LapInvalidationTest, NoLapLeftMeansNoBestLap) {
  Car("4", {90000}).PrevBestTime = 95000;
  InvalidateLap("4", 1);
  const TCompetitorInfo& car = Competitors[0];
  EXPECT_EQ(car.FastLap, 0);
  EXPECT_EQ(car.FastTime, 0);
  EXPECT_EQ(car.FastLapData.LapTime, 0);
  EXPECT_EQ(car.OverallBestTime, 95000) << "the previous session's best is the car's best now";
}

TEST_F(LapInvalidationTest, AResetMakesStruckPitLapsPitLapsAgain) {
  TCompetitorInfo& car = Car("4", {92000, 90000, 95000});
  TSectionTimes stop;
  stop.SectionIndex = 3;
  car.PitStopTimes.append(stop);
  for (int lap : {2, 3}) car.LapTimes[lap].LapStatus = QStringLiteral("INVALIDATED");
  RecomputeFastLap(car, true);
  ASSERT_EQ(car.FastLap, 1);
  ASSERT_TRUE(ResetInvalidatedLaps("4"));
  EXPECT_EQ(Competitors[0].LapTimes[2].LapStatus, "T");
  EXPECT_EQ(Competitors[0].LapTimes[3].LapStatus, "P");
  EXPECT_EQ(Competitors[0].FastLap, 2);
  EXPECT_FALSE(ResetInvalidatedLaps("99")) << "an unknown car is never added";
  EXPECT_EQ(Competitors.size(), 1);
}

TEST_F(LapInvalidationTest, UnderTheTowFilterTheNonTowBestIsStruck) {
  // Without crossings a lap's gap on the straights is the car's last lap time: out of the tow.
  Car("4", {92000, 90000, 91000}).LapTime = 91000;
  TowFilter = true;
  ValidateLaps();
  ASSERT_EQ(Competitors[0].NTFLap, 2);
  ASSERT_TRUE(InvalidateFastLap("4"));
  EXPECT_EQ(Competitors[0].LapTimes[2].LapStatus, "TOWLAP");
  EXPECT_EQ(Competitors[0].FastLap, 2) << "the best lap stays";
  ASSERT_TRUE(ResetInvalidatedLaps("4"));
  EXPECT_EQ(Competitors[0].LapTimes[2].LapStatus, "T");
}

// The orders that follow best laps: the fast-lap order in a race, the running order otherwise; and the
// ranks of the best lap records (copied with the rank their lap was stored with) both ways.
TEST_F(LapInvalidationTest, TheOrderFollowingBestLapsIsRebuilt) {
  Car("4", {89000, 95000});
  Car("22", {90000});
  for (TCompetitorInfo& car : Competitors) car.Rank = 1;
  for (TCompetitorInfo& car : Competitors)
    for (TLapTimes& lap : car.LapTimes) lap.Rank = 1;  // each lap's position in the race
  LiveSessionInfo.RunType = QStringLiteral("R");
  InvalidateFastLap("4");
  ASSERT_GE(FastLapOrder.size(), 2);
  EXPECT_EQ(Competitors[FastLapOrder[1].Slot].Number, "22");
  EXPECT_EQ(Competitors[1].FastLapData.Rank, 1) << "car 22's best lap, the fastest left";
  EXPECT_EQ(Competitors[0].FastLapData.Rank, 2);
  ASSERT_TRUE(ResetInvalidatedLaps("4"));
  EXPECT_EQ(Competitors[0].FastLapData.Rank, 1) << "car 4's best lap back";
  EXPECT_EQ(Competitors[1].FastLapData.Rank, 2);
}

TEST_F(LapInvalidationTest, TheCarIsFoundAgainAfterTheQuestion) {
  Car("4", {92000, 90000});
  dialogs_.during = [] {
    TCompetitorInfo other = Competitors[0];
    other.Number = QStringLiteral("7");
    Competitors.prepend(other);
  };
  InvalidateLap("4", 2);
  EXPECT_EQ(Competitors[1].LapTimes[2].LapStatus, "INVALIDATED");
  EXPECT_EQ(Competitors[0].LapTimes[2].LapStatus, "T") << "the car now in the old slot is untouched";

  dialogs_.during = [] { Competitors.clear(); };
  EXPECT_FALSE(InvalidateFastLap("4")) << "the car left while the question was open";
}

}  // namespace
}  // namespace tarvik
