// The trap speeds, lap times and best laps windows during a decoded race: the best laps built live
// and from the database agree, each window prints its grid between the header and footer lines under
// its title (the document's title, not a line on the page), the invalidation commands act on the clicked
// car, and the windows' options come back from their settings.
#include <QApplication>
#include <QPdfWriter>
#include <QTemporaryDir>

#include "artifacts.h"
#include "decoded_race_fixture.h"
#include "pdf_text.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "reports/best_lap_table.h"
#include "reports/f2_form.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"

namespace tarvik {
namespace {

// The text stops at the dash, so whatever follows it on the line may vary. The print test counts
// this prefix in the text of the PDF.
const QString kHeaderLine = QStringLiteral("Morvel Tarvik T&S Analysis Module - ");

// Event and track are set after the base SetUp, so they replace whatever it stored. The print test
// expects them in the PDF title as "Spring Cup-Eastvale".
class AnalysisWindowsTest : public DecodedRaceWindows {
 protected:
  void SetUp() override {
    DecodedRaceWindows::SetUp();
    LiveSessionInfo.EventName = QStringLiteral("Spring Cup");
    LiveSessionInfo.TrackName = QStringLiteral("Eastvale");
  }
};

// Keyed by car number: best time, best lap and the times of the split sections in it.
QMap<QString, QList<qint64>> BestLaps(const BestLapTable& table) {
  const MemTable& t = *table.Table();
  QMap<QString, QList<qint64>> laps;
  for (int row = 0; row < t.RowCount(); ++row) {
    // Time and lap come first and the split times follow, so a list holds two values plus one for
    // each split section that has a field in the table.
    QList<qint64> values = {t.Value(row, "BestTime").toLongLong(), t.Value(row, "FL").toLongLong()};
    for (int i = 0; i < TrackData.SectionList.size(); ++i) {
      // A negative index means the table has no field for the section; it is skipped, because it
      // can't be used to read a value.
      const int field = table.SectionFieldIndex(i);
      if (field >= 0 && TrackData.SectionList[i].SectionType.contains(u'S'))
        values.append(t.Value(row, field).toLongLong());
    }
    // Trimming keeps padding around a number from making the keys of the two tables differ. A
    // repeated number would overwrite the earlier entry and leave the map too small for the size
    // check.
    laps.insert(t.Value(row, "No").toString().trimmed(), values);
  }
  return laps;
}

// Both tables are built from the same options object with just UseDatabase switched in between, so
// a difference can come from nothing but the source of the laps.
TEST_F(AnalysisWindowsTest, BestLapsLiveAndFromTheDatabaseAgreePerCar) {
  BestLapOptions options;
  options.ShowAll = true;
  BestLapTable live;
  ASSERT_TRUE(live.Build(options, true));
  options.UseDatabase = true;
  BestLapTable stored;
  ASSERT_TRUE(stored.Build(options, true));
  const QMap<QString, QList<qint64>> a = BestLaps(live);
  const QMap<QString, QList<qint64>> b = BestLaps(stored);
  ASSERT_EQ(a.size(), Competitors.size());
  EXPECT_EQ(a, b);
  // Two of the values are time and lap, so more than four means at least three split times.
  // Without this check the maps could agree without comparing a single section.
  EXPECT_GT(a.first().size(), 4) << "split sections compared";
}

TEST_F(AnalysisWindowsTest, EachWindowPrintsItsGridUnderItsTitle) {
  TF2 f2;
  TF3 f3;
  TF4 f4;
  // PrintTo is called on the concrete form, so each case wraps it in a lambda. The lambdas and
  // pointers refer to the local forms, which must outlive the array.
  struct Case {
    TDockableForm* form;
    StringGrid* grid;
    std::function<void(QPagedPaintDevice&)> print;
  };
  const Case cases[] = {{&f2, f2.sgdResults, [&f2](QPagedPaintDevice& d) { f2.PrintTo(d); }},
                        {&f3, f3.sgdResults, [&f3](QPagedPaintDevice& d) { f3.PrintTo(d); }},
                        {&f4, f4.sgdResults, [&f4](QPagedPaintDevice& d) { f4.PrintTo(d); }}};
  for (const Case& c : cases) {
    c.form->show();
    QApplication::processEvents();
    const QString name = c.form->objectName();
    // More than two rows are required, so a header with a single blank row under it can't pass as
    // a filled grid.
    ASSERT_GT(c.grid->RowCount(), 2) << name.toStdString();
    const QString pdf = test::ArtifactPath("T" + name + ".pdf");
    {
      // The inner block destroys the writer before PdfText opens the file, so the PDF is not read
      // while it is still being written.
      QPdfWriter writer(pdf);
      c.print(writer);
    }
    const QString text = test::PdfText(pdf);
    EXPECT_EQ(text.count(kHeaderLine), 2) << name.toStdString() << ": header and footer";
    EXPECT_FALSE(text.contains("(Printed at:")) << name.toStdString();
    // The title is compared by its start, since the print time after "(Printed at:" changes with
    // the run.
    EXPECT_TRUE(test::PdfTitle(pdf).startsWith(c.form->windowTitle() + " Spring Cup-Eastvale (Printed at:"))
        << test::PdfTitle(pdf).toStdString();
    for (const TCompetitorInfo& car : Competitors)
      EXPECT_TRUE(text.contains(car.Number)) << name.toStdString() << " " << car.Number.toStdString();
    c.form->hide();
  }
}

TEST_F(AnalysisWindowsTest, InvalidationCommandsActOnTheClickedCar) {
  TF3 f3;
  f3.show();
  QApplication::processEvents();
  const int row = f3.Calculation.FirstDataRow + 1;
  // The number is read from the same column that is clicked next, so the expected car and the
  // clicked car are the same.
  const QString number = f3.sgdResults->Cell(1, f3.Calculation.CarRow);
  // The menu command receives no position of its own, so the mouse event has to come first to tell
  // the window which cell is meant.
  f3.sgdResultsMouseUp(1, row);
  // The confirmation is asked while trigger() runs, so the answer must already be waiting in the
  // queue.
  dialogs_.QueueAnswer(YesButton);
  f3.mnuInvalidateLap->trigger();
  const TCompetitorInfo& car = Competitors[FindCompetitor(number)];
  // The list is indexed by lap number: the second data row, FirstDataRow + 1, is lap 2 and
  // therefore entry 2.
  EXPECT_EQ(car.LapTimes[2].LapStatus, "INVALIDATED");
  EXPECT_TRUE(dialogs_.Texts().first().startsWith("Invalidate Lap #2 for Car #" + number + "?\r\n"));

  TF4 f4;
  f4.show();
  QApplication::processEvents();
  const QString first = f4.sgdResults->Cell(2, 1).trimmed();
  // The lap number is copied before the command runs, because striking the lap gives the car a
  // different FastLap.
  const int32_t fastLap = Competitors[FindCompetitor(first)].FastLap;
  f4.sgdResultsMouseUp(3, 1);
  dialogs_.QueueAnswer(YesButton);
  f4.mnuInvalidateFastLap->trigger();
  const TCompetitorInfo& struck = Competitors[FindCompetitor(first)];
  EXPECT_EQ(struck.LapTimes[fastLap].LapStatus, "INVALIDATED");
  EXPECT_NE(struck.FastLap, fastLap);
  f4.ResetInvalidatedLaps();
  // With the invalidations reset, the struck lap counts again and the car gets back the fast lap
  // it had at the start.
  EXPECT_EQ(Competitors[FindCompetitor(first)].FastLap, fastLap);
}

TEST_F(AnalysisWindowsTest, OptionsComeBackFromTheSettings) {
  QTemporaryDir dir;
  const QString file = dir.filePath("tarvik.ini");
  {
    TF3 f3;
    f3.mnuShowAverages->setChecked(false);
    f3.mnuTowFilter->setChecked(true);
    f3.TowLapColor = 0x00FF00;
    TF4 f4;
    f4.mnuHeatMap->setChecked(true);
    f4.mnuShowByDrivers->setChecked(true);
    TF2 f2;
    f2.mnuSortByTime->setChecked(true);
    IniFile ini(file);
    for (TDockableForm* form : std::initializer_list<TDockableForm*>{&f2, &f3, &f4})
      form->SaveSettings(&ini, {});
    // The file must be written before the second IniFile reads the same path. The forms that saved
    // it are gone by then, so the values below come from new objects.
    ASSERT_TRUE(ini.UpdateFile());
  }
  const IniFile ini(file);
  TF3 f3;
  f3.LoadSettings(&ini, {});
  EXPECT_FALSE(f3.mnuShowAverages->isChecked());
  EXPECT_TRUE(f3.mnuTowFilter->isChecked());
  EXPECT_EQ(f3.TowLapColor, 0x00FF00u);
  TF4 f4;
  f4.LoadSettings(&ini, {});
  EXPECT_TRUE(f4.mnuHeatMap->isChecked());
  // It was checked before saving, so unlike the other options here it does not come back as it was
  // left.
  EXPECT_FALSE(f4.mnuShowByDrivers->isChecked()) << "a hidden option the window switches off";
  TF2 f2;
  f2.LoadSettings(&ini, {});
  EXPECT_TRUE(f2.mnuSortByTime->isChecked());
}

}  // namespace
}  // namespace tarvik
