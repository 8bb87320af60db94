// "Compare 2 Laps" from the main window on a decoded race, as its user answers it: two cars and no
// time compares their last laps; a cancelled time shows both cars' laps; neither leaves an empty card.
#include "main_window_fixture.h"
#include "reports/time_card_form.h"

namespace tarvik::test {
namespace {

class CompareTwoLapsCommandTest : public MainWindowTest {
 protected:
  void TearDown() override {
    for (const QPointer<TfrmTimeCard>& card : TimeCardWindows) delete card.data();
    TimeCardWindows.clear();
    MainWindowTest::TearDown();
  }
};

TEST_F(CompareTwoLapsCommandTest, TwoCarsAndNoTimeCompareTheirLastLapsAndCancelShowsBoth) {
  DecodeRace(6, 5);
  const QString car1 = Competitors[0].Number;
  const QString car2 = Competitors[1].Number;
  const struct {
    const char* name;
    std::optional<QString> time;
    qsizetype rows;  // -1: at least both cars' last laps
  } cases[] = {
      {"empty time", QString(), -1},
      {"cancelled time", std::nullopt, qsizetype(Competitors[0].Laps + Competitors[1].Laps)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_.Clear();
    dialogs_.QueueInput(car1 + "," + car2);
    dialogs_.QueueInput(c.time);
    form_->Item("mnuCompare2Laps")->trigger();
    ASSERT_FALSE(TimeCardWindows.isEmpty());
    TfrmTimeCard& card = *TimeCardWindows.last();
    EXPECT_EQ(card.CarList, QStringList({car1, car2}));
    const qsizetype shown = card.dbgResults->model()->rowCount();
    if (c.rows < 0)
      EXPECT_GE(shown, 2) << card.Card().FilterText().toStdString();
    else
      EXPECT_GE(shown, c.rows);
  }
}

}  // namespace
}  // namespace tarvik::test
