// What the engineer sees of the main window over a 22-car race: every results cell readable in both
// themes, no team car until one is chosen, panels that leave the map and the grids their room at common
// screen sizes, a race's own columns from its first message, live sections headers that read as the
// best splits headers and answer the right button, and pop-ups that open beside the main window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>

#include "artifacts.h"
#include "common/colours.h"
#include "common/install_location.h"
#include "common/widgets/alert_form.h"
#include "feed_path_fixture.h"
#include "grid_mouse.h"
#include "grids/live_sections_grid.h"
#include "grids/session_results_grid.h"
#include "grids/session_status_grid.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "program_window_fixture.h"
#include "readable_cells.h"
#include "reports/f2_form.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "text_contrast.h"

namespace tarvik::test {
namespace {

const QStringList kRace = {"--seed", "3", "--cars", "22", "--laps", "5", "--splits", "6"};

class MainWindowLookTest : public ProgramWindowTest {
 protected:
  // The windows are started by each test, at its screen size.
  StartupEnvironment Environment() const override {
    return {folder_ + "/bin/tarvik", folder_ + "/data", folder_ + "/user", folder_ + "/registry.ini", false};
  }
  // The window on its own data folder (a fresh one unless given), at a screen size.
  void StartWindow(const QSize& size, const QString& folder = {}) {
    folder_ = folder.isEmpty() ? dir_.filePath(QString::number(++starts_)) : folder;
    QDir().mkpath(folder_ + "/data");
    size_ = size;
    Start();
    form_->FormActivate(form_.get());
    QApplication::processEvents();
  }
  // The race through the window's own input dispatcher, as the feed input hands it over.
  void DecodeThroughTheWindow() {
    for (const QByteArray& line : SimulatedLines(kRace)) {
      AppendInput(line);
      if (InputLength() > 64 * 1024) form_->ProcessInputTimer();
    }
    while (InputLength() > 4) form_->ProcessInputTimer();
    ASSERT_TRUE(form_->UpdateDisplays());
  }
  SessionResultsGrid& Results() { return *form_->sgdSessionResults; }
  LiveSectionsGrid& Live() { return *form_->sgdLiveSections; }
  QStringList Headers(const StringGrid& grid) const {
    QStringList headers;
    for (int col = 0; col < grid.ColCount(); ++col) headers << grid.Cell(col, 0);
    return headers;
  }
  void SetResultsColumns(const QStringList& headers) {
    Results().SetColCount(int(headers.size()));
    for (int col = 0; col < headers.size(); ++col) Results().SetCell(col, 0, headers[col]);
    form_->SessionResultsColumnSizes(form_.get());
  }

