// The best splits window: its build and grid during a decoded race, the options that ask for values,
// the header sort, the time card opened from a row, and a screenshot.
#include "reports/f1_form.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPdfWriter>

#include "artifacts.h"
#include "common/csv_file.h"
#include "common/widgets/grid_csv.h"
#include "decoded_race_fixture.h"
#include "model/model_globals.h"
#include "pdf_text.h"
#include "platform/dialogs.h"
#include "reports/settings_tab_hooks.h"
#include "reports/time_card_form.h"
#include "shell/heat_map.h"

namespace tarvik {
namespace {

class F1FormTest : public DecodedRaceWindows {
 protected:
  void TearDown() override {
    for (const QPointer<TfrmTimeCard>& card : TimeCardWindows) delete card.data();
    TimeCardWindows.clear();
    DecodedRaceWindows::TearDown();
  }
  const GridCells& Cells() const { return form_.sgdResults->Cells(); }
  QStringList Column(int col) const {
    QStringList texts;
    for (int row = 1; row < Cells().RowCount(); ++row) texts.append(Cells().Cell(col, row));
    return texts;
  }

  TF1 form_;
};

TEST_F(F1FormTest, TheGridShowsEveryCarInPositionOrderWithItsBestSections) {
  form_.FormShow(true);
  EXPECT_EQ(Cells().Cell(1, 0), "Pos");
  EXPECT_EQ(Cells().Cell(7, 0), TrackData.SectionList[0].Name);
  EXPECT_EQ(Cells().RowCount(), Competitors.size() + 1);
  QStringList positions;
  for (int rank = 1; rank <= Competitors.size(); ++rank) positions << QString::number(rank);
  EXPECT_EQ(Column(1), positions);
  EXPECT_TRUE(form_.windowTitle().startsWith("F1 - Best Splits Analysis ["));
  EXPECT_TRUE(Column(9).contains("1"));  // someone is best in the first section
  EXPECT_GT(form_.sgdResults->ColWidth(7), 0);
}

TEST_F(F1FormTest, AverageTimesAskForNAndTheCaptionSaysWhichAverage) {
  dialogs_.QueueInput("25%");
  form_.mnuAverageTimes->trigger();
  EXPECT_DOUBLE_EQ(form_.Analysis.AverageTop, 0.25);
  EXPECT_TRUE(form_.windowTitle().startsWith("F1 - Average Best 25% Splits Analysis ["));
  EXPECT_FALSE(form_.mnuIncludeLap->isVisible());
  dialogs_.QueueInput("5");
  form_.mnuAverageTimes->trigger();  // unchecked: nothing is asked
  form_.mnuAverageTimes->trigger();
  EXPECT_DOUBLE_EQ(form_.Analysis.AverageTop, 5);
  EXPECT_TRUE(form_.windowTitle().startsWith("F1 - Average Best 5 Splits Analysis ["));
  form_.mnuBestRollingLap->trigger();
  EXPECT_FALSE(form_.mnuAverageTimes->isChecked());
  EXPECT_TRUE(form_.windowTitle().startsWith("F1 - Best Rolling Lap Analysis ["));
}

// "Ignore In Lap Section Times" recomputes the best sections of the live cars and, while a replay is
// shown, of the replay's cars; any other item leaves them. Every option change asks the settings tab to
// mirror the checks; "Classes" > "All" rebuilds without taking a check.
TEST_F(F1FormTest, OptionChangesRecomputeBestSectionsOnlyForTheInLapRule) {
  int tabRefreshes = 0;
  SettingsTabs.tabF1Show = [&tabRefreshes] { ++tabRefreshes; };
  ArrayOfCompetitors replay = Competitors;
  ViewCompetitors = &replay;
  const int64_t best = Competitors[0].OptimalLap.Sections[0].SectionTime;
  ASSERT_GT(best, 1);
  const auto spoil = [&replay] {
    Competitors[0].OptimalLap.Sections[0].SectionTime = replay[0].OptimalLap.Sections[0].SectionTime = 1;
  };

  spoil();
  form_.mnuEngine->trigger();
  EXPECT_EQ(Competitors[0].OptimalLap.Sections[0].SectionTime, 1);
  form_.mnuIgnoreInLapSectionTimes->trigger();
  EXPECT_TRUE(IgnoreInLapSectionTimes);
  EXPECT_GE(Competitors[0].OptimalLap.Sections[0].SectionTime, best);
  EXPECT_GE(replay[0].OptimalLap.Sections[0].SectionTime, best);
  EXPECT_EQ(tabRefreshes, 2);

  QAction* allClasses = form_.findChild<QAction*>("mnuAllClasses");
  ASSERT_NE(allClasses, nullptr);
  form_.sgdResults->SetRowCount(1);
  allClasses->trigger();
  EXPECT_FALSE(allClasses->isChecked());
  EXPECT_EQ(Cells().RowCount(), Competitors.size() + 1) << "rebuilt";
  EXPECT_EQ(tabRefreshes, 3);
  SettingsTabs = {};
  PointViewAtSources();
}

TEST_F(F1FormTest, HeaderDoubleClicksSortAndARowOpensItsTimeCard) {
  form_.FormShow(true);
  const auto doubleClick = [this](int col, int row) {
    form_.sgdResultsMouseUp(col, row);
    form_.sgdResultsDblClick();
  };
  doubleClick(1, 0);  // sorted by "Rank" already: the order turns
  EXPECT_EQ(form_.Analysis.SortSpec, "Rank DESC");
  EXPECT_EQ(Column(1).first(), QString::number(Competitors.size()));
  doubleClick(2, 0);
  EXPECT_EQ(form_.Analysis.SortSpec, "No");
  EXPECT_EQ(form_.Analysis.PreviousSortSpec, "Rank DESC");

  const QString number = Cells().Cell(2, 3);
  doubleClick(5, 3);
  ASSERT_EQ(TimeCardWindows.size(), 1);
  EXPECT_EQ(TimeCardWindows.first()->CarList, QStringList{number});
}

TEST_F(F1FormTest, ScreenshotDuringARace) {
  HeatMap = BuildHeatMap();
  form_.mnuHeatMap->trigger();
  form_.mnuIncludeLap->trigger();
  form_.show();
  QApplication::processEvents();
  EXPECT_FALSE(test::SaveArtifact(form_.grab().toImage(), "TF1").isEmpty());
}

// The printed grid holds every car's number and theoretical lap; the CSV file holds every row of the
// grid's shown columns; the clipboard one line per row.
TEST_F(F1FormTest, PrintToPdfSaveCsvAndCopyReadBack) {
  form_.show();
  QApplication::processEvents();
  ASSERT_GT(Cells().RowCount(), 2);

  const QString pdf = test::ArtifactPath("TF1.pdf");
  {
    QPdfWriter writer(pdf);
    form_.PrintTo(writer);
  }
  const QString printed = test::PdfText(pdf);
  EXPECT_TRUE(printed.contains(form_.windowTitle().simplified() + " "));  // the title, then the session
  for (int col = 0; col < Cells().ColCount(); ++col)
    if (form_.sgdResults->ColWidth(col) > 0) {
      EXPECT_TRUE(printed.contains(Cells().Cell(col, 0)));
    }
  for (const QString& number : Column(2)) EXPECT_TRUE(printed.contains(number)) << number.toStdString();

  form_.mnuCopyToClipboard->trigger();
  EXPECT_EQ(QApplication::clipboard()->text().count('\r'), Cells().RowCount() - 1);

  const QString csv = test::ArtifactPath("TF1.csv");
  dialogs_.QueueFileName(csv);
  form_.mnuSaveCSV->trigger();
  QFile file(CsvFileName(csv));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), Cells().RowCount());
  EXPECT_EQ(lines, GridCsvLines(Cells(), GridColumnWidths(*form_.sgdResults)));
  const QStringList header = lines[0].split(',');
  const int nr = header.indexOf("Nr");
  ASSERT_GE(nr, 0);
  QStringList numbers;
  for (int row = 1; row < lines.size(); ++row) numbers.append(lines[row].split(',').value(nr));
  EXPECT_EQ(numbers, Column(2));
}

// However the menu opens (here as the window manager offers it, with no click on the grid), the
// driver ratings and classes, which the table does not use, are not offered.
TEST_F(F1FormTest, TheMenuOpenedAnyWayLeavesOutTheRatingsAndClasses) {
  form_.show();
  form_.ppmMenu->popup(form_.mapToGlobal(QPoint(10, 10)));
  for (const char* name : {"mnuDriverRatings", "mnuClasses", "mnuShowbyDrivers"}) {
    const QAction* item = form_.findChild<QAction*>(name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_FALSE(item->isVisible()) << name;
  }
  form_.ppmMenu->hide();
}

}  // namespace
}  // namespace tarvik
