// Connecting and disconnecting: the prompts, the two most recent servers in the settings file, and
// the input buffer emptied when a connected feed is ended.
#include "shell/feed_connection.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include "common/install_location.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "shell/input_buffer.h"
#include "shell/raw_feed_log.h"

namespace tarvik {
namespace {

// Drives a feed connection object through connecting and disconnecting, with scripted dialogs
// answering its prompts and a settings file in a temporary folder holding its servers. Each test
// connects from the stored server or the prompts, then checks the file, the dialog calls or the
// shared input buffer. The data folder, log path, dialogs, raw log and input buffer are
// program-wide, so set-up points them at the test's own objects and tear-down releases them before
// the members are destroyed.
class FeedConnectionTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    ASSERT_TRUE(dir_.isValid());
    DataFolder = dir_.path() + "/";
    LogPath = DataFolder + "logs/";
    settings_ = dir_.filePath("tarvik.ini");
    IniFile ini(settings_);
    ini.WriteString("Primary", "Addr", "127.0.0.1");
    ini.WriteString("Primary", "Port", "1");
    ini.UpdateFile();
    InstallDialogs(&dialogs_);
  }
  void TearDown() override {
    InstallDialogs(nullptr);
    TheRawFeedLog.Close();
    ClearInput();
    ResetModelGlobals();
  }
  QTemporaryDir dir_;
  QString settings_;
  ScriptedDialogs dialogs_;
};

