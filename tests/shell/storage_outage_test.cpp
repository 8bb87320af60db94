// The disk fills in the middle of a race, seen through the main window: the laps decoded while the
// session file and the raw log cannot be written wait, the operator reads which file and why in the
// announcements, the program log and the caption, and once the disk takes writes again every lap is in
// the file and every line in the log, in the order they came.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>

#include "artifacts.h"
#include "common/program_log.h"
#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/write_faults.h"
#include "shell/announcement_texts.h"
#include "shell/connected_main_window.h"

namespace tarvik {
namespace {

using test::WaitFor;

class StorageOutageTest : public test::ConnectedMainWindowTest {
 protected:
  void TearDown() override {
    SetInjectedWriteFault(0);
    ConnectedMainWindowTest::TearDown();
  }

  // An announcement ends with the time it was made: " (h:mm:ss)".
  bool Announced(const QString& text) const {
    return !test::AnnouncementTexts(*form_)
                .filter(QRegularExpression("^" + QRegularExpression::escape(text) + R"( \(\d+:\d\d:\d\d\)$)"))
                .isEmpty();
  }
};

TEST_F(StorageOutageTest, LapsDecodedWhileTheDiskIsFullAreAllWrittenOnceItTakesWritesAgain) {
  FeedSimOptions options;
  options.seed = 6;
  options.cars = 3;
  options.laps = 12;
  const FeedSimSession race = FeedSimulator(options).Generate();
  const qsizetype third = race.events.size() / 3;
  Connect();
  SendAndDrain(race.events.mid(0, third));
  const QString database = SessionDatabaseFileName();
  const QString log = TheRawFeedLog.FileName();
  ASSERT_FALSE(log.isEmpty());

  SetInjectedWriteFault(ENOSPC);
  SendAndDrain(race.events.mid(third, third));
  const QString databaseRefused = "Writing " + database +
                                  " failed (disk full): its rows wait and are written as soon as it can be "
                                  "written again";
  const QString logRefused = "Writing " + log +
                             " failed (disk full): its lines wait and are written as soon as it can be "
                             "written again";
  ASSERT_TRUE(WaitFor([&] { return Announced(databaseRefused) && Announced(logRefused); }))
      << test::AnnouncementTexts(*form_).join('\n').toStdString();
  ASSERT_TRUE(WaitFor([&] { return form_->windowTitle().contains(" [NOT SAVED: "); }));
  EXPECT_TRUE(form_->windowTitle().endsWith(" [NOT SAVED: " + QFileInfo(database).fileName() +
                                            " (disk full), " + QFileInfo(log).fileName() + " (disk full)]"))
      << form_->windowTitle().toStdString();
  test::SaveArtifact(form_->grab().toImage(), "disk_full");

  SetInjectedWriteFault(0);
  ASSERT_TRUE(WaitFor([&] {
    return Announced("Writing " + database + " again: every one of its rows that waited is written") &&
           Announced("Writing " + log + " again: every one of its lines that waited is written");
  })) << test::AnnouncementTexts(*form_).join('\n').toStdString();
  SendAndDrain(race.events.mid(2 * third));
  ASSERT_TRUE(WaitFor([&] { return !form_->windowTitle().contains("NOT SAVED"); }));
  EXPECT_EQ(test::AnnouncementTexts(*form_).filter("Writing ").size(), 4) << "each change is announced once";
  // The program log keeps them too, beside the time they happened.
  QFile programLog(ProgramLogFileName());
  ASSERT_TRUE(programLog.open(QIODevice::ReadOnly)) << "no program log open";
  const QString logged = QString::fromUtf8(programLog.readAll());
  for (const QString& text : {databaseRefused, logRefused,
                              "Writing " + database + " again: every one of its rows that waited is written"})
    EXPECT_TRUE(logged.contains(text)) << text.toStdString();

  // Every lap in the file, each car's in the order it drove them.
  int64_t laps = 0;
  for (const FeedSimEvent& event : race.events) laps += event.line.startsWith("$C");
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT COUNT(*) FROM SessionLog").toLongLong(), laps);
  EXPECT_EQ(SessionDatabase
                .QueryValue("SELECT COUNT(*) FROM SessionLog a JOIN SessionLog b ON a.Number = b.Number "
                            "AND a.rowid < b.rowid AND a.Laps >= b.Laps")
                .toLongLong(),
            0);
  // Every line from the outage on in the session's log, in order. The race ended: its log was closed and
  // given its final name.
  ASSERT_TRUE(WaitFor([&] { return !form_->SessionLogName.isEmpty(); }));
  QFile file(form_->SessionLogName);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray written = file.readAll();
  qsizetype at = 0;
  for (const FeedSimEvent& event : race.events.mid(third)) {
    at = written.indexOf(event.line, at);
    ASSERT_GE(at, 0) << "missing or out of order: " << event.line.toStdString();
    at += event.line.size();
  }
}

}  // namespace
}  // namespace tarvik
