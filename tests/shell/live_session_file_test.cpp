// The live session's file while a race is fed through the main window and its own threads. The user
// browses the Databases folder in Load Session's file dialog and restores the race's own file, and other
// programs read the file meanwhile: the program goes on and every lap is in the file. The user restores
// another session's file: told what it does, the user can keep the race; going on closes the race's
// file with everything received and nothing of the race goes into the other file. The user connects
// again during the race: each session the server sends again goes on in its own file. A restore the user
// cancels leaves the file read as it was.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "completed_laps.h"
#include "feed_simulator.h"
#include "file_query.h"
#include "folder_look.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/widgets/qt_dialogs.h"
#include "setup/setup_form.h"
#include "shell/announcement_texts.h"
#include "shell/connected_main_window.h"
#include "shell/program_forms.h"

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

class LiveSessionFileTest : public test::ConnectedMainWindowTest {
 protected:
  // Load Session: the user looks at every file of the live session's folder in the dialog (it opens
  // there), then cancels.
  void BrowseInLoadSession() {
    QtDialogs real(QStringLiteral("Tarvik"));
    InstallDialogs(&real);
    const test::FolderLook look(QFileInfo(SessionDatabaseFileName()).absolutePath(), 3);
    form_->Item("mnuLoadStream")->trigger();
    InstallDialogs(&dialogs_);
    EXPECT_TRUE(look.Listed());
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
  EXPECT_EQ(test::QueryNumber(database, "SELECT COUNT(*) FROM SessionLog"), test::CompletedLaps(race));
}

TEST_F(LiveSessionFileTest, RestoringAnotherSessionDuringTheRaceFirstClosesTheRacesFileWhole) {
  const FeedSimSession practice = Session(SessionKind::Practice, 4, 3);
  const FeedSimSession race = Session(SessionKind::Race, 6, 12);
  const qsizetype half = race.events.size() / 2;
  Connect();
  SendAndDrain(practice.events);
  const QString practiceFile = SessionDatabaseFileName();
  const int64_t practiceRows = test::QueryNumber(practiceFile, "SELECT COUNT(*) FROM SessionLog");
  ASSERT_EQ(practiceRows, test::CompletedLaps(practice));
  SendAndDrain(race.events.mid(0, half));
  const QString raceFile = SessionDatabaseFileName();
  ASSERT_NE(raceFile, practiceFile);

  // Told what it does, the user keeps the race: nothing changes.
  dialogs_.QueueFileName(practiceFile);
  dialogs_.QueueAnswer(CancelButton);
  form_->Item("mnuRestoreSession")->trigger();
  ASSERT_EQ(dialogs_.Calls().last().type, ScriptedDialogs::CallType::Question);
  const QString question = dialogs_.Calls().last().text;
  EXPECT_TRUE(question.contains("(R.I) is being recorded in " + raceFile)) << question.toStdString();
  EXPECT_TRUE(question.contains("the connection to the timing server is closed")) << question.toStdString();
  EXPECT_FALSE(form_->RestoreRunning());
  EXPECT_EQ(SessionDatabaseFileName(), raceFile);
  EXPECT_TRUE(form_->FeedConnection()->InputThread()->Connected());
  SendAndDrain(race.events.mid(half, half / 2));

  // Yes: the race's file is closed with every lap received, then the practice shows.
  dialogs_.QueueFileName(practiceFile);
  dialogs_.QueueAnswer(YesButton);
  form_->Item("mnuRestoreSession")->trigger();
  ASSERT_TRUE(WaitFor([&] { return !form_->RestoreRunning(); }, 60000));
  EXPECT_FALSE(form_->mnuConnecttoTimingScoring->isChecked());
  EXPECT_EQ(SessionDatabaseFileName(), practiceFile);
  EXPECT_EQ(LiveSessionInfo.SessionCode, "P.I");
  EXPECT_FALSE(test::AnnouncementTexts(*form_).filter("(R.I) was closed in " + raceFile).isEmpty())
      << test::AnnouncementTexts(*form_).join('\n').toStdString();
  EXPECT_EQ(form_->FeedConnection()->InputThread(), nullptr) << "the feed is stopped";
  EXPECT_FALSE(QFile::exists(raceFile + "-wal")) << "the race's file is closed whole";
  EXPECT_EQ(test::QueryNumber(raceFile, "SELECT COUNT(*) FROM SessionLog"),
            test::CompletedLaps(race.events.mid(0, half + half / 2)));
  EXPECT_EQ(test::QueryNumber(practiceFile, "SELECT COUNT(*) FROM SessionLog"), practiceRows);
  for (const char* table : {"SessionLog", "Competitors", "LineCrossingLog", "SectionLog", "SectionInfo"})
    EXPECT_EQ(test::QueryNumber(practiceFile, QStringLiteral("SELECT COUNT(*) FROM ") + table +
                                                  " WHERE SessionCode <> 'P.I'"),
              0)
        << table;
}

// Cancelled at the question, a restore of another session's file leaves that file's folder as it was,
// by the main menu and by the settings dialog: no write-ahead files beside the file read, and the race
// goes on in its own file.
TEST_F(LiveSessionFileTest, ARestoreCancelledAtTheQuestionLeavesNoFilesBesideTheFileRead) {
  const FeedSimSession practice = Session(SessionKind::Practice, 4, 3);
  const FeedSimSession race = Session(SessionKind::Race, 6, 12);
  Connect();
  SendAndDrain(practice.events);
  const QString practiceFile = SessionDatabaseFileName();
  SendAndDrain(race.events.mid(0, race.events.size() / 2));
  const QString raceFile = SessionDatabaseFileName();
  const auto besides = [&] {
    return QDir(QFileInfo(practiceFile).absolutePath())
        .entryList({QFileInfo(practiceFile).fileName() + "-*"}, QDir::Files);
  };
  ASSERT_TRUE(besides().isEmpty()) << besides().join(", ").toStdString();
  CreateProgramForms(form_.get());
  const struct {
    const char* name;
    std::function<void()> restore;
  } paths[] = {
      {"File > Restore Session", [&] { form_->Item("mnuRestoreSession")->trigger(); }},
      {"Configuration, Database page, Restore Session",
       [&] {
         form_->Item("mnuConfiguration")->trigger();
         Forms.frmSetup->pgMain->setCurrentWidget(Forms.frmSetup->tabDatabase);
         Forms.frmSetup->btnSelectDatabase->click();
       }},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.name);
    dialogs_.QueueFileName(practiceFile);
    dialogs_.QueueAnswer(CancelButton);
    path.restore();
    ASSERT_EQ(dialogs_.Calls().last().type, ScriptedDialogs::CallType::Question);
    EXPECT_FALSE(form_->RestoreRunning());
    EXPECT_TRUE(besides().isEmpty()) << besides().join(", ").toStdString();
    EXPECT_EQ(SessionDatabaseFileName(), raceFile);
  }
  DestroyProgramForms();
}

