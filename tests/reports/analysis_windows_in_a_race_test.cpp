// The trap speeds, lap times and best laps windows and quick print as the engineer uses them in a race
// at 0.1 ms timing, fed through the main window and opened from its menu: a header double-click sorts,
// a section analysis leaves laps without the section empty, the hint names the lap under the mouse,
// the humidity reads as a percentage, windows that size themselves stay on their screen, and the
// grouped quick print page gives every report and the track map a place of its own.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QScreen>

#include "artifacts.h"
#include "common/csv_file.h"
#include "common/time_format.h"
#include "fed_race_window_test.h"
#include "grid_mouse.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "readable_cells.h"
#include "reports/f2_form.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"
#include "reports/quick_print_form.h"
#include "shell/sim_map_settings.h"
#include "trackmap/track_outline.h"

namespace tarvik {
namespace {

class AnalysisWindowsInARaceTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 41;
    options.cars = 10;
    options.laps = 14;
    options.pitEvery = 5;
    options.driverChangeEvery = 1;
    options.yellowFlags = 1;
    ResetTrackOutlines();
    ASSERT_EQ(test::WriteSimMapSettings(dir_.filePath("data"), options), "");  // the track map printed
    StartRace(options, QSize(1100, 700));
    FeedAll();
    ASSERT_EQ(LiveSessionInfo.TimeFactor, 10) << "0.1 ms timing";
  }
  void TearDown() override {
    ResetTrackOutlines();
    FedRaceWindowTest::TearDown();
  }
  // A window opened as the engineer opens it: its item of the main window's PopUps menu.
  template <typename Window>
  Window& Open(const char* item, Window* window) {
    Item(item)->trigger();
    EXPECT_TRUE(window && window->isVisible()) << item;
    return *window;
  }
  static const TCompetitorInfo& Car(const QString& number) {
    return Competitors.at(FindCompetitor(number.trimmed()));
  }
  // The values of a column over the body rows, read by `value` (nothing for an empty cell).
  static QList<std::optional<double>> Column(const StringGrid& grid, int col,
                                             const std::function<std::optional<double>(int row)>& value) {
    QList<std::optional<double>> values;
    for (int row = 1; row < grid.RowCount(); ++row)
      if (!grid.Cell(2, row).trimmed().isEmpty()) values.append(value(row));
    return values;
  }
  // Ascending (or descending) over the values there are; rows without one come last.
  static bool Ordered(const QList<std::optional<double>>& values, bool ascending) {
    bool ended = false;
    for (qsizetype i = 1; i < values.size(); ++i) {
      if (!values[i]) {
        ended = true;
        continue;
      }
      if (ended || !values[i - 1]) return false;
      if (ascending ? *values[i] < *values[i - 1] : *values[i] > *values[i - 1]) return false;
    }
    return true;
  }
  static std::optional<double> Number(const QString& text) {
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
  }
  static bool OnItsScreen(const QWidget& window) {
    return window.screen() && window.screen()->availableGeometry().contains(window.frameGeometry());
  }
};

