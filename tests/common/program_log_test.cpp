/*
 * Tests a program log that writes events to a file and announces problems through a hook, without
 * repeating a problem that has not changed. The log and its hooks are shared by the whole process,
 * so the fixture resets them around each test. It collects announcements in a list and keeps the
 * log in a temporary folder; the tests report events, problems and recoveries and compare the two.
 */
#include "common/program_log.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <thread>

#include "wait_for.h"

namespace tarvik {
namespace {

class ProgramLogTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetProgramLog();
    TheProgramLogHooks.Announce = [this](const QString& text) { announced_.append(text); };
  }
  void TearDown() override {
    ResetProgramLog();
    // The hook captures the fixture, so it must be gone before the fixture is.
    TheProgramLogHooks = {};
  }

  QStringList LogLines(const QString& name = kProgramLogName) const {
    QFile file(dir_.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir dir_;
  QStringList announced_;
};

TEST_F(ProgramLogTest, AProblemIsAnnouncedAndLoggedOnceUntilItChangesOrIsOver) {
  ASSERT_TRUE(OpenProgramLog(dir_.path()));
  // Three reports give one announcement and one line. The two held back are counted and appear in
  // the log once the text changes.
  for (int tick = 0; tick < 3; ++tick) ReportProblem("ProcessInput", "Error in ProcessInput: bad row");
  ASSERT_EQ(announced_.size(), 1);
  EXPECT_TRUE(announced_[0].startsWith("Error in ProcessInput: bad row (")) << announced_[0].toStdString();
  ASSERT_EQ(LogLines().size(), 1);
  EXPECT_TRUE(LogLines()[0].contains(QRegularExpression(
      "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3} ProcessInput: Error in ProcessInput: bad row$")))
      << LogLines()[0].toStdString();

  // Another source's problem is its own.
  ReportProblem("Settings", "Error in ProcessInput: bad row");
  EXPECT_EQ(announced_.size(), 2);

  // A new text of the same source is reported, with how often the old one came again.
  ReportProblem("ProcessInput", "Error in ProcessInput: disk full");
  EXPECT_EQ(announced_.size(), 3);
  QStringList lines = LogLines();
  // The first problem, the one from Settings, the count of repeats and the new text make four
  // lines. The count is logged but not announced.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_TRUE(lines[2].endsWith("ProcessInput: the problem above was reported 2 more times"));

  // After the recovery the same problem counts as new.
  ReportRecovery("ProcessInput", "Writing resumed");
  ReportProblem("ProcessInput", "Error in ProcessInput: disk full");
  // The recovery and the problem after it are both announced, and each adds one line. No count is
  // written this time, as the disk error had not been repeated.
  EXPECT_EQ(announced_.size(), 5);
  EXPECT_TRUE(announced_[3].startsWith("Writing resumed"));
  EXPECT_EQ(LogLines().size(), 6);
  // A recovery with no problem before it is only logged.
  ReportRecovery("Feed connection", "Receiving the feed again");
  EXPECT_EQ(announced_.size(), 5);
  EXPECT_EQ(LogLines().size(), 7);
}

TEST_F(ProgramLogTest, LinesBeforeTheLogOpensAreWrittenWhenItDoes) {
  LogEvent("Start", "settings read");
  ReportProblem("Settings", "kept as tarvik.ini.bak");
  EXPECT_TRUE(ProgramLogFileName().isEmpty());
  // The folder does not exist yet; opening the log creates it and writes the waiting lines in
  // their order.
  ASSERT_TRUE(OpenProgramLog(dir_.filePath("Logfiles")));
  EXPECT_EQ(ProgramLogFileName(), QDir(dir_.filePath("Logfiles")).filePath(kProgramLogName));
  QFile file(ProgramLogFileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].endsWith("Start: settings read"));
  EXPECT_TRUE(lines[1].endsWith("Settings: kept as tarvik.ini.bak"));
}

TEST_F(ProgramLogTest, TheLogIsRotatedAtItsLimitAndKeepsItsNumberOfFiles) {
  // The limits are 400 bytes for a file and three files, the current one included. A line takes 39
  // bytes with a one-byte line end, so a file holds ten and the oldest of the 60 lines are
  // dropped.
  ASSERT_TRUE(OpenProgramLog(dir_.path(), {400, 3}));
  for (int i = 0; i < 60; ++i) LogEvent("Feed", QStringLiteral("line %1").arg(i, 3, 10, QChar(u'0')));
  const QString log = kProgramLogName;
  for (const QString& name : {log, log + ".1", log + ".2"}) {
    ASSERT_TRUE(QFile::exists(dir_.filePath(name))) << name.toStdString();
    EXPECT_LE(QFile(dir_.filePath(name)).size(), 400) << name.toStdString();
  }
  EXPECT_FALSE(QFile::exists(dir_.filePath(log + ".3")));
  // The newest line is in the current file, the lines before it in the rotated ones, in order.
  EXPECT_TRUE(LogLines().last().endsWith("line 059"));
  const QStringList older = LogLines(log + ".1");
  const int lastOlder = older.last().right(3).toInt();
  EXPECT_EQ(lastOlder + 1, LogLines().first().right(3).toInt());
}

TEST_F(ProgramLogTest, AProblemReportedFromAnotherThreadIsAnnouncedInTheMainThread) {
  ASSERT_TRUE(OpenProgramLog(dir_.path()));
  const QThread* announcedIn = nullptr;
  TheProgramLogHooks.Announce = [&](const QString& text) {
    announced_.append(text);
    announcedIn = QThread::currentThread();
  };
  std::thread feed([] { ReportProblem("Feed", "Connection refused"); });
  feed.join();
  // The thread may end before its announcement has arrived, so the test waits for it.
  ASSERT_TRUE(test::WaitFor([&] { return !announced_.isEmpty(); }));
  EXPECT_EQ(announcedIn, QCoreApplication::instance()->thread());
  EXPECT_EQ(LogLines().size(), 1);
}

}  // namespace
}  // namespace tarvik
