// Apply: the team car, the session's SessionInfo row, the session database named after the session
// (with the backup of a file of that name, asked before an older backup goes), and a stopped Apply.
#include <QDir>
#include <QFileInfo>

#include "exchange/csv_importer_form.h"
#include "report_import_fixture.h"
#include "widget_mouse.h"

namespace tarvik {
namespace {

// Sets up a race with three cars of two laps each, whose database should be called "Harlow
// GP_Race_R.abs". No database is open at the start: a test that needs one calls OpenDatabase, and
// Apply then renames it from its placeholder "tarvik.abs".
class ApplyImport : public ReportImportTest {
 protected:
  void SetUp() override {
    ReportImportTest::SetUp();
    LiveSessionInfo.EventName = QStringLiteral("Harlow GP");
    LiveSessionInfo.RunName = QStringLiteral("Race");
    LiveSessionInfo.SessionCode = LiveSessionInfo.RunType = QStringLiteral("R");
    for (const char* number : {"5", "26", "8"}) {
      TCompetitorInfo& car = Competitors[FindOrAddCompetitor(QString::fromLatin1(number), -1, true)];
      // Lap times are indexed by lap number from 1, so two laps need three slots.
      car.LapTimes.resize(3);
      car.Laps = 2;
      car.Status = QStringLiteral("Active");
    }
  }
  // Leaves out the folder, which is a temporary one and differs from run to run.
  QString FileName() const { return QFileInfo(SessionDatabaseFileName()).fileName(); }
};

TEST_F(ApplyImport, SelectsTheFirstTeamCar) {
  struct Case {
    const char* teamCars;
    const char* number;  // expected team car, empty for none
  };
  // Only the first entry counts, with the blanks around it dropped: " 26 , 5" picks 26. In "77,5"
  // car 77 is not in the session, and Apply does not fall back to 5.
  const Case cases[] = {{" 26 , 5", "26"}, {"", ""}, {"77,5", ""}};
  for (const Case& c : cases) {
    TeamCars = QString::fromLatin1(c.teamCars);
    TeamCar = TCompetitorInfo{};
    // A marker that shows whether Apply wrote to TeamCar: with no car found the slot becomes -1,
    // but the record keeps its old contents.
    TeamCar.Number = QStringLiteral("before");
    ASSERT_TRUE(importer_.ApplyImport());
    if (*c.number == 0) {
      EXPECT_EQ(TeamCarSlot, -1) << c.teamCars;
      EXPECT_EQ(TeamCar.Number, QStringLiteral("before")) << c.teamCars;
    } else {
      ASSERT_GE(TeamCarSlot, 0) << c.teamCars;
      EXPECT_EQ(Competitors.at(TeamCarSlot).Number, QString::fromLatin1(c.number));
      EXPECT_EQ(TeamCar.Number, QString::fromLatin1(c.number));
    }
  }
  // Without a session database Apply ends after the team car.
  EXPECT_EQ(importer_.Caption(), QStringLiteral("Finalizing Import."));
  EXPECT_TRUE(importer_.ProcessEnabled());
  EXPECT_FALSE(importer_.ApplyEnabled());
}

TEST_F(ApplyImport, WritesTheSessionRowAndNamesTheDatabaseAfterTheSession) {
  OpenDatabase();
  // The colon and the slash each become an underscore in the file name, while the blank stays:
  // "Harlow: GP/2" gives "Harlow_ GP_2". The SessionInfo row keeps the name as it was typed.
  LiveSessionInfo.EventName = QStringLiteral("Harlow: GP/2");
  LiveSessionInfo.StartTime = -1;
  ASSERT_TRUE(importer_.ApplyImport());
  EXPECT_EQ(FileName(), QStringLiteral("Harlow_ GP_2_Race_R.abs"));
  // The database is renamed, not copied, so the placeholder file must be gone.
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("tarvik.abs")));
  EXPECT_EQ(
      SessionDatabase.QueryValue("SELECT EventShortName FROM SessionInfo WHERE SessionCode = 'R'").toString(),
      QStringLiteral("Harlow: GP/2"));
  EXPECT_TRUE(SessionDatabase.QueryValue("SELECT StartTime FROM SessionInfo").isNull());  // never the -1
  // One row for each of the three cars the fixture added.
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT COUNT(*) FROM Session").toInt(), 3);
  EXPECT_EQ(importer_.Caption(), QStringLiteral("Import applied. Close window to continue."));
  EXPECT_EQ(importer_.Memo().mid(importer_.Memo().size() - 2),
            QStringList(
                {"-----------------------------------------", "Import applied. Close window to continue."}));

  // Named after its session already: Apply keeps the name, and another session code adds a row.
  LiveSessionInfo.SessionCode = QStringLiteral("Q");
  // A real start time is stored as it is, unlike the -1 above, which becomes null.
  LiveSessionInfo.StartTime = 36000000;
  ASSERT_TRUE(importer_.ApplyImport());
  EXPECT_EQ(FileName(), QStringLiteral("Harlow_ GP_2_Race_R.abs"));
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT COUNT(*) FROM SessionInfo").toInt(), 2);
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT StartTime FROM SessionInfo WHERE SessionCode = 'Q'").toInt(),
            36000000);
}