TEST_F(AnalysisWindowsInARaceTest, HeaderDoubleClicksSortTrapSpeedsAndBestLaps) {
  TF2& f2 = Open("mnuTrapSpeeds", Forms.F2);
  f2.mnuSortByTime->trigger();
  ASSERT_TRUE(f2.mnuSortByTime->isChecked());
  StringGrid& grid = *f2.sgdResults;
  ASSERT_EQ(grid.Cell(4, 0), "Best Time");
  const auto bestLap = [&grid](int row) { return Number(grid.Cell(4, row)); };

  test::DoubleClickCell(grid, 4, 0);
  EXPECT_TRUE(Ordered(Column(grid, 4, bestLap), true)) << "fastest best lap first";
  EXPECT_FALSE(f2.mnuSortByTime->isChecked());
  test::DoubleClickCell(grid, 4, 0);
  EXPECT_TRUE(Ordered(Column(grid, 4, bestLap), false)) << "the same header again: slowest first";

  int trap = -1;
  for (int col = 0; col < f2.Columns.size() && trap < 0; ++col)
    if (f2.Columns[col].Part == TrapColumnPart::Delta) trap = col;
  ASSERT_GT(trap, 4) << "the track has a speed trap";
  test::DoubleClickCell(grid, trap, 0);  // its "Delta" header sorts by the trap's time
  EXPECT_TRUE(Ordered(
      Column(grid, trap - 1, [&grid, trap](int row) { return Number(grid.Cell(trap - 1, row)); }), false))
      << "the fastest through the trap first";

  TF4& f4 = Open("mnuFastestLaps", Forms.F4);
  StringGrid& best = *f4.sgdResults;
  ASSERT_GE(FindSection(best.Cell(kBestLapFirstSectionCol, 0)), 0)
      << best.Cell(kBestLapFirstSectionCol, 0).toStdString();
  for (const int col : {4, kBestLapFirstSectionCol}) {  // the best lap, a section
    const auto time = [&best, col](int row) {
      const QString text = best.Cell(col, row).trimmed();
      return text.isEmpty() ? std::nullopt : std::optional<double>(TimeTextToSeconds(text));
    };
    const std::string header = best.Cell(col, 0).toStdString();
    test::DoubleClickCell(best, col, 0);
    const QList<std::optional<double>> first = Column(best, col, time);
    EXPECT_GT(std::count_if(first.cbegin(), first.cend(), [](const auto& v) { return v.has_value(); }), 2)
        << header;
    EXPECT_TRUE(Ordered(first, true)) << header << ": the fastest first";
    test::DoubleClickCell(best, col, 0);
    EXPECT_TRUE(Ordered(Column(best, col, time), false)) << header << ": the slowest first";
  }
}

// Save CSV writes what the trap speeds and best laps grids show: their own titles over the shown
// columns, the hidden first column left out, each row's texts.
TEST_F(AnalysisWindowsInARaceTest, SavedCsvFilesHoldTheShownColumnsUnderTheirTitles) {
  TF2& f2 = Open("mnuTrapSpeeds", Forms.F2);
  TF4& f4 = Open("mnuFastestLaps", Forms.F4);
  const std::tuple<const char*, const StringGrid*, QAction*> windows[] = {
      {"trap speeds", f2.sgdResults, f2.mnuSaveCSV}, {"best laps", f4.sgdResults, f4.mnuSaveCSV}};
  for (const auto& [name, grid, save] : windows) {
    ASSERT_EQ(grid->ColWidth(0), 0) << name << ": the index column is hidden";
    const QString csv = dir_.filePath(QString::fromLatin1(name) + ".csv");
    dialogs_.QueueFileName(csv);
    save->trigger();
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), grid->RowCount()) << name;
    for (int row : {0, 1, grid->RowCount() - 1}) {
      QStringList shown;
      for (int col = 0; col < grid->ColCount(); ++col)
        if (grid->ColWidth(col) > 0) shown << CsvCell(grid->Cell(col, row), true);
      EXPECT_EQ(lines[row], shown.join(u',')) << name << " row " << row;
    }
    for (const QString& title : lines[0].split(u','))
      EXPECT_FALSE(title.isEmpty()) << name << ": " << lines[0].toStdString();
  }
}

