// A question that closes itself: a real message box left unanswered closes at its time-out and
// counts as its default answer; a scripted answer comes at once.
#include "platform/widgets/timed_question.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "platform/widgets/qt_dialogs.h"

namespace tarvik {
namespace {

TEST(TimedQuestionTest, AnUnansweredBoxClosesAndCountsAsItsDefault) {
  QtDialogs real("Test");
  InstallDialogs(&real);
  QElapsedTimer clock;
  clock.start();
  const DialogButton answer =
      AskWithTimeout(MessageKind::Confirmation, "Track Definition", "Use it?", YesButton | NoAnswerButton,
                     NoAnswerButton, 200);
  InstallDialogs(nullptr);
  EXPECT_EQ(answer, NoAnswerButton);
  EXPECT_GE(clock.elapsed(), 150);
  EXPECT_LT(clock.elapsed(), 10000);

  ScriptedDialogs scripted;
  scripted.QueueAnswer(YesButton);
  InstallDialogs(&scripted);
  EXPECT_EQ(AskWithTimeout(MessageKind::Confirmation, "T", "Q", YesButton | NoAnswerButton, NoAnswerButton, 200),
            YesButton);
  InstallDialogs(nullptr);
}

}  // namespace
}  // namespace tarvik