TEST_F(ApplyImport, AnEarlierDatabaseBecomesTheBackupAndAnOlderBackupGoesOnlyWhenAsked) {
  const QByteArray earlier = "earlier session";
  // Plain text instead of a database, so that the backup can be recognised by its bytes.
  WriteFile("Harlow GP_Race_R.abs", earlier);
  OpenDatabase();
  ASSERT_TRUE(importer_.ApplyImport());
  EXPECT_EQ(FileName(), QStringLiteral("Harlow GP_Race_R.abs"));
  QFile backup(dir_.filePath("Harlow GP_Race_R_bak.abs"));
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_EQ(backup.readAll(), earlier);
  backup.close();
  // With no older backup in the way, the file is moved aside without asking.
  EXPECT_TRUE(dialogs_.Calls().isEmpty());

  // Both names taken: the user keeps the older backup, and the database keeps its placeholder name.
  CloseSessionDatabase();
  // The database of the first Apply stays on disk under the session's name, beside the backup,
  // while this call starts again on the placeholder. That is what makes the next Apply find both
  // names in use.
  OpenDatabase();
  // Queued before the call because the question is asked, and must be answered, inside
  // ApplyImport.
  dialogs_.QueueAnswer(NoAnswerButton);
  ASSERT_TRUE(importer_.ApplyImport());
  EXPECT_EQ(FileName(), QStringLiteral("tarvik.abs"));
  EXPECT_EQ(dialogs_.Texts().size(), 1);
  ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
  EXPECT_EQ(backup.readAll(), earlier);
  backup.close();
  EXPECT_EQ(LogWith(QStringLiteral("keeps its name")).size(), 1);

  // A backup that cannot be removed stops the rename too.
  ASSERT_TRUE(QFile::remove(backup.fileName()));
  // A folder that is not empty takes the backup's name. QFile::remove cannot delete it, so the
  // removal fails although the user answers yes.
  ASSERT_TRUE(QDir().mkpath(backup.fileName() + QStringLiteral("/held")));
  dialogs_.QueueAnswer(YesButton);
  ASSERT_TRUE(importer_.ApplyImport());
  EXPECT_EQ(FileName(), QStringLiteral("tarvik.abs"));
  // The file under the session's name must not be lost when its backup could not be made.
  EXPECT_TRUE(QFileInfo::exists(dir_.filePath("Harlow GP_Race_R.abs")));
}

TEST_F(ApplyImport, AStoppedApplyLeavesTheModelAndTheDatabaseAsTheyWere) {
  OpenDatabase();
  // The rows are inserted without a rank, so a null rank after the stop shows that Apply left them
  // alone.
  SessionDatabase.Execute(
      "INSERT INTO SessionLog (SessionCode, Number, Laps, TOD) VALUES ('R', '5', 1, 100)");
  SessionDatabase.Execute(
      "INSERT INTO SessionLog (SessionCode, Number, Laps, TOD) VALUES ('R', '5', 2, 200)");
  // The hook answers false at its first call, which stops the run. It needs an importer of its
  // own, as the hooks are handed over on construction.
  TReportImporter importer(ReportImportHooks{.Progress = [](double) { return false; }});
  // A copy taken before the run, to compare number, laps and rank car by car afterwards.
  const ArrayOfCompetitors before = Competitors;
  EXPECT_FALSE(importer.ApplyImport());
  ASSERT_EQ(Competitors.size(), before.size());
  for (qsizetype i = 0; i < before.size(); ++i) {
    EXPECT_EQ(Competitors[i].Number, before[i].Number);
    EXPECT_EQ(Competitors[i].Laps, before[i].Laps);
    EXPECT_EQ(Competitors[i].Rank, before[i].Rank);
  }
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT COUNT(*) FROM Session").toInt(), 0);
  EXPECT_TRUE(SessionDatabase.QueryValue("SELECT Rank FROM SessionLog").isNull());
  EXPECT_EQ(FileName(), QStringLiteral("tarvik.abs"));
  EXPECT_TRUE(importer.Caption().startsWith(QStringLiteral("Apply stopped")));
  // After a stop Apply stays available, so it can be run again; a finished Apply turns it off.
  EXPECT_TRUE(importer.ApplyEnabled());
}

// The window's "Apply" clicked with the mouse once a report is read: the import is finished, the
// team car chosen, and the buttons and caption say what to do next.
TEST_F(ApplyImport, TheApplyButtonClickedInTheWindowFinishesTheImport) {
  OpenDatabase();
  TfrmCSVImporter form;
  form.show();
  dialogs_.QueueFileName(
      WriteReport("Session-Detail.csv", kSessionDetailHeader,
                  {"Event,Track,Race,x,R,7,\"Duval, "
                   "Elena\",Team,D/D/H/B,Pro,1,1,10,0,80,100,3,80,x,x,,,800,0,Running,0,0,0,"}));
  test::ClickWidget(*form.btnProcess);
  ASSERT_TRUE(form.btnApply->isEnabled());
  // Set only after the report is read, so it is Apply that must find car 7.
  TeamCars = QStringLiteral("7");
  test::ClickWidget(*form.btnApply);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Import applied. Close window to continue."));
  EXPECT_TRUE(
      form.mmoOutput->toPlainText().endsWith(QStringLiteral("Import applied. Close window to continue.")));
  EXPECT_FALSE(form.btnApply->isEnabled());
  EXPECT_TRUE(form.btnProcess->isEnabled());
  EXPECT_EQ(TeamCar.Number, QStringLiteral("7"));
  // The name comes from the first, third and fifth columns of the report, which replace the
  // fixture's "Harlow GP", "Race" and "R".
  EXPECT_EQ(FileName(), QStringLiteral("Event_Race_R.abs"));
}

}  // namespace
}  // namespace tarvik