TEST_F(AnalysisWindowsInARaceTest, SectionAnalysisLeavesLapsWithoutTheSectionEmpty) {
  TF3& f3 = Open("mnuLapTimes", Forms.F3);
  f3.mnuSectionAnalysis->trigger();
  ASSERT_TRUE(f3.mnuSelectSection->isVisible());
  // The section that some laps of the cars shown have no time for (the pit lane's).
  int32_t chosen = -1;
  for (int32_t s = 0; s < TrackData.SectionList.size() && chosen < 0; ++s) {
    int with = 0, without = 0;
    for (const TCompetitorInfo& car : Competitors)
      for (int32_t k = 1; k <= car.Laps && k < car.LapTimes.size(); ++k) {
        const QList<TSectionTimes>& sections = car.LapTimes[k].Sections;
        (s < sections.size() && sections[s].SectionTime > 0 ? with : without) += 1;
      }
    if (with > 0 && without > 0) chosen = s;
  }
  ASSERT_GE(chosen, 0);
  QAction* item = nullptr;
  for (QAction* candidate : f3.mnuSelectSectionMenu->actions())
    if (candidate->text() == TrackData.SectionList[chosen].Name) item = candidate;
  ASSERT_TRUE(item);
  item->trigger();
  ASSERT_EQ(f3.SelectedSection, chosen);

  const StringGrid& grid = *f3.sgdResults;
  const LapTimesCalculation& calc = f3.Calculation;
  int empty = 0;
  QHash<QString, std::pair<double, double>> range;  // each car's fastest and slowest time of the section
  for (int col = 1; col < grid.ColCount(); ++col) {
    const TCompetitorInfo& car = Car(grid.Cell(col, calc.CarRow));
    int64_t fastest = 0;
    for (int32_t k = 1; k <= car.Laps && k < car.LapTimes.size(); ++k) {
      const QList<TSectionTimes>& sections = car.LapTimes[k].Sections;
      const int64_t time = chosen < sections.size() ? sections[chosen].SectionTime : 0;
      const QString shown = calc.Value(grid.Cells(), col, calc.FirstDataRow + k - 1);
      if (time <= 0) {
        EXPECT_TRUE(shown.isEmpty()) << car.Number.toStdString() << " lap " << k << ": "
                                     << shown.toStdString();
        ++empty;
      } else {
        fastest = fastest == 0 ? time : std::min(fastest, time);
        const double seconds = time / 10000.0;
        const auto [least, most] = range.value(car.Number, {seconds, seconds});
        range.insert(car.Number, {std::min(least, seconds), std::max(most, seconds)});
      }
    }
    // The car's best of the section in the FASTTIME ranking.
    for (int place = 1; place < grid.ColCount(); ++place) {
      if (grid.Cell(place, 3) != car.Number || fastest == 0) continue;
      EXPECT_NEAR(TimeTextToSeconds(grid.Cell(place, 4)), fastest / 10000.0, 0.0001)
          << car.Number.toStdString();
    }
  }
  EXPECT_GT(empty, 0);
  for (int row = 0; row < grid.RowCount(); ++row)
    for (int col = 0; col < grid.ColCount(); ++col)
      EXPECT_FALSE(grid.Cell(col, row).contains("359.9999")) << col << "," << row;

  // Every average takes the laps with the section alone: it lies between the car's fastest and slowest
  // time of the section.
  const auto expectWithin = [&range](const QString& car, const QString& text, const std::string& where) {
    const std::optional<double> average = Number(text);
    ASSERT_TRUE(average && range.contains(car)) << where << ": " << text.toStdString();
    EXPECT_GE(*average, range[car].first - 0.0001) << where;
    EXPECT_LE(*average, range[car].second + 0.0001) << where;
  };
  for (int place = 1; place < grid.ColCount(); ++place) {
    const QString ranked = grid.Cell(place, 1).section(u' ', 0, 0);  // "32 (0.56)"
    if (!ranked.isEmpty()) expectWithin(ranked, grid.Cell(place, 2), "AVERAGE of " + ranked.toStdString());
    const QString car = grid.Cell(place, calc.CarRow);
    if (!grid.Cell(place, calc.CarRow + 1).isEmpty())
      expectWithin(car, grid.Cell(place, calc.CarRow + 1), "G Avg of " + car.toStdString());
  }
  f3.mnuStintAverages->trigger();  // each pit lap's cell now holds its stint's average
  for (int col = 1; col < grid.ColCount(); ++col)
    for (int row = calc.FirstDataRow; row < grid.RowCount(); ++row)
      if (const QString shown = calc.Value(grid.Cells(), col, row); !shown.isEmpty())
        expectWithin(grid.Cell(col, calc.CarRow), shown, "stint lap row " + std::to_string(row));
  f3.mnuStintAverages->trigger();

  test::PlainText(*f3.sgdResults);
  f3.resize(1000, 600);
  QApplication::processEvents();
  const QImage picture = f3.sgdResults->grab().toImage();
  EXPECT_EQ(test::UnreadableCells(picture, test::ShownCells(*f3.sgdResults)), QStringList());
  EXPECT_FALSE(test::SaveArtifact(f3.grab().toImage(), "TF3_section_analysis").isEmpty());
}

