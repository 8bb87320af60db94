// Closing the main window while the feed is connected and the input thread is busy taking a flood of
// lines: the timers stop first, the thread is told to end and waited for (it closes its own socket),
// a pending session snapshot is written, and the databases close last; nothing is decoded or written
// once the window has closed.
#include <gtest/gtest.h>

#include <QTimer>

#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "shell/connected_main_window.h"
#include "shell/session_files.h"

namespace tarvik {
namespace {

using test::WaitFor;

class ShutdownTest : public test::ConnectedMainWindowTest {
 protected:
  void TearDown() override {
    flood_.stop();
    ConnectedMainWindowTest::TearDown();
  }

  QTimer flood_;
};

int64_t Rows(const QString& databaseFile) {
  Database db;
  db.Open(databaseFile);
  return db.QueryValue("SELECT COUNT(*) FROM SessionLog").toLongLong() +
         db.QueryValue("SELECT COUNT(*) FROM LineCrossingLog").toLongLong();
}

TEST_F(ShutdownTest, ClosingWhileTheFeedFloodsStopsTheThreadFirstAndWritesNothingAfterwards) {
  FeedSimOptions options;
  options.seed = 5;
  options.cars = 4;
  options.laps = 3;
  const FeedSimSession session = FeedSimulator(options).Generate();
  QByteArray all;
  for (const FeedSimEvent& event : session.events) all += event.line;
  // The session without its last (cold) heartbeat: it is still running when the window closes.
  const qsizetype cold = all.lastIndexOf("$H");
  Connect();
  Send(all.left(cold));
  ASSERT_TRUE(WaitFor([&] { return Competitors.size() == options.cars && InputLength() < 5; }));
  ASSERT_TRUE(form_->Dispatcher()->SnapshotPending);

  // The server floods the connection, so the input thread is busy taking lines when the close comes.
  const QByteArray burst = all.mid(cold).repeated(2000);
  QObject::connect(&flood_, &QTimer::timeout, client_, [&] {
    if (client_->bytesToWrite() < (1 << 22)) client_->write(burst);
  });
  flood_.start(1);
  const TInputThread* thread = form_->FeedConnection()->InputThread();
  ASSERT_TRUE(WaitFor([&] { return thread->LinesReceived() > 20000; }));

  const QString database = SessionDatabaseFileName();
  // "No" to "Close Tarvik?" keeps everything running.
  dialogs_.QueueAnswer(NoAnswerButton);
  EXPECT_FALSE(form_->close());
  EXPECT_EQ(form_->FeedConnection()->InputThread(), thread);
  EXPECT_TRUE(SessionDatabase.IsOpen());
  EXPECT_TRUE(form_->tmrDisplay->isActive());
  EXPECT_TRUE(form_->close());
  // The thread ended and was freed; its socket went with it: the server sees the connection close.
  EXPECT_EQ(form_->FeedConnection()->InputThread(), nullptr);
  EXPECT_FALSE(SessionDatabase.IsOpen());
  EXPECT_FALSE(TheRawFeedLog.IsOpen());
  EXPECT_TRUE(form_->windowTitle().startsWith("Tarvik closing... Settings Saved. - "));
  // The session was green since the last snapshot: the close wrote one.
  EXPECT_TRUE(QFileInfo::exists(SessionSnapshotFileName(TrackData, LiveSessionInfo, database)));
  EXPECT_FALSE(form_->Dispatcher()->SnapshotPending);
  flood_.stop();
  EXPECT_TRUE(WaitFor([&] { return client_->state() == QAbstractSocket::UnconnectedState; }));

  // Nothing decodes or writes after the close, whatever the buffer holds.
  const int64_t rows = Rows(database);
  const qsizetype buffered = InputLength();
  AppendInput(all.mid(cold));
  const qsizetype waiting = InputLength();
  EXPECT_FALSE(WaitFor([&] { return InputLength() != waiting; }, 600));
  EXPECT_GE(waiting, buffered);
  EXPECT_EQ(Rows(database), rows);
}

}  // namespace
}  // namespace tarvik
