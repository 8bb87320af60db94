#pragma once
// The main window under test with its feed connected to a loopback server that the test writes to:
// the window is started offline, its input thread is pointed at the server, and Connect makes the
// connection as the connect command does.
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/raw_feed_log.h"
#include "test_startup_environment.h"
#include "wait_for.h"

namespace tarvik::test {

class ConnectedMainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    ClearInput();
    InstallDialogs(&dialogs_);
    SetCommandLineParams({"-offline"});
    ASSERT_TRUE(server_.listen(QHostAddress::LocalHost));
    QObject::connect(&server_, &QTcpServer::newConnection, &server_,
                     [this] { client_ = server_.nextPendingConnection(); });
    form_ = std::make_unique<TfrmMain>(test::TestStartupEnvironment(dir_));
    ASSERT_TRUE(form_->StartupOK);
    form_->show();
    form_->CreateInputThread();
    form_->FeedConnection()->InputThread()->SetSocketServer("127.0.0.1",
                                                            QString::number(server_.serverPort()));
  }
  void TearDown() override {
    form_.reset();
    CloseSessionDatabase();
    TheRawFeedLog.Close();
    InstallDialogs(nullptr);
    SetCommandLineParams({});
    ClearInput();
    ResetModelGlobals();
  }

  void Connect() {
    // Joining qualifying sessions is decided by the run type before the new session's run
    // information arrives; this server announces each session by its heartbeat first, so the race
    // would be joined to the qualifying.
    form_->Item("mnuCombineQ")->setChecked(false);
    form_->mnuConnecttoTimingScoring->setChecked(true);
    form_->ConnectToTimingScoring(nullptr);
    ASSERT_TRUE(test::WaitFor(
        [this] { return client_ != nullptr && form_->FeedConnection()->InputThread()->Connected(); }));
  }

  void Send(const QByteArray& bytes) {
    client_->write(bytes);
    client_->flush();
  }

  // Sends the events and waits until the input thread took them, the processing timer drained them and
  // the session database's writing thread ran what the drains handed it.
  void SendAndDrain(const QList<FeedSimEvent>& events) {
    QByteArray bytes;
    for (const FeedSimEvent& event : events) bytes += event.line;
    sent_ += events.size();
    Send(bytes);
    const TInputThread* thread = form_->FeedConnection()->InputThread();
    ASSERT_TRUE(test::WaitFor([&] { return thread->LinesReceived() >= sent_ && InputLength() < 5; }));
    SessionDatabase.Settle();
  }

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  QTcpServer server_;
  QTcpSocket* client_ = nullptr;
  std::unique_ptr<TfrmMain> form_;
  int64_t sent_ = 0;  // events sent by SendAndDrain
};

}  // namespace tarvik::test
