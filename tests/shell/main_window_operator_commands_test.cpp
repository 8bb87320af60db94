// The main window's operator commands: session filter, time-of-day offsets, comment lines in the raw
// log, the manual track status and "Reset".
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/install_location.h"
#include "main_window_fixture.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/raw_feed_log.h"

namespace tarvik {
namespace {

// Each test queues its answers in dialogs_ before it triggers a command, then compares the
// program's globals, the item's caption, the settings file or the log with what that answer should
// give. The form, the settings and the globals are shared by the steps within a test, so the order
// of the steps matters.
class MainWindowOperatorCommandsTest : public test::MainWindowTest {
 protected:
  void TearDown() override {
    // The log is a program-wide object that one test opens under dir_, so it is closed before the
    // base fixture tears down.
    TheRawFeedLog.Close();
    MainWindowTest::TearDown();
  }
  QString SavedFilter() const {
    return IniFile(SettingsFileToWrite()).ReadString("Kastrow", "SessionFilter", "<none>");
  }
};

TEST_F(MainWindowOperatorCommandsTest, SessionFilterKeepsOnlyAWildcardTheUserWantsKept) {
  QAction* item = form_->Item("mnuFilterSession");
  const struct {
    const char* typed;
    // Without a value no question is expected, so the case counts one dialog call instead of two.
    std::optional<DialogButton> keep;  // the answer to the save question, when it is asked
    const char* filter;
    const char* saved;
  } cases[] = {
      {"r1x", std::nullopt, "R1X", "<none>"},
      {"*Q*", YesButton, "*Q*", "*Q*"},
      {"*Q*", NoAnswerButton, "*Q*", "<none>"},
      {"", std::nullopt, "", "<none>"},
  };
  // The cases build on each other: the second saves "*Q*", so the third shows that answering No
  // also removes the filter saved before.
  for (const auto& c : cases) {
    dialogs_.Clear();
    dialogs_.QueueInput(QString::fromLatin1(c.typed));
    if (c.keep) dialogs_.QueueAnswer(*c.keep);
    item->trigger();
    EXPECT_EQ(SessionFilter, QByteArray(c.filter)) << c.typed;
    EXPECT_EQ(item->text(), SessionFilterCaption(QString::fromLatin1(c.filter))) << c.typed;
    EXPECT_EQ(dialogs_.Calls().size(), c.keep ? 2 : 1) << c.typed;
    EXPECT_EQ(SavedFilter(), QString::fromLatin1(c.saved)) << c.typed;
  }
  EXPECT_EQ(item->text(), "Filter Session (disabled)");
}

TEST_F(MainWindowOperatorCommandsTest, TimeOfDayOffsetsAreAskedInTurnAndANonNumberKeepsItsValue) {
  // A start value other than zero shows that "x" leaves the offset alone rather than clearing it.
  LiveSessionInfo.TODOffset = 2;
  dialogs_.Clear();
  dialogs_.QueueInput(QString("x"));
  dialogs_.QueueInput(QString("-5"));
  form_->SetTODoffset();
  EXPECT_EQ(LiveSessionInfo.TODOffset, 2);
  EXPECT_EQ(LiveSessionInfo.SorvikTODOffset, -5);
  EXPECT_EQ(dialogs_.Calls().size(), 2);
}

TEST_F(MainWindowOperatorCommandsTest, AnEmptyCommentStillWritesItsLineToTheRawLog) {
  form_->Item("mnuInsertMessage")->trigger();  // no log open: nothing written, nothing shown
  dialogs_.Clear();
  TSessionInfo session;
  session.SessionCode = "R1";
  session.EventName = "Test";
  LogPath = dir_.filePath("logs/");
  TheRawFeedLog.NewSession(session, {});
  ASSERT_TRUE(TheRawFeedLog.IsOpen());
  dialogs_.QueueInput(QString());
  form_->Item("mnuInsertMessage")->trigger();
  QFile log(TheRawFeedLog.FileName());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // The log ends with a line feed, so the split leaves an empty last element and the comment is
  // the one before it, still with its "\r".
  const QList<QByteArray> lines = log.readAll().split('\n');
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[lines.size() - 2].startsWith("*** Comment -  @"))
      << lines[lines.size() - 2].toStdString();
  EXPECT_TRUE(lines[lines.size() - 2].endsWith(" ***\r"));
  EXPECT_TRUE(dialogs_.Texts().isEmpty());
}

TEST_F(MainWindowOperatorCommandsTest, TrackStatusAndReset) {
  form_->Item("mnuFlagYELLOW")->trigger();
  EXPECT_EQ(LiveSessionInfo.TrackStatus, "Y");
  form_->Item("mnuFlagGREEN")->trigger();
  EXPECT_EQ(LiveSessionInfo.TrackStatus, "G");
  EXPECT_FALSE(form_->Item("mnuTrackStatusFlags")->isVisible());

  // Both states are set to the opposite of what "Reset" should leave, so neither check can pass
  // without it.
  form_->Dispatcher()->Processing = true;
  form_->tmrDisplay->stop();
  form_->Item("mnuReset")->trigger();
  EXPECT_FALSE(form_->Dispatcher()->Processing);
  EXPECT_TRUE(form_->tmrDisplay->isActive());
}

}  // namespace
}  // namespace tarvik
