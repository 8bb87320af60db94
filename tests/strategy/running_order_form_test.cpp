// The running order window over a small field: its refresh rate keeps a lower bound, and a car hidden
// from the grid is the car of the row, also where its number holds marker letters.
#include "strategy/running_order_form.h"

#include <gtest/gtest.h>

#include "model/model_globals.h"
#include "platform/dialogs.h"

namespace tarvik {
namespace {

// Runs the running order form against four cars written straight into the global model tables,
// with scripted dialogs giving the answers a user would. SetUp fills those tables afresh for each
// test, a refresh turns them into rows, and Rows reads the car numbers back from the form's own
// order.
class RunningOrderFormTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    InstallDialogs(&dialogs_);
    ViewSessionInfo.RunType = LiveSessionInfo.RunType = "R";
    ViewSessionInfo.TrackStatus = "G";
    ViewSessionInfo.TimeFactor = LiveSessionInfo.TimeFactor = 1;
    ViewSessionInfo.ElapsedTime = 1000;
    // Index 0 stays a placeholder, so the first car gets track position 1.
    TrackPositionOrder.resize(1);
    for (const char* number : {"5", "5P", "2W", "2"}) {
      TCompetitorInfo car;
      car.Number = number;
      car.Status = "Active";
      car.Laps = 10;
      car.Rank = static_cast<int32_t>(Competitors.size()) + 1;
      car.Telemetry.LastLine = "T1";
      car.Telemetry.LastLineTOD = 999000;
      car.TrackPosition = static_cast<int32_t>(TrackPositionOrder.size());
      Competitors.append(car);
      // Must follow the append to Competitors, because the slot is the index the car has just been
      // given there.
      TrackPositionOrder.append({static_cast<int32_t>(Competitors.size() - 1), 0});
    }
  }
  void TearDown() override {
    // The dialogs are a fixture member, so the installed pointer has to go before they are
    // destroyed.
    InstallDialogs(nullptr);
    ResetModelGlobals();
  }
  QStringList Rows() const {
    QStringList numbers;
    for (qsizetype i = 1; i < form_.Order.RunningOrderRows.size(); ++i)
      numbers << form_.Order.RunningOrderRows[i].Number;
    return numbers;
  }

  ScriptedDialogs dialogs_;
  TfrmRunningOrder form_;
};

TEST_F(RunningOrderFormTest, TheRefreshRateHasALowerBoundAndZeroStopsTheTimer) {
  struct Case {
    const char* answer;
    int interval;
    bool active;
  };
  // The cases share one form and depend on their order: the text and the negative answer expect
  // the 250 left by the second case, while 50 is raised to 100.
  for (const Case& c : {Case{"50", 100, true}, Case{"250", 250, true}, Case{"fast", 250, true},
                        Case{"-5", 250, true}, Case{"0", 0, false}}) {
    form_.SetRefreshRate(c.answer);
    EXPECT_EQ(form_.tmrUpdate->interval(), c.interval) << c.answer;
    EXPECT_EQ(form_.tmrUpdate->isActive(), c.active) << c.answer;
  }
}

TEST_F(RunningOrderFormTest, HidingARowHidesItsCarAndNotACarWithTheSameDigits) {
  form_.RefreshRunningOrder();
  ASSERT_EQ(Rows(), QStringList({"5", "5P", "2W", "2"}));
  const int nr = form_.sgdResults->Cells().FindColumn("Nr");
  ASSERT_GT(nr, 0);
  dialogs_.QueueAnswer(YesButton);
  form_.HideCarAt(nr, 2);
  form_.RefreshRunningOrder();
  EXPECT_EQ(Rows(), QStringList({"5", "2W", "2"}));
  dialogs_.QueueAnswer(NoAnswerButton);
  form_.HideCarAt(nr, 2);
  form_.RefreshRunningOrder();
  EXPECT_EQ(Rows(), QStringList({"5", "2W", "2"})) << "a refusal hides nothing";
  dialogs_.QueueAnswer(YesButton);
  // With 5P gone, row 2 holds 2W, so the same call now concerns another car.
  form_.HideCarAt(nr, 2);
  form_.RefreshRunningOrder();
  EXPECT_EQ(Rows(), QStringList({"5", "2"}));
  EXPECT_EQ(Competitors[2].Status, "(Active)");
  EXPECT_EQ(Competitors[3].Status, "Active");
}

}  // namespace
}  // namespace tarvik