TEST_F(AnalysisWindowsInARaceTest, TheLapTimesHintNamesTheLapAndDriverUnderTheMouse) {
  TF3& f3 = Open("mnuLapTimes", Forms.F3);
  f3.resize(900, 500);
  QApplication::processEvents();
  StringGrid& grid = *f3.sgdResults;
  const LapTimesCalculation& calc = f3.Calculation;
  int changes = 0;
  for (int col = 1; col < grid.ColCount() && changes < 3; ++col) {
    const TCompetitorInfo& car = Car(grid.Cell(col, calc.CarRow));
    for (int32_t k = 1; k <= car.Laps && k < car.LapTimes.size(); ++k) {
      const bool firstLap = k == 1;
      const bool newDriver = k > 1 && car.LapTimes[k].Driver != car.LapTimes[k - 1].Driver;
      if (!firstLap && !newDriver) continue;
      const int row = calc.FirstDataRow + k - 1;
      grid.SetTopRow(row);
      QApplication::processEvents();
      test::HoverCell(grid, 0, grid.TopRow());  // the hint changes when the mouse comes to another cell
      test::HoverCell(grid, col, row);
      const QString driver = car.LapTimes[k].Driver;
      EXPECT_EQ(grid.toolTip(), QStringLiteral("#%1 (Lap %2) - %3").arg(car.Number).arg(k).arg(driver));
      if (newDriver) ++changes;
    }
  }
  EXPECT_GT(changes, 0) << "the race changed drivers";
}

TEST_F(AnalysisWindowsInARaceTest, HumidityReadsAsAPercentage) {
  ASSERT_GT(LiveSessionInfo.Humidity, 1) << "the weather message's percentage";
  TF4& f4 = Open("mnuFastestLaps", Forms.F4);
  const StringGrid& grid = *f4.sgdResults;
  const int col = grid.Cells().FindColumn("Humidity");
  ASSERT_GT(col, 0);
  int rows = 0;
  for (int row = 1; row < grid.RowCount(); ++row) {
    const QString number = grid.Cell(2, row).trimmed();
    if (number.isEmpty()) continue;
    const TCompetitorInfo& car = Car(number);
    const double humidity = car.LapTimes.at(car.FastLap).Humidity;
    const std::optional<double> percent = Number(grid.Cell(col, row));
    ASSERT_TRUE(percent) << grid.Cell(col, row).toStdString();
    EXPECT_NEAR(*percent, humidity, 0.5) << number.toStdString();
    EXPECT_TRUE(*percent >= 10 && *percent <= 95) << *percent;  // the simulator's weather
    ++rows;
  }
  EXPECT_EQ(rows, Competitors.size());
}

// Opened in a race, the best laps stand under P in the order of their times, the fastest first, each
// place once: P is the place by the best lap, not the running position.
TEST_F(AnalysisWindowsInARaceTest, BestLapsStandUnderPInTheOrderOfTheirTimes) {
  TF4& f4 = Open("mnuFastestLaps", Forms.F4);
  const StringGrid& grid = *f4.sgdResults;
  ASSERT_EQ(grid.Cell(1, 0), "P");
  QList<std::optional<double>> times;
  int place = 0;
  bool runningOrderDiffers = false;
  for (int row = 1; row < grid.RowCount(); ++row) {
    const QString number = grid.Cell(2, row).trimmed();
    if (number.isEmpty()) continue;
    EXPECT_EQ(grid.Cell(1, row).trimmed(), QString::number(++place)) << number.toStdString();
    const QString time = grid.Cell(4, row).trimmed();
    times.append(time.isEmpty() ? std::nullopt : std::optional<double>(TimeTextToSeconds(time)));
    runningOrderDiffers |= Car(number).Rank != place;
  }
  EXPECT_EQ(place, Competitors.size());
  EXPECT_TRUE(Ordered(times, true)) << "the fastest best lap first";
  EXPECT_TRUE(runningOrderDiffers) << "a race run in the order of its best laps shows nothing";
}

