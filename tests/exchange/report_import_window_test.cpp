// The report importer opened from the main window's Import command over the program's own session
// database: a simulated race's reports read one by one, the Filename box naming each file just read, and
// a report that holds nothing but its header leaving the imported session as it was.
#include <QDir>
#include <QFile>
#include <QTimer>

#include "exchange/csv_importer_form.h"
#include "feed_simulator.h"
#include "model/session_database.h"
#include "shell/program_window_fixture.h"
#include "tavrel_reports.h"

namespace tarvik {
namespace {

using ReportImportWindowTest = test::ProgramWindowTest;

int64_t Rows(const char* table) {
  return SessionDatabase.QueryValue(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table))
      .toLongLong();
}

// The rows of the three log tables that the Sections and Passings reports empty before they read.
struct LogRows {
  int64_t sessionLog = Rows("SessionLog");
  int64_t sectionLog = Rows("SectionLog");
  int64_t crossings = Rows("LineCrossingLog");
  bool operator==(const LogRows&) const = default;
};

void PrintTo(const LogRows& rows, std::ostream* out) {
  *out << "SessionLog " << rows.sessionLog << ", SectionLog " << rows.sectionLog << ", LineCrossingLog "
       << rows.crossings;
}

// A copy of a report holding only its header line.
QString HeaderOnly(const QString& report, const QString& copy) {
  QFile file(report);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray header = file.readLine();
  QFile out(copy);
  if (!out.open(QIODevice::WriteOnly)) return {};
  out.write(header);
  return copy;
}

TEST_F(ReportImportWindowTest, AReportOfOnlyItsHeaderStoresNothingAndSaysSo) {
  Start();
  FeedSimOptions options;
  options.seed = 11;
  options.cars = 6;
  options.laps = 12;
  options.pitEvery = 5;
  const FeedSimSession race = FeedSimulator(options).Generate();
  const QString folder = dir_.filePath("reports");
  ASSERT_TRUE(QDir().mkpath(folder));
  QString error;
  ASSERT_TRUE(WriteTavrelReportFiles(race, folder, &error)) << error.toStdString();
  const auto report = [&folder](const char* name) { return folder + u'/' + QLatin1String(name); };
  const QString sectionsOnly = HeaderOnly(report("Sections-Detail.csv"), report("Sections-Detail-empty.csv"));
  const QString passingsOnly = HeaderOnly(report("Passings-Detail.csv"), report("Passings-Detail-empty.csv"));
  ASSERT_FALSE(sectionsOnly.isEmpty() || passingsOnly.isEmpty());

  bool ran = false;
  QTimer::singleShot(0, Forms.frmCSVImporter, [&] {
    TfrmCSVImporter& importer = *Forms.frmCSVImporter;
    const auto process = [&](const QString& file) {
      dialogs_.QueueFileName(file);
      importer.btnProcess->click();
    };
    for (const char* name : {"Session-Detail.csv", "Sections-Detail.csv", "Passings-Detail.csv",
                             "Sections-Detail.csv", "Results-Detail.csv"}) {
      process(report(name));
      EXPECT_EQ(importer.edtFilename->text(), report(name)) << "the file just read";
      EXPECT_FALSE(importer.windowTitle().contains("not processed")) << importer.windowTitle().toStdString();
    }
    const LogRows imported;
    ASSERT_GT(imported.sessionLog, 0);
    ASSERT_GT(imported.sectionLog, 0);
    ASSERT_GT(imported.crossings, 0);

    const struct {
      QString file;
      const char* report;
    } empties[] = {{sectionsOnly, "Sections-Detail"}, {passingsOnly, "Passings-Detail"}};
    for (const auto& empty : empties) {
      process(empty.file);
      EXPECT_EQ(LogRows(), imported) << empty.report;
      EXPECT_EQ(importer.windowTitle().toStdString(),
                std::string(empty.report) +
                    " Report not processed: it holds no line after its header, so it stored nothing. The "
                    "session keeps what it had.");
      EXPECT_EQ(importer.edtFilename->text(), empty.file);
      EXPECT_TRUE(importer.btnProcess->isEnabled());
    }
    ran = true;
    importer.accept();
  });
  form_->Item("mnuImport")->trigger();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace tarvik
