// The time cards and the best splits window through the main window: the best splits window is built
// again after a drain that changed a best split, and a card with "Live Update" takes its car's new
// laps at the display tick.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "common/install_location.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "reports/f1_form.h"
#include "reports/time_card_form.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "test_startup_environment.h"

namespace tarvik {
namespace {

class MainWindowReportsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    ClearInput();
    InstallDialogs(&dialogs_);
    SetCommandLineParams({"-offline"});
    form_ = std::make_unique<TfrmMain>(test::TestStartupEnvironment(dir_));
    ASSERT_TRUE(form_->StartupOK);
    CreateProgramForms(form_.get());
    form_->show();
    FeedSimOptions options;
    options.seed = 9;
    options.cars = 6;
    options.laps = 6;
    events_ = FeedSimulator(options).Generate().events;
    OpenSessionDatabase(dir_.filePath("data/race.abs"), true);
  }
  void TearDown() override {
    DestroyProgramForms();
    form_.reset();
    TimeCardWindows.clear();
    CloseSessionDatabase();
    ClearInput();
    InstallDialogs(nullptr);
    SetCommandLineParams({});
    ResetModelGlobals();
  }
  // Feeds the race's lines up to (not including) the n-th completed lap and drains them.
  void FeedUntilLap(int n) {
    for (int laps = 0; next_ < events_.size(); ++next_) {
      if (events_[next_].line.startsWith("$C") && ++laps >= n) break;
      AppendInput(events_[next_].line);
    }
    form_->Dispatcher()->ProcessInput();
  }

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TfrmMain> form_;
  QList<FeedSimEvent> events_;
  qsizetype next_ = 0;
};

TEST_F(MainWindowReportsTest, BestSplitsFollowTheDrainsAndLiveCardsTheDisplayTick) {
  FeedUntilLap(13);  // two laps of every car
  form_->togglePopUps(form_->Item("mnuFastestSplits"));
  ASSERT_TRUE(Forms.F1->isVisible());
  const int rowsBefore = Forms.F1->sgdResults->RowCount();
  const QString car = Competitors[0].Number;
  TfrmTimeCard* card = ShowTimeCardForCars(car, form_.get());
  card->mnuLiveUpdate->setChecked(true);
  const int lapsBefore = card->ShownTable()->RecordCount();

  FeedUntilLap(30);
  EXPECT_GE(Forms.F1->sgdResults->RowCount(), rowsBefore);
  EXPECT_EQ(Forms.F1->sgdResults->RowCount(), Competitors.size() + 1) << "rebuilt after the drain";
  EXPECT_EQ(card->ShownTable()->RecordCount(), lapsBefore) << "cards wait for the display tick";
  form_->UpdateDisplays();
  EXPECT_EQ(card->ShownTable()->RecordCount(), Competitors[0].Laps);
  EXPECT_GT(Competitors[0].Laps, lapsBefore);
}

}  // namespace
}  // namespace tarvik