// Connect again during the race (the item unchecked, then checked and the server named again): the
// server sends the day from its start on the new connection, the practice and the race so far, and each
// goes on in its own file; no second file of either is made.
TEST_F(LiveSessionFileTest, AReconnectionDuringTheRaceGoesOnInEachSessionsOwnFile) {
  const FeedSimSession practice = Session(SessionKind::Practice, 4, 3);
  const FeedSimSession race = Session(SessionKind::Race, 6, 12);
  const qsizetype half = race.events.size() / 2;
  Connect();
  SendAndDrain(practice.events);
  const QString practiceFile = SessionDatabaseFileName();
  SendAndDrain(race.events.mid(0, half));
  const QString raceFile = SessionDatabaseFileName();
  ASSERT_TRUE(raceFile.endsWith("_R.I.abs")) << raceFile.toStdString();

  form_->mnuConnecttoTimingScoring->trigger();
  ASSERT_FALSE(form_->mnuConnecttoTimingScoring->isChecked());
  client_ = nullptr;
  dialogs_.QueueInput(QStringLiteral("127.0.0.1"));
  dialogs_.QueueInput(QString::number(server_.serverPort()));
  form_->mnuConnecttoTimingScoring->trigger();
  ASSERT_TRUE(test::WaitFor(
      [this] { return client_ != nullptr && form_->FeedConnection()->InputThread()->Connected(); }));
  sent_ = 0;
  SendAndDrain(practice.events);
  SendAndDrain(race.events);
  EXPECT_EQ(SessionDatabaseFileName(), raceFile);
  EXPECT_EQ(test::QueryNumber(raceFile, "SELECT COUNT(*) FROM SessionLog"), test::CompletedLaps(race));
  EXPECT_EQ(test::QueryNumber(practiceFile, "SELECT COUNT(*) FROM SessionLog"),
            test::CompletedLaps(practice));
  const QStringList more = QDir(QFileInfo(raceFile).absolutePath()).entryList({"*_2.abs"});
  EXPECT_TRUE(more.isEmpty()) << more.join(", ").toStdString();
}

}  // namespace
}  // namespace tarvik