  QString folder_;
  int starts_ = 0;
};

TEST_F(MainWindowLookTest, EveryResultsCellIsReadableInBothThemesAndOverTheHeatMap) {
  StartWindow({1280, 800});
  DecodeThroughTheWindow();
  const QString s1 = TrackData.SectionList.first().Name;
  SetResultsColumns({"CK", "P", "Nr", "Name", "Laps", "LapTime", "FastTime", "Gap", "Diff", "Gap2Us", "LSP",
                     "Pits", "Status", "Proj.", "BL_" + s1, "BS_" + s1});
  form_->Item("mnuHeatMap")->setChecked(true);
  form_->ApplyResultsOptions();
  ASSERT_TRUE(form_->UpdateDisplays());
  test::ClickCell(Results(), 0, 2);  // a tick in the CK column
  TeamCars = Competitors[Competitors.size() / 2].Number;
  form_->setTeamCar(nullptr);
  // Text drawn without smoothing paints exactly its colour, so the pixels tell the colours apart.
  PlainText(Results());

  for (const bool dark : {true, false}) {
    if (form_->mnuDarkTheme->isChecked() != dark) form_->mnuDarkTheme->trigger();
    ASSERT_TRUE(form_->UpdateDisplays());
    const QImage picture = Results().grab().toImage();
    int checked = 0;
    for (int row = 0; row < std::min(Results().RowCount(), 24); ++row) {
      for (int col = 0; col < Results().ColCount(); ++col) {
        const QRect cell = Results().CellRect(col, row);
        if (cell.width() < 4 || cell.height() < 4 || Results().Cell(col, row).trimmed().isEmpty()) continue;
        const std::optional<TextContrast> contrast =
            MeasureTextContrast(picture, cell.adjusted(1, 1, -1, -1));
        if (!contrast) continue;
        EXPECT_GE(contrast->ratio, kReadableContrastRatio)
            << (dark ? "dark" : "light") << " row " << row << " " << Results().Cell(col, 0).toStdString()
            << " " << Results().Cell(col, row).toStdString() << " " << std::hex << contrast->background
            << " on " << contrast->text;
        ++checked;
      }
    }
    EXPECT_GT(checked, 200);
    EXPECT_FALSE(SaveArtifact(picture, dark ? "results_grid_dark" : "results_grid_light").isEmpty());
  }
}

TEST_F(MainWindowLookTest, NoCarIsTheTeamCarUntilTheEngineerChoosesOne) {
  StartWindow({1280, 800});
  DecodeThroughTheWindow();
  EXPECT_EQ(TeamCarSlot, -1);
  EXPECT_TRUE(TeamCar.Number.isEmpty());
  EXPECT_EQ(form_->Item("mnuSetTeamCar")->text(), "Set Team Car []");
  const int gap = Results().Cells().FindColumn("Gap2Us");
  ASSERT_GE(gap, 0);
  for (int row = 1; row < Results().RowCount(); ++row) EXPECT_EQ(Results().Cell(gap, row), "") << row;

  const QString chosen = Competitors[3].Number;
  dialogs_.QueueInput(chosen);
  form_->Item("mnuSetTeamCar")->trigger();
  ASSERT_TRUE(form_->UpdateDisplays());
  EXPECT_EQ(TeamCar.Number, chosen);
  int filled = 0;
  for (int row = 1; row < Results().RowCount(); ++row) filled += !Results().Cell(gap, row).isEmpty();
  EXPECT_GT(filled, 10);
}

TEST_F(MainWindowLookTest, TheMapAndTheGridsHaveRoomAtCommonScreenSizes) {
  struct Case {
    QSize screen;
    int resultsRows;  // cars the results grid shows without scrolling
    int liveRows;     // cars the live sections grid shows without scrolling
  };
  for (const Case& c : {Case{{1280, 800}, 12, 8}, Case{{1920, 1080}, 22, 14}}) {
    ResetModelGlobals();
    StartWindow(c.screen);
    DecodeThroughTheWindow();
    form_->pgMain->setCurrentWidget(form_->tabPQ);
    ASSERT_TRUE(form_->UpdateDisplays());
    QApplication::processEvents();
    const int width = c.screen.width();
    EXPECT_GE(form_->pnlTrackMap->width(), std::max(240, width / 4)) << width;
    EXPECT_LE(form_->pnlTrackMap->width(), width / 2) << width;
    EXPECT_GE(Results().VisibleRowCount(), c.resultsRows) << width;
    EXPECT_GE(Live().VisibleRowCount(), c.liveRows) << width;
    if (width == 1280) {
      EXPECT_FALSE(SaveArtifact(form_->grab().toImage(), "main_window").isEmpty());
    }
    // The sizes the engineer gives the panels are kept through a restart.
    form_->splSessionResults->setSizes({width / 3, width - width / 3});
    const QList<int> heights{c.screen.height() / 3, c.screen.height() / 2};
    form_->splLiveSplits->setSizes(heights);
    const int map = form_->pnlTrackMap->width();
    const int top = form_->pnlTop->height();
    form_->saveProgramSettings(nullptr);
    const QString folder = folder_;
    Stop();
    StartWindow(c.screen, folder);
    EXPECT_EQ(form_->pnlTrackMap->width(), map) << width;
    EXPECT_EQ(form_->pnlTop->height(), top) << width;
    Stop();
    CloseSessionDatabase();
  }
}

TEST_F(MainWindowLookTest, ARaceShowsTheRaceColumnsFromItsFirstMessages) {
  StartWindow({1280, 800});
  EXPECT_EQ(Headers(Results()).mid(4, 4), QStringList({"FastTime", "LapTime", "Laps", "FL"}));
  DecodeThroughTheWindow();
  ASSERT_EQ(LiveSessionInfo.RunType, "R");
  EXPECT_EQ(Headers(Results()), QStringList({"CK", "P", "Nr", "Name", "Laps", "LapTime", "Gap", "Diff",
                                             "Gap2Us", "LSP", "Pits", "Status"}));
  EXPECT_EQ(form_->sgdSessionStatus->Cell(2, 0), "Laps To Go");

  // A layout of the engineer's own stays as it is when the next session begins.
  const QString folder = folder_;
  SetResultsColumns({"P", "Nr", "Name", "LapTime", "Pits"});
  form_->saveProgramSettings(nullptr);
  Stop();
  CloseSessionDatabase();
  ResetModelGlobals();
  StartWindow({1280, 800}, folder);
  DecodeThroughTheWindow();
  EXPECT_EQ(Headers(Results()), QStringList({"P", "Nr", "Name", "LapTime", "Pits"}));
}

TEST_F(MainWindowLookTest, LiveSectionsHeadersReadAsTheBestSplitsAndAnswerTheRightButton) {
  StartWindow({1280, 800});
  DecodeThroughTheWindow();
  form_->pgMain->setCurrentWidget(form_->tabPQ);
  ASSERT_TRUE(form_->UpdateDisplays());
  const QString section = TrackData.SectionList.first().Name;
  const int col = Live().Cells().FindColumn(section);
  ASSERT_GE(col, 0);
  // The right button on the header points at the column, so "Show Column as Speed" acts on it.
  test::ClickCell(Live(), Live().Cells().FindColumn("Nr"), 1, Qt::NoModifier, Qt::RightButton);
  test::ClickCell(Live(), col, 0, Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(form_->PopUpRow, 0);
  EXPECT_EQ(form_->PopUpCol, col);
  form_->Item("mnuShowColumnAsSpeed")->trigger();
  ASSERT_EQ(Live().Cell(col, 0), section + "*");
  const auto shownHeader = [this](int column) {
    return LookOfLiveSectionsCell(Live().Cell(column, 0), 0, Live().Cell(column, 0), {},
                                  Live().PaintContext())
        .Text;
  };
  EXPECT_EQ(shownHeader(col), section);
  // With "Use Alternate Section Names" the header shows the section's other name.
  TrackData.SectionList.first().Alias = "Turn One";
  UseAlternateSectionNames = true;
  EXPECT_EQ(shownHeader(col), "Turn One");
}

TEST_F(MainWindowLookTest, PopUpsWithoutAPlaceOpenCascadedFromTheMainWindowAndOnScreen) {
  StartWindow({1000, 600});
  form_->move(40, 30);
  const QRect screen = form_->screen()->availableGeometry();
  QList<QPoint> corners;
  for (const char* item : {"mnuTrapSpeeds", "mnuLapTimes", "mnuFastestLaps"}) form_->Item(item)->trigger();
  for (QWidget* window : std::initializer_list<QWidget*>{Forms.F2, Forms.F3, Forms.F4}) {
    ASSERT_TRUE(window->isVisible());
    const QRect place(window->pos(), window->size());
    EXPECT_TRUE(screen.contains(place)) << window->objectName().toStdString();
    EXPECT_NE(place.topLeft(), QPoint(100, 100)) << window->objectName().toStdString();
    EXPECT_FALSE(corners.contains(place.topLeft())) << "stacked on another window";
    corners << place.topLeft();
  }
}

}  // namespace
}  // namespace tarvik::test