TEST_F(AnalysisWindowsInARaceTest, WindowsThatSizeThemselvesStayOnTheirScreen) {
  TF2& f2 = Open("mnuTrapSpeeds", Forms.F2);
  ASSERT_FALSE(f2.Docked());
  dialogs_.QueueFont(QFont(QStringLiteral("DejaVu Sans"), 22));
  f2.mnuSetFont->trigger();
  EXPECT_GT(f2.width(), 700) << "the window took the grid's width";
  EXPECT_TRUE(OnItsScreen(f2)) << f2.frameGeometry().x() << "," << f2.frameGeometry().width();

  TF3& f3 = Open("mnuLapTimes", Forms.F3);
  ASSERT_FALSE(f3.Docked());
  f3.move(300, 200);
  f3.mnuAutoSize->trigger();
  EXPECT_TRUE(OnItsScreen(f3)) << f3.frameGeometry().x() << "," << f3.frameGeometry().width();

  // Quick Print opens over the main window, wherever that is.
  form_->setGeometry(120, 90, 520, 380);
  TfrmQuickPrint& dialog = Open("mnuQuickPrint", Forms.frmQuickPrint);
  EXPECT_TRUE(OnItsScreen(dialog));
  const QPoint off = dialog.frameGeometry().center() - form_->frameGeometry().center();
  EXPECT_LE(off.manhattanLength(), 4) << off.x() << "," << off.y();
}

TEST_F(AnalysisWindowsInARaceTest, TheGroupedQuickPrintPageGivesEachReportItsOwnPlace) {
  TfrmQuickPrint& dialog = Open("mnuQuickPrint", Forms.frmQuickPrint);
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
    box->setChecked(box == dialog.cbxPrintF4 || box == dialog.cbxPrintF1 || box == dialog.cbxPrintF2 ||
                    box == dialog.cbxPrintGroup);
  // The track map's place on the page; the first print leaves the map out, so that its page shows the
  // tables alone.
  QRect area;
  bool drawMap = false;
  const auto printMap = dialog.Maps.PrintMap;
  dialog.Maps.PrintMap = [&](QWidget& map, QPainter& painter, QPagedPaintDevice& device, const QRect& at) {
    area = at;
    return drawMap ? printMap(map, painter, device, at) : at.bottom();
  };
  QPrinter& printer = ProgramPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString tables = dir_.filePath("tables.pdf");
  printer.setOutputFileName(tables);
  dialogs_.QueueFileName(tables);  // Quick Print's own file
  dialog.btnPrint->click();
  EXPECT_EQ(dialogs_.Texts().last(), "3 Reports Printed.\nWritten to " + tables);
  ASSERT_TRUE(area.isValid());

  dialog.show();
  drawMap = true;
  const QString page = dir_.filePath("grouped.pdf");
  printer.setOutputFileName(page);
  dialogs_.QueueFileName(page);
  dialog.btnPrint->click();
  // The map's own caption (its session line) names the page it is on.
  int mapPage = 0;
  for (const test::PdfWord& word : test::PdfWords(page))
    if (word.text.startsWith("SessionTime:")) mapPage = word.page;
  ASSERT_GT(mapPage, 0);
  const double toPoints = 72.0 / printer.resolution();
  const QRectF map(area.x() * toPoints, area.y() * toPoints, area.width() * toPoints,
                   area.height() * toPoints);
  int tableWords = 0;
  for (const test::PdfWord& word : test::PdfWords(tables)) {
    if (word.page != mapPage) continue;
    ++tableWords;
    EXPECT_FALSE(map.intersects(word.box)) << word.text.toStdString() << " under the map";
  }
  EXPECT_GT(tableWords, 2) << "the page's header and footer lines at least";
  EXPECT_FALSE(test::SaveArtifact(test::PdfPageImage(page, mapPage, 90), "TfrmQuickPrint_grouped").isEmpty());
}

}  // namespace
}  // namespace tarvik
