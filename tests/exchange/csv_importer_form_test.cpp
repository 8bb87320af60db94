// The importer window and the main window's Import command: the window shows the importer's help,
// log and state, stops a run on "Abort", and Import shows it modally with the feed, the display and the
// processing timers off.
#include "exchange/csv_importer_form.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <iostream>

#include "common/install_location.h"
#include "report_import_fixture.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {
namespace {

using CsvImporterForm = ReportImportTest;

// Follows one report through the window, from the help text shown at first to the state after
// reading. One of its two lines holds a bad value, so the log must name the place while the report
// as a whole still counts as processed.
TEST_F(CsvImporterForm, ShowsTheHelpThenWhatWasReadAndRefused) {
  TfrmCSVImporter form;
  form.show();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Import Tavrel files"));
  EXPECT_TRUE(form.mmoOutput->toPlainText().startsWith(QStringLiteral("Tavrel Import Module.")));
  EXPECT_FALSE(form.btnApply->isEnabled());
  EXPECT_FALSE(form.cbxRaceRank->isChecked());

  dialogs_.QueueFileName(
      WriteReport("Session-Detail.csv", kSessionDetailHeader,
                  {"Event,Track,Race,x,R,7,\"Duval, "
                   "Elena\",Team,D/D/H/B,Pro,1,1,10,0,80,100,3,80,x,x,,,800,0,Running,0,0,0,",
                   "Event,Track,Race,x,R,8,\"Adler, "
                   "Kai\",Team,D/D/C/B,Pro,2,2,9,0,81,99,4,x,x,x,,,800,0,Running,0,0,0,"}));
  // click() returns only when the import has run, so the checks below need no waiting.
  form.btnProcess->click();
  EXPECT_EQ(form.windowTitle(),
            QStringLiteral("Session-Detail Report processed. Process Sections-RawData next."));
  ASSERT_FALSE(dialogs_.Calls().isEmpty());
  EXPECT_EQ(dialogs_.Calls().first().file.filter, QStringLiteral("CSV File|*.csv|All Files|*.*"));
  EXPECT_EQ(form.labSessionCode->text(), QStringLiteral("R"));
  // The box was off when the window opened; reading this report of session code R turns it on.
  EXPECT_TRUE(form.cbxRaceRank->isChecked());
  EXPECT_TRUE(form.btnApply->isEnabled());
  EXPECT_TRUE(form.btnProcess->isEnabled());
  EXPECT_TRUE(form.edtFilename->text().endsWith(QStringLiteral("/Session-Detail.csv")))
      << "the file just read";
  EXPECT_TRUE(form.OpenDialog().fileName.endsWith(QStringLiteral("Sections-RawData.csv")))
      << "the dialog offers the next report";
  EXPECT_TRUE(form.mmoOutput->toPlainText().contains(QStringLiteral("Line 3: column 18 \"x\"")));
  EXPECT_EQ(dialogs_.Calls().size(), 1);  // the file dialog only

  // Ticking the box changes the importer's options at once, with no need to press Process.
  form.cbxCrossings->setChecked(true);
  EXPECT_TRUE(form.Importer().Options.Crossings);

  const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../artifacts");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = QDir(folder).filePath("frmCSVImporter.png");
  ASSERT_TRUE(form.grab().toImage().save(path));
  std::cout << "importer window screenshot: " << path.toStdString() << std::endl;
}

TEST_F(CsvImporterForm, AbortStopsTheRunAndLeavesTheModelAsItWas) {
  AddControlLine();
  QList<QByteArray> lines;
  for (int lap = 0; lap < 300; ++lap) lines.append(PassingLine(5, lap));
  dialogs_.QueueFileName(WriteReport("Passings-Detail.csv", kPassingsHeader, lines));
  TfrmCSVImporter form;
  form.show();
  // The user presses "Abort" while the file is read.
  QTimer::singleShot(0, form.btnAbort, [&form] { form.btnAbort->click(); });
  form.btnProcess->click();
  // Lines were read before the stop, yet no car may be left behind from them.
  EXPECT_TRUE(Competitors.isEmpty());
  EXPECT_TRUE(form.windowTitle().startsWith(QStringLiteral("Import stopped at line 101 of 301")));
  EXPECT_TRUE(form.btnProcess->isEnabled());
  EXPECT_FALSE(form.btnAbort->isEnabled());
}

// A report of which no line could be stored says so in the caption instead of "processed", and the
// session keeps what it had: the line crossings of the Passings report read before, and no car of the
// refused lines.
TEST_F(CsvImporterForm, AReportThatStoresNothingSaysSoAndTheSessionKeepsWhatItHad) {
  OpenDatabase();
  AddControlLine();
  TfrmCSVImporter form;
  form.show();
  // One good passing of car 5 gives the state to be kept: one car and one line crossing.
  dialogs_.QueueFileName(WriteReport("Passings-Detail.csv", kPassingsHeader, {PassingLine(5, 0)}));
  QTest::mouseClick(form.btnProcess, Qt::LeftButton);
  ASSERT_EQ(form.windowTitle(), QStringLiteral("Passings-Detail Report processed. Apply Analysis."));
  // Each line lacks a usable value, such as an empty car number or an "x" among the figures. Where
  // a car number is given it is 6, which the session does not have, so a car stored by mistake
  // would raise the count above one.
  const struct {
    const char* report;
    const char* header;
    QByteArray refused;
  } cases[] = {
      {"Session-Detail", kSessionDetailHeader, "Event,Track,Race,x,R,,\"Duval, Elena\",Team,D/D/H/B,Pro,1"},
      {"Passings-Detail", kPassingsHeader, "6,Jo,Smith,SF,36000,0,False,x,0,G,"},
      {"Sections-Detail", kSectionsHeader, "6,Al,Adler,SF to SF,L1,60,0,0,60,x,0,0,0,G,0"},
      {"Results-Detail", kResultsHeader, "1,,Smith,Jo,,1,10,,,,,,,,,,"},
  };
  for (const auto& c : cases) {
    const QString report = QString::fromLatin1(c.report);
    // The same line is written twice, which is why the caption speaks of 2 lines. The "-refused"
    // ending keeps the good Passings file from being overwritten.
    dialogs_.QueueFileName(
        WriteReport(report + QStringLiteral("-refused.csv"), c.header, {c.refused, c.refused}));
    QTest::mouseClick(form.btnProcess, Qt::LeftButton);
    EXPECT_EQ(form.windowTitle(),
              report + QStringLiteral(" Report not processed: none of its 2 lines could be "
                                      "stored (see below). The session keeps what it had."));
    // Nothing is reset between the cases, so anything stored by one report would also show in
    // those that follow.
    EXPECT_EQ(Competitors.size(), 1) << c.report;
    EXPECT_EQ(SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM LineCrossingLog")).toInt(), 1)
        << c.report;
    EXPECT_TRUE(form.btnProcess->isEnabled());
  }
}

// Runs the real main window in a temporary home and opens the importer from its menu. The checks
// made while the dialog is open sit in a timer callback, because the menu command does not return
// until the dialog closes; those after it see the timers running again.
TEST_F(CsvImporterForm, TheMainWindowsImportCommandShowsItModallyWithTheFeedOff) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  // The parameters are global and must be set before the main window is built; the last line of
  // the test clears them for the tests that follow.
  SetCommandLineParams({"-offline"});
  TfrmMain main({home.filePath("bin/tarvik"), home.filePath("data"), home.filePath("user"),
                 home.filePath("registry.ini"), false});
  ASSERT_TRUE(main.StartupOK);
  CreateProgramForms(&main);
  main.show();
  main.mnuConnecttoTimingScoring->setChecked(true);
  PlaybackPath = dir_.path() + u'/';
  ASSERT_TRUE(frmCarTracker);
  // Switched on first, so that finding it off during the import means something.
  frmCarTracker->DisplayTimer->SetEnabled(true);
  // Shows that the callback really ran; otherwise its checks could be skipped without a failure.
  bool checked = false;
  // Queued before the menu command and run by the dialog's own event loop.
  QTimer::singleShot(0, Forms.frmCSVImporter, [&] {
    TfrmCSVImporter* importer = Forms.frmCSVImporter;
    EXPECT_TRUE(importer->isModal());
    EXPECT_FALSE(main.tmrDisplay->isActive());
    EXPECT_FALSE(main.tmrProcessInput->Enabled());
    EXPECT_FALSE(frmCarTracker->DisplayTimer->Enabled()) << "the map is held too";
    // Switched off by hand as well, so finding it on after the import shows that it was turned on
    // again.
    frmCarTracker->DisplayTimer->SetEnabled(false);
    EXPECT_EQ(importer->OpenDialog().initialDir, PlaybackPath);
    importer->btnProcess->click();  // the file dialog is cancelled; the feed is turned off first
    EXPECT_FALSE(main.mnuConnecttoTimingScoring->isChecked());
    checked = true;
    // Ends the modal dialog; without it the menu command below would never return.
    importer->accept();
  });
  main.Item("mnuImport")->trigger();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(main.tmrDisplay->isActive());
  EXPECT_TRUE(main.tmrProcessInput->Enabled());
  EXPECT_TRUE(frmCarTracker->DisplayTimer->Enabled()) << "the map, fitted again, runs again";
  EXPECT_EQ(main.Item("mnuImport")->shortcut(), QKeySequence("Ctrl+I"));
  // Queued ahead because close() asks its question before it returns.
  dialogs_.QueueAnswer(NoAnswerButton);  // closing: do not save the settings
  main.close();
  DestroyProgramForms();
  SetCommandLineParams({});
}

}  // namespace
}  // namespace tarvik
