// Process File: identification, the closings that prompt for the next report, progress, the split of a
// file holding several sessions, malformed lines in the log, and a stopped run that leaves nothing.
#include <QFileInfo>

#include "model/competitor_registry.h"
#include "report_import_fixture.h"

namespace tarvik {
namespace {

// Runs whole report files through ProcessReportFile and compares what is left behind: captions,
// log, dialogs, part files, the model globals and the session database. A test writes a report
// into its temporary folder, queues the dialog answers the run will ask for, calls
// ProcessReportFile and then reads the shared globals such as Competitors, TrackData and
// LiveSessionInfo. Answers have to be queued before the call, in the order of the questions.
// Database checks need OpenDatabase first. Tests that hook captions or progress build their own
// importer, since the hooks are given at construction.
QByteArray LongSectionLine(const char* run, const char* code, const char* car, const char* lap) {
  return QStringLiteral("Event,Track,%1,x,%2,%3,Smith,Team,Make,S1,SF to S1,0.5,20,x,100,120,,,%4,,G")
      .arg(QString::fromLatin1(run), QString::fromLatin1(code), QString::fromLatin1(car),
           QString::fromLatin1(lap))
      .toLatin1();
}

using ReportFileRun = ReportImportTest;

TEST_F(ReportFileRun, SessionDetailClosingPromptsForTheSectionsReport) {
  // The file name holds the report's name twice, so the suggested next name shows whether one or
  // both are replaced.
  const QString path =
      WriteReport("Race Session-Detail Session-Detail.csv", kSessionDetailHeader,
                  {"Event,Track,Race,x,R,7,\"Duval, "
                   "Elena\",Team,D/D/H/B,Pro,1,1,10,0,80,100,3,80,x,x,,,800,0,Running,0,0,0,"});
  importer_.FormShow();
  EXPECT_EQ(importer_.OpenDialog.title, QStringLiteral("Load Sections-Detail file"));
  ASSERT_TRUE(importer_.ProcessReportFile(path));
  EXPECT_EQ(importer_.Caption(),
            QStringLiteral("Session-Detail Report processed. Process Sections-RawData next."));
  EXPECT_EQ(importer_.OpenDialog.title, QStringLiteral("Load Sectionss-RawData file"));
  EXPECT_EQ(QFileInfo(importer_.OpenDialog.fileName).fileName(),
            QStringLiteral("Race Sections-RawData Session-Detail.csv"));  // the first occurrence only
  // The folder of the report just read becomes the playback path, with a closing slash.
  EXPECT_EQ(PlaybackPath, dir_.path() + u'/');
  EXPECT_TRUE(importer_.ApplyEnabled());
  EXPECT_TRUE(importer_.ProcessEnabled());
  EXPECT_EQ(importer_.SessionCodeText(), QStringLiteral("R"));
  EXPECT_TRUE(importer_.Options.RaceRank);
  // The log opens with the result, the closing's caption and the line count, then two blank lines
  // and the text of the file from its header on. The count leaves out the header, hence 1 line for
  // a file of two.
  EXPECT_EQ(importer_.Memo().mid(0, 6),
            QStringList({path + " processed.", importer_.Caption(),
                         "Session-Detail report: 1 line read, 0 of them refused or read in part.", "", "",
                         kSessionDetailHeader}));
}

TEST_F(ReportFileRun, AHeaderOnlyFileStoresNothingAndAnUnknownFileIsRefused) {
  LiveSessionInfo.RunType = QStringLiteral("Q");
  // Set beforehand so that the check after the run can tell an untouched option from one that a
  // closing has changed.
  importer_.Options.RaceRank = true;
  // An empty line and a line of one blank do not count as content, so this file is treated as
  // holding only its header.
  EXPECT_FALSE(importer_.ProcessReportFile(WriteReport("Results-Detail.csv", kResultsHeader, {"", " "})));
  EXPECT_EQ(importer_.Caption(),
            QStringLiteral("Results-Detail Report not processed: it holds no line after its header, so it "
                           "stored nothing. The session keeps what it had."));
  EXPECT_TRUE(importer_.Options.RaceRank) << "no closing ran";
  EXPECT_FALSE(importer_.ApplyEnabled());

  const QString other = WriteReport("notes.csv", "Position,Car", {"1,5"});
  EXPECT_FALSE(importer_.ProcessReportFile(other));
  EXPECT_EQ(dialogs_.Texts(), QStringList{"Could not identify Report Type"});
  // The lines of a file that could not be identified follow the message in the log, so the user
  // can see what was in it.
  EXPECT_EQ(importer_.Memo(),
            QStringList({"Could not identify Report Type: " + other, "Position,Car", "1,5"}));
  EXPECT_TRUE(importer_.ProcessEnabled());
}

TEST_F(ReportFileRun, ProgressEveryHundredLines) {
  AddControlLine();
  // Lines of the file with its header, and the progress captions; 1,234 lines show 8.1% at line 100.
  const struct {
    // Counts the header too: 251 means 250 passings.
    int fileLines;
    QStringList progress;
  } cases[] = {
      {100, {}},
      {251, {"Processing Passings-Detail Report 39.8%", "Processing Passings-Detail Report 79.7%"}},
      {1234, {"Processing Passings-Detail Report 8.1%", "Processing Passings-Detail Report 16.2%"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileLines);
    ResetModelGlobals();
    // Has to follow the reset, which takes the track back to its start-up state without the SF
    // line that the passings name.
    AddControlLine();
    QStringList captions;
    qsizetype offers = 0;
    TReportImporter importer(
        ReportImportHooks{.CaptionChanged = [&captions](const QString& text) { captions.append(text); },
                          .Progress =
                              [&offers](double) {
                                ++offers;
                                // True lets the import go on; false would stop it and undo what
                                // was read.
                                return true;
                              }});
    QList<QByteArray> lines;
    for (int i = 1; i < c.fileLines; ++i) lines.append(PassingLine(5, i - 1));
    ASSERT_TRUE(importer.ProcessReportFile(WriteReport("Passings-Detail.csv", kPassingsHeader, lines)));
    // The closing caption says "processed", which this filter does not match, so only progress
    // captions remain.
    const QStringList progress = captions.filter("Processing");
    EXPECT_EQ(progress.mid(0, 2), c.progress);
    // A caption comes after every hundredth line below the header, while its percentage divides by
    // all lines of the file. With 251 lines there are 250 / 100 = 2 captions, the first at 100 /
    // 251 = 39.8%; with 100 lines only 99 follow the header and none appears.
    EXPECT_EQ(progress.size(), (c.fileLines - 1) / 100);
    EXPECT_EQ(offers, progress.size());
    EXPECT_EQ(importer.Caption(), QStringLiteral("Passings-Detail Report processed. Apply Analysis."));
    // A passing with Lap n is filed in lap record n + 1. The laps here run from 0 to fileLines -
    // 2, so the last record is fileLines - 1 and, with record 0, the list holds fileLines entries.
    EXPECT_EQ(Car("5").LapTimes.size(), c.fileLines);
  }
}

TEST_F(ReportFileRun, MalformedLinesGiveOneLogLineEachAndTheRestIsRead) {
  OpenDatabase();
  AddControlLine();
  importer_.TrackDefinitionExtracted = true;  // a line the track lacks now is one it will never have
  // Of the seven lines the second to fifth are refused: too few columns, a lap that is no number,
  // a lap out of range and a line the track lacks. The blank sixth line is counted as read but is
  // neither refused nor logged.
  ASSERT_TRUE(importer_.ProcessReportFile(WriteReport(
      "Passings-Detail.csv", kPassingsHeader,
      {PassingLine(5, 0), "5,Jo,Smith", "5,Jo,Smith,SF,1,1,False,x", "5,Jo,Smith,SF,1,1,False,2000000000,0,G",
       "5,Jo,Smith,XX,1,1,False,1,0,G", "", PassingLine(5, 1)})));
  const QStringList refused = importer_.Memo().filter(QStringLiteral("Line "));
  EXPECT_EQ(refused.size(), 4);
  EXPECT_EQ(importer_.Memo().at(2),
            QStringLiteral("Passings-Detail report: 7 lines read, 4 of them refused or read in part."));
  EXPECT_TRUE(refused.value(0).startsWith(QStringLiteral("Line 3: ")));
  EXPECT_TRUE(dialogs_.Calls().isEmpty());
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT COUNT(*) FROM LineCrossingLog").toInt(), 2);
  // Laps 0 and 1 fill records 1 and 2, and record 0 makes the third.
  EXPECT_EQ(Car("5").LapTimes.size(), 3);
}

TEST_F(ReportFileRun, ASeveralSessionFileSplitsIntoOneFilePerSession) {
  const QString path =
      WriteReport("Sections-Detail.csv", kSectionsHeader,
                  {LongSectionLine("Race", "R", "5", "0"), LongSectionLine("Race", "R", "8", "0"),
                   LongSectionLine("Qual", "Q", "5", "0"), LongSectionLine("Qual", "Q", "8", "0")});
  // OK to the question about several sessions chooses the split. It is asked once, although more
  // lines of the second session follow.
  dialogs_.QueueAnswer(OkButton);
  ASSERT_TRUE(importer_.ProcessReportFile(path));
  EXPECT_EQ(dialogs_.Texts().filter("More than one session").size(), 1);
  QFile race(dir_.filePath("Sections-Detail_R.csv"));
  ASSERT_TRUE(race.open(QIODevice::ReadOnly));
  EXPECT_EQ(race.readAll(), QByteArray(kSectionsHeader) + "\r\n" + LongSectionLine("Race", "R", "5", "0") +
                                "\r\n" + LongSectionLine("Race", "R", "8", "0") + "\r\n");
  QFile qualifying(dir_.filePath("Sections-Detail_Q.csv"));
  ASSERT_TRUE(qualifying.open(QIODevice::ReadOnly));
  // The header is repeated in the second part file, so two section lines give three line ends.
  EXPECT_EQ(qualifying.readAll().count("\r\n"), 3);
  // In split mode the lines carry only the session: the line that changed it was read before.
  EXPECT_EQ(TrackData.SectionList.size(), 1);
  EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("Q"));

  // Read again: the part files exist, and the user keeps the first.
  dialogs_.Clear();
  dialogs_.QueueAnswer(OkButton);
  // The answers after the OK are for the part files that already exist: No leaves one as it is and
  // logs that, Yes lets the other be written. The run still counts as a success.
  dialogs_.QueueAnswer(NoAnswerButton);
  dialogs_.QueueAnswer(YesButton);
  ASSERT_TRUE(importer_.ProcessReportFile(path));
  EXPECT_EQ(importer_.Memo().filter("was not written").size(), 1);
}

TEST_F(ReportFileRun, IgnoreAsksAgainAndAbortLeavesEverythingAsItWas) {
  OpenDatabase();
  const QString path =
      WriteReport("Sections-Detail.csv", kSectionsHeader,
                  {LongSectionLine("Race", "R", "5", "0"), LongSectionLine("Qual", "Q", "5", "1"),
                   LongSectionLine("Race", "R", "5", "2"), LongSectionLine("Qual", "Q", "5", "3")});
  // The sessions alternate R, Q, R, Q, which makes three changes and so three questions; Ignore
  // carries on with the same file each time.
  dialogs_.QueueAnswer(IgnoreButton);
  dialogs_.QueueAnswer(IgnoreButton);
  dialogs_.QueueAnswer(IgnoreButton);
  ASSERT_TRUE(importer_.ProcessReportFile(path));
  EXPECT_EQ(dialogs_.Texts().size(), 3);
  // Under a green flag the Lap column counts completed laps, so the last line's 3 becomes lap 4.
  EXPECT_EQ(Car("5").Laps, 4);
  const qsizetype rows = SessionDatabase.QueryValue("SELECT COUNT(*) FROM SectionLog").toInt();
  // Four lines give three rows because the first line only defines section S1 and records no time.
  EXPECT_EQ(rows, 3);

  // Copies taken by value, so the second import cannot change what it is compared with.
  const ArrayOfCompetitors before = Competitors;
  const TTrackData trackBefore = TrackData;
  const TSessionInfo sessionBefore = LiveSessionInfo;
  dialogs_.Clear();
  dialogs_.QueueAnswer(AbortButton);
  const QString more =
      WriteReport("More Sections-Detail.csv", kSectionsHeader,
                  {LongSectionLine("Race", "R", "9", "0"), LongSectionLine("Race", "R", "5", "7"),
                   LongSectionLine("Qual", "Q", "5", "8")});
  EXPECT_FALSE(importer_.ProcessReportFile(more));
  EXPECT_EQ(Competitors.size(), before.size());
  EXPECT_EQ(Car("5").Laps, before.at(0).Laps);
  EXPECT_EQ(Car("5").LapTimes.size(), before.at(0).LapTimes.size());
  EXPECT_EQ(TrackData.SectionList.size(), trackBefore.SectionList.size());
  EXPECT_EQ(LiveSessionInfo.SessionCode, sessionBefore.SessionCode);
  // Section reports empty the log tables before they read, so an unchanged count shows that the
  // emptying was undone as well.
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT COUNT(*) FROM SectionLog").toInt(), rows);
  EXPECT_TRUE(importer_.Caption().contains(QStringLiteral("read in part")));
  ASSERT_FALSE(importer_.Memo().isEmpty());
  EXPECT_TRUE(importer_.Memo().first().contains(QStringLiteral("nothing of it was kept")));
  EXPECT_TRUE(importer_.ProcessEnabled());
}

TEST_F(ReportFileRun, StoppingThroughTheProgressHookLeavesTheModelAsItWas) {
  OpenDatabase();
  AddControlLine();
  LiveSessionInfo.StartTime = 1234;
  const int32_t slot = FindOrAddCompetitor(QStringLiteral("5"), -1, true);
  // The file calls car 5 Smith, so this name survives only if the car's record is restored.
  Competitors[slot].LastName = QStringLiteral("Before");
  // A passings import empties this table before it reads; finding the one row again shows that the
  // database went back with the model.
  SessionDatabase.Execute("INSERT INTO LineCrossingLog (Number, TimeLine) VALUES ('5', 'SF')");
  TReportImporter importer(ReportImportHooks{.Progress = [](double) { return false; }});
  QList<QByteArray> lines;
  // The passings go round cars 5, 6 and 7, so cars 6 and 7 must be gone again after the stop.
  for (int i = 0; i < 150; ++i) lines.append(PassingLine(i % 3 + 5, i));
  EXPECT_FALSE(importer.ProcessReportFile(WriteReport("Passings-Detail.csv", kPassingsHeader, lines)));
  EXPECT_EQ(Competitors.size(), 1);
  EXPECT_TRUE(Car("5").LapTimes.isEmpty());
  EXPECT_EQ(Car("5").LastName, QStringLiteral("Before"));
  EXPECT_EQ(LiveSessionInfo.StartTime, 1234);
  EXPECT_EQ(SessionDatabase.QueryValue("SELECT COUNT(*) FROM LineCrossingLog").toInt(), 1);
  EXPECT_EQ(
      importer.Memo().first(),
      QStringLiteral("Import stopped at line 101 of 151: the Passings-Detail report was read in part, and "
                     "nothing of it was kept."));
}

}  // namespace
}  // namespace tarvik