TEST_F(FeedConnectionTest, TheSettingsFileKeepsTheTwoMostRecentServers) {
  // One connect per case: `fromMenu` brings up the address and port prompts, and `primary` and
  // `secondary` are the address and port expected in the file afterwards. `prompts` counts all
  // dialog calls, so 2 also means that no error message was shown.
  struct Case {
    const char* name;
    bool fromMenu;
    QString addr, port;
    QStringList primary, secondary;
    int prompts;
  };
  // The order matters: the loop restores the primary server but not the secondary, so the case
  // that fills the secondary comes last.
  const Case cases[] = {
      {"at start the stored server is used without asking", false, "", "", {"127.0.0.1", "1"}, {"", ""}, 0},
      {"the same server from the menu moves nothing",
       true,
       "127.0.0.1",
       "1",
       {"127.0.0.1", "1"},
       {"", ""},
       2},
      {"a new server pushes the old one down",
       true,
       "127.0.0.2",
       "2",
       {"127.0.0.2", "2"},
       {"127.0.0.1", "1"},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_.Clear();
    if (c.fromMenu) {
      dialogs_.QueueInput(c.addr);
      dialogs_.QueueInput(c.port);
    }
    TFeedConnection connection(settings_, settings_, {});
    connection.ConnectToTimingScoring(true, c.fromMenu);
    EXPECT_EQ(dialogs_.Calls().size(), c.prompts);
    // Read with "?" as the default, so a missing key would differ from the empty secondary the
    // first two cases expect.
    const IniFile ini(settings_);
    EXPECT_EQ((QStringList{ini.ReadString("Primary", "Addr", "?"), ini.ReadString("Primary", "Port", "?")}),
              c.primary);
    EXPECT_EQ(
        (QStringList{ini.ReadString("Secondary", "Addr", "?"), ini.ReadString("Secondary", "Port", "?")}),
        c.secondary);
    connection.ConnectToTimingScoring(false, true);
    EXPECT_EQ(connection.InputThread(), nullptr);
    // Put the first server back for the next case.
    IniFile reset(settings_);
    reset.WriteString("Primary", "Addr", "127.0.0.1");
    reset.WriteString("Primary", "Port", "1");
    reset.UpdateFile();
  }
}

// The server typed in the prompts is checked when entered: a bad address or port is refused with a
// message and asked again; a cancelled prompt keeps the value it showed.
TEST_F(FeedConnectionTest, AServerIsCheckedWhenEntered) {
  struct Case {
    const char* name;
    // Given to the prompts in order, address first; `std::nullopt` cancels a prompt. A refused
    // answer uses up one entry, so "abc", "0" and "70000" are followed by a fourth port, " 50010
    // ", which is stored without its spaces.
    QList<std::optional<QString>> answers;
    QStringList primary;
    QStringList errors;
  };
  const Case cases[] = {
      {"bad ports until a good one",
       {"10.0.0.1", "abc", "0", "70000", " 50010 "},
       {"10.0.0.1", "50010"},
       {"\"abc\" is not a port number. Please enter a number from 1 to 65535.",
        "\"0\" is not a port number. Please enter a number from 1 to 65535.",
        "\"70000\" is not a port number. Please enter a number from 1 to 65535."}},
      {"a bad address, then a host name",
       {"timing server", "timing-1.local", "50005"},
       {"timing-1.local", "50005"},
       {"\"timing server\" is not an IP address or a host name."}},
      {"a bad port, then cancelled",
       {"127.0.0.1", "5x", std::nullopt},
       {"127.0.0.1", "1"},
       {"\"5x\" is not a port number. Please enter a number from 1 to 65535."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_.Clear();
    for (const std::optional<QString>& answer : c.answers) dialogs_.QueueInput(answer);
    TFeedConnection connection(settings_, settings_, {});
    connection.ConnectToTimingScoring(true, true);
    QStringList errors;
    // The calls hold the input prompts as well as the messages; the messages alone are kept, in
    // the order shown.
    for (const ScriptedDialogs::Call& call : dialogs_.Calls())
      if (call.type == ScriptedDialogs::CallType::Message) errors.append(call.text);
    EXPECT_EQ(errors, c.errors);
    const IniFile ini(settings_);
    EXPECT_EQ((QStringList{ini.ReadString("Primary", "Addr", "?"), ini.ReadString("Primary", "Port", "?")}),
              c.primary);
    connection.ConnectToTimingScoring(false, true);
    // The cancelled case relies on this: its port prompt has to show the stored 1, not the 50005
    // left by the case before.
    IniFile reset(settings_);
    reset.WriteString("Primary", "Addr", "127.0.0.1");
    reset.WriteString("Primary", "Port", "1");
    reset.UpdateFile();
  }
}

TEST_F(FeedConnectionTest, DisconnectingAnUnconnectedFeedKeepsTheBuffer) {
  TFeedConnection connection(settings_, settings_, {});
  connection.ConnectToTimingScoring(true, false);
  // The literal is split because a hex escape takes in all hex digits that follow: "\xA61" would
  // be read as one escape.
  AppendInput(
      "$H\xA6N\xA6"
      "1\r\n");
  connection.ConnectToTimingScoring(false, true);
  // The line is 8 bytes: `$`, `H`, 0xA6, `N`, 0xA6, `1`, CR and LF.
  EXPECT_EQ(InputLength(), 8) << "nothing was connected, so waiting lines stay";
  EXPECT_TRUE(connection.FeedSocketClosed());
}

TEST_F(FeedConnectionTest, DisconnectingAConnectedFeedEmptiesTheBuffer) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  IniFile ini(settings_);
  // Stored before connecting, because a connect that is not from the menu takes its server from
  // the file without asking.
  ini.WriteString("Primary", "Port", QString::number(server.serverPort()));
  ini.UpdateFile();
  TFeedConnection connection(settings_, settings_, {});
  connection.ConnectToTimingScoring(true, false);
  QElapsedTimer clock;
  clock.start();
  // Polls about every 5 ms for at most 10 seconds, running an event loop meanwhile so that this
  // thread's Qt events are still handled. A time-out also ends the loop, hence the assertion after
  // it.
  while (!connection.InputThread()->SocketConnected() && clock.elapsed() < 10000) {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  ASSERT_TRUE(connection.InputThread()->SocketConnected());
  // Added once the socket is connected, so that the disconnect finds both a live connection and a
  // waiting line to discard.
  AppendInput(
      "$H\xA6N\xA6"
      "1\r\n");
  connection.ConnectToTimingScoring(false, true);
  EXPECT_EQ(InputLength(), 0);
}

}  // namespace
}  // namespace tarvik
