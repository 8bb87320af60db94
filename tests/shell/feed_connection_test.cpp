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
  struct Case {
    const char* name;
    bool fromMenu;
    QString addr, port;
    QStringList primary, secondary;
    int prompts;
  };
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

TEST_F(FeedConnectionTest, DisconnectingAnUnconnectedFeedKeepsTheBuffer) {
  TFeedConnection connection(settings_, settings_, {});
  connection.ConnectToTimingScoring(true, false);
  AppendInput(
      "$H\xA6N\xA6"
      "1\r\n");
  connection.ConnectToTimingScoring(false, true);
  EXPECT_EQ(InputLength(), 8) << "nothing was connected, so waiting lines stay";
  EXPECT_TRUE(connection.FeedSocketClosed());
}

TEST_F(FeedConnectionTest, DisconnectingAConnectedFeedEmptiesTheBuffer) {
  QTcpServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
  IniFile ini(settings_);
  ini.WriteString("Primary", "Port", QString::number(server.serverPort()));
  ini.UpdateFile();
  TFeedConnection connection(settings_, settings_, {});
  connection.ConnectToTimingScoring(true, false);
  QElapsedTimer clock;
  clock.start();
  while (!connection.InputThread()->SocketConnected() && clock.elapsed() < 10000) {
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
  }
  ASSERT_TRUE(connection.InputThread()->SocketConnected());
  AppendInput(
      "$H\xA6N\xA6"
      "1\r\n");
  connection.ConnectToTimingScoring(false, true);
  EXPECT_EQ(InputLength(), 0);
}

}  // namespace
}  // namespace tarvik
