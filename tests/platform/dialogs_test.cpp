#include "platform/dialogs.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

TEST(DialogsTest, ScriptedDialogsAnswerFromTheirQueuesThenByDefault) {
  ScriptedDialogs dialogs;
  InstallDialogs(&dialogs);
  dialogs.QueueAnswer(YesButton);
  dialogs.QueueInput(QString("42"));
  dialogs.QueueFileName("/tmp/a.abs");

  EXPECT_TRUE(ConfirmYesNo("Delete Old Versions?"));
  EXPECT_FALSE(ConfirmYesNo("Again?"));  // queue empty: the default button, No
  EXPECT_EQ(InputBox("Set Team Car", "Car", "7"), "42");
  EXPECT_EQ(InputBox("Set Team Car", "Car", "7"), "7");  // cancelled: the value shown
  EXPECT_EQ(AppDialogs().OpenFileName({"Open Session to load", "Database|*.abs", "/tmp", {}, {}}),
            "/tmp/a.abs");
  EXPECT_EQ(AppDialogs().SaveFileName({}), "");
  ShowError("Broken");

  // Two confirmations, two inputs, two file dialogs and one error, logged in call order: index 4
  // is the open dialog, index 6 the error.
  ASSERT_EQ(dialogs.Calls().size(), 7);
  EXPECT_EQ(dialogs.Calls()[0].buttons, DialogButtons(YesButton | NoAnswerButton));
  EXPECT_EQ(dialogs.Calls()[4].file.title, "Open Session to load");
  EXPECT_EQ(dialogs.Calls()[6].kind, MessageKind::Error);
  EXPECT_EQ(dialogs.Texts(), QStringList({"Delete Old Versions?", "Again?", "Broken"}));
  // Drops the pointer to the local object before it goes out of scope.
  InstallDialogs(nullptr);
}

TEST(DialogsTest, NonInteractiveAnswersTakeTheDefaultOrTheSafestButton) {
  NonInteractiveDialogs dialogs;
  struct Case {
    DialogButtons buttons;
    DialogButton defaultButton;
    DialogButton expected;
  };
  // NoButton is not the same as NoAnswerButton, so rows two and three have a default that is not
  // offered. Cancel is then preferred, and the negative answer is taken when there is no Cancel.
  const Case cases[] = {
      {YesButton | NoAnswerButton, YesButton, YesButton},
      {YesButton | NoAnswerButton | CancelButton, NoButton, CancelButton},
      {YesButton | NoAnswerButton, NoButton, NoAnswerButton},
      {OkButton | AbortButton, RetryButton, OkButton},  // a default that is not offered is not given
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dialogs.Ask(MessageKind::Confirmation, {}, "?", c.buttons, c.defaultButton), c.expected);
  }
  EXPECT_FALSE(dialogs.InputQuery("a", "b", "c").has_value());
  EXPECT_TRUE(dialogs.OpenFileName({}).isEmpty());
}

TEST(DialogsTest, FiltersAndDefaultExtensions) {
  EXPECT_EQ(QtNameFilters("Database|*.abs|All Files|*.*"), "Database (*.abs);;All Files (*.*)");
  EXPECT_EQ(QtNameFilters("Logs|*.log;*.txt"), "Logs (*.log *.txt)");
  EXPECT_EQ(QtNameFilters(""), "");
  EXPECT_EQ(WithDefaultExtension("/d/session", ".abs"), "/d/session.abs");
  EXPECT_EQ(WithDefaultExtension("/d/session", "abs"), "/d/session.abs");
  EXPECT_EQ(WithDefaultExtension("/d/session.bin", ".abs"), "/d/session.bin");
  // An empty name stays empty, so a cancelled file dialog does not turn into a file called ".abs".
  EXPECT_EQ(WithDefaultExtension("", ".abs"), "");
}

}  // namespace
}  // namespace tarvik
