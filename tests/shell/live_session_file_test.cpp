// The live session's file while a race is fed through the main window and its own threads. The user
// browses the Databases folder in Load Session's file dialog and restores the race's own file, and other
// programs read the file meanwhile: the program goes on and every lap is in the file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QProcess>
#include <QTimer>

#include "feed_simulator.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/widgets/qt_dialogs.h"
#include "shell/connected_main_window.h"

namespace tarvik {
namespace {

using test::WaitFor;

FeedSimSession Session(SessionKind kind, int cars, int laps) {
  FeedSimOptions options;
  options.seed = 19;
  options.cars = cars;
  options.laps = laps;
  options.session = kind;
  return FeedSimulator(options).Generate();
}

int64_t CompletedLaps(const QList<FeedSimEvent>& events) {
  return std::count_if(events.begin(), events.end(),
                       [](const FeedSimEvent& event) { return event.line.startsWith("$C"); });
}

int64_t Count(const QString& databaseFile, const QString& sql) {
  Database db;
  db.Open(databaseFile, Database::OpenMode::kReadOnly);
  return db.QueryValue(sql).toLongLong();
}

class LiveSessionFileTest : public test::ConnectedMainWindowTest {
 protected:
  // Sends the events and waits until the input thread took them and the processing timer drained them.
  void SendAndDrain(const QList<FeedSimEvent>& events) {
    QByteArray bytes;
    for (const FeedSimEvent& event : events) bytes += event.line;
    sent_ += events.size();
    Send(bytes);
    const TInputThread* thread = form_->FeedConnection()->InputThread();
    ASSERT_TRUE(WaitFor([&] { return thread->LinesReceived() >= sent_ && InputLength() < 5; }));
    SessionDatabase.Settle();
  }

  // Load Session: the user looks at every file of the live session's folder in the dialog (it opens
  // there), then cancels.
  void BrowseInLoadSession() {
    QtDialogs real(QStringLiteral("Tarvik"));
    InstallDialogs(&real);
    const QString folder = QFileInfo(SessionDatabaseFileName()).absolutePath();
    bool listed = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      const auto* files = dialog != nullptr ? dialog->findChild<QFileSystemModel*>() : nullptr;
      if (files == nullptr) return;
      dialog->selectNameFilter(QStringLiteral("All Files (*.*)"));
      if (files->rowCount(files->index(folder)) < 3) return;
      listed = true;
      dialog->reject();
    });
    look.start(20);
    form_->Item("mnuLoadStream")->trigger();
    InstallDialogs(&dialogs_);
    EXPECT_TRUE(listed);
  }

  // Another program reads the live file while the race goes on: it must find the file in use.
  void ReadFromOutsideWhileFeeding(const QList<FeedSimEvent>& events) {
    QProcess reader;
    reader.start(QCoreApplication::applicationDirPath() + "/outside_reader",
                 {SessionDatabaseFileName(), "SELECT COUNT(*) FROM SessionLog"});
    SendAndDrain(events);
    ASSERT_TRUE(WaitFor([&] { return reader.state() == QProcess::NotRunning; }));
    const QString output =
        QString::fromLocal8Bit(reader.readAllStandardOutput() + reader.readAllStandardError());
    EXPECT_EQ(reader.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("index in use: 1")) << output.toStdString();
  }

  int64_t sent_ = 0;
};

TEST_F(LiveSessionFileTest, BrowsingRestoringAndOutsideReadersLeaveTheRaceRecordedWhole) {
  const FeedSimSession race = Session(SessionKind::Race, 20, 30);
  const qsizetype tenth = race.events.size() / 10;
  Connect();
  SendAndDrain(race.events.mid(0, 3 * tenth));
  const QString database = SessionDatabaseFileName();
  ASSERT_TRUE(database.endsWith("_R.I.abs")) << database.toStdString();

  BrowseInLoadSession();
  ReadFromOutsideWhileFeeding(race.events.mid(3 * tenth, tenth));
  // The race's own file restored mid-race (File > Restore Session), read on connections of its own.
  dialogs_.QueueFileName(database);
  form_->Item("mnuRestoreSession")->trigger();
  ASSERT_TRUE(WaitFor([&] { return !form_->RestoreRunning(); }, 60000));
  EXPECT_EQ(SessionDatabaseFileName(), database);
  for (int part = 4; part < 10; ++part) {
    SCOPED_TRACE(part);
    if (part == 7) BrowseInLoadSession();
    ReadFromOutsideWhileFeeding(race.events.mid(part * tenth, part == 9 ? -1 : tenth));
  }
  EXPECT_EQ(Count(database, "SELECT COUNT(*) FROM SessionLog"), CompletedLaps(race.events));
}

}  // namespace
}  // namespace tarvik
