#pragma once
// The feed road without a window: a decoder, the input dispatcher on the 125 ms processing timer, a
// session database and a raw log in a temporary data folder, and the feed simulator program as the
// timing server.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

#include "common/brelvin_timer.h"
#include "common/install_location.h"
#include "feed/kastrow.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "shell/input_buffer.h"
#include "shell/input_dispatcher.h"
#include "shell/input_thread.h"
#include "shell/processing_timer.h"
#include "shell/raw_feed_log.h"
#include "wait_for.h"

namespace tarvik::test {

inline QString FeedsimProgram() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/feedsim");
}

// The lines (with CR LF) of the session the simulator makes from these options.
inline QList<QByteArray> SimulatedLines(const QStringList& options) {
  QTemporaryDir dir;
  const QString fileName = dir.filePath(QStringLiteral("session.log"));
  EXPECT_EQ(QProcess::execute(FeedsimProgram(),
                              options + QStringList{QStringLiteral("--speed"), QStringLiteral("0"),
                                                    QStringLiteral("--out"), fileName}),
            0)
      << "feedsim did not run";
  QFile file(fileName);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  QList<QByteArray> lines;
  while (!file.atEnd()) lines.append(file.readLine());
  return lines;
}

// The feed simulator serving on a free loopback port; killed when destroyed.
class FeedsimServer {
 public:
  explicit FeedsimServer(const QStringList& options) {
    process_.start(FeedsimProgram(), options + QStringList{QStringLiteral("--port"), QStringLiteral("0")});
    const QRegularExpression serving(QStringLiteral("serving on 127\\.0\\.0\\.1:(\\d+)"));
    WaitFor([&] {
      error_ += process_.readAllStandardError();
      const auto match = serving.match(QString::fromLatin1(error_));
      if (match.hasMatch()) port_ = match.captured(1).toUShort();
      return port_ != 0 || process_.state() == QProcess::NotRunning;
    });
  }
  ~FeedsimServer() {
    process_.kill();
    process_.waitForFinished();
  }
  quint16 Port() const { return port_; }

 private:
  QProcess process_;
  QByteArray error_;
  quint16 port_ = 0;
};

// The raw log's lines, each with its CR LF.
inline QList<QByteArray> LogLines(const QString& fileName) {
  QFile file(fileName);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
  QList<QByteArray> lines;
  while (!file.atEnd()) lines.append(file.readLine());
  return lines;
}

// Lines the program adds to the log: connection meta lines and comments.
inline bool IsOwnLogLine(const QByteArray& line) {
  static const QRegularExpression meta(QStringLiteral(
      "^\\$V\u00A6N\u00A61\u00A6[^\u00A6]*\u00A60\u00A60\u00A6(Start Log|Connected|Closed|Reset Input)"));
  return line.startsWith("*** ") || meta.match(QString::fromLatin1(line)).hasMatch();
}

inline QList<QByteArray> FeedLinesOf(const QList<QByteArray>& logLines) {
  QList<QByteArray> feed;
  for (const QByteArray& line : logLines)
    if (!IsOwnLogLine(line)) feed.append(line);
  return feed;
}

class FeedPathTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    ClearInput();
    ASSERT_TRUE(dir_.isValid());
    DataFolder = dir_.path() + "/";
    LogPath = DataFolder + "logs/";
    DatabasePath = DataFolder;
    TheSessionDatabaseFolders = {DataFolder, DataFolder + "tarvik", DataFolder + "tarvik"};
    decoder_.LoadSettings(dir_.filePath(QStringLiteral("tarvik.ini")));
    OpenSessionDatabase(DataFolder + "session.abs", true);
    // Every message the decoder takes off the buffer, in order, to prove none is decoded twice.
    dispatcher_.DecodeMessage = [this](QByteArray& buffer) {
      const QByteArray before = buffer;
      const int32_t result = decoder_.ProcessMessage(buffer);
      taken_ += before.left(before.size() - buffer.size());
      return result;
    };
    StartProcessingTimer(timer_, dispatcher_);
  }

  void TearDown() override {
    if (thread_) thread_->Stop();
    timer_.SetEnabled(false);
    CloseSessionDatabase();
    TheRawFeedLog.Close();
    ClearInput();
    ResetModelGlobals();
  }

  void StartThread(quint16 port, int32_t idleTimeout = 10) {
    InputThreadSettings settings;
    settings.primaryAddr = QStringLiteral("127.0.0.1");
    settings.primaryPort = QString::number(port);
    settings.idleTimeout = idleTimeout;
    settings.cycleMs = 50;
    settings.title = QStringLiteral("Tarvik");
    settings.version = QStringLiteral("0.1");
    thread_ = std::make_unique<TInputThread>(settings);
    thread_->Start();
  }

  // Waits until the thread took `lines` lines and the processing timer drained them.
  bool WaitForDrained(int64_t lines) {
    return WaitFor(
        [&] { return thread_->LinesReceived() >= lines && InputLength() < 5 && !dispatcher_.Processing; });
  }

  int64_t Rows(const char* table) {
    return SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLongLong();
  }

  QTemporaryDir dir_;
  TKastrow decoder_;
  TInputDispatcher dispatcher_{decoder_};
  TBrelvinTimer timer_;
  std::unique_ptr<TInputThread> thread_;
  QByteArray taken_;
};

inline QByteArray Joined(const QList<QByteArray>& lines) {
  QByteArray all;
  for (const QByteArray& line : lines) all += line;
  return all;
}

}  // namespace tarvik::test
