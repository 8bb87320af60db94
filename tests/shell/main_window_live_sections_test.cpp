// The main window's "Live Sections" tab: a race served by the feed simulator reaches the live sections
// and best splits grids through the feed connection and the display refresh, with the section columns
// of the track definition; the tab's menu items and commands act through the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <iostream>

#include "artifacts.h"
#include "common/install_location.h"
#include "feed_path_fixture.h"
#include "feed_simulator.h"
#include "grid_mouse.h"
#include "grids/live_sections_grid.h"
#include "model/class_registry.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "shell/input_buffer.h"
#include "shell/main_form.h"
#include "test_startup_environment.h"

namespace tarvik::test {
namespace {

const QStringList kRace = {"--seed", "5", "--cars", "8", "--laps", "40", "--splits", "6"};

class MainWindowLiveSectionsTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetModelGlobals();
    ClearInput();
    InstallDialogs(&dialogs_);
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("data")));
  }
  void TearDown() override {
    form_.reset();
    CloseSessionDatabase();
    ClearInput();
    InstallDialogs(nullptr);
    SetCommandLineParams({});
    ResetModelGlobals();
  }

  // The settings file the window reads at start.
  void WriteSettings(const std::function<void(IniFile&)>& write) {
    IniFile ini(dir_.filePath("data/tarvik.ini"));
    write(ini);
    ASSERT_TRUE(ini.UpdateFile());
  }
  void StartWindow(const QStringList& params) {
    SetCommandLineParams(params);
    form_ = std::make_unique<TfrmMain>(test::TestStartupEnvironment(dir_));
    ASSERT_TRUE(form_->StartupOK);
    form_->resize(1500, 900);
    form_->show();
    form_->FormActivate(form_.get());
    form_->pgMain->setCurrentWidget(form_->tabPQ);
  }
  // Feeds a simulated session through the window's own input dispatcher, as the feed input does.
  void DecodeThroughTheWindow(const QStringList& options) {
    for (const QByteArray& line : SimulatedLines(options)) {
      AppendInput(line);
      if (InputLength() > 64 * 1024) form_->ProcessInputTimer();
    }
    while (InputLength() > 4) form_->ProcessInputTimer();
  }

  LiveSectionsGrid& Live() { return *form_->sgdLiveSections; }
  StringGrid& Best() { return *form_->sgdFastestSplits; }
  int LiveColumn(const QString& header) { return Live().Cells().FindColumn(header); }
  void Trigger(const char* name) { form_->Item(name)->trigger(); }

  QTemporaryDir dir_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<TfrmMain> form_;
};

TEST_F(MainWindowLiveSectionsTest, AServedRaceFillsBothGridsWithTheTracksSectionColumns) {
  FeedSimOptions options;
  options.seed = 5;
  options.cars = 8;
  options.laps = 40;
  options.splits = 6;
  const QByteArray teamCar = FeedSimulator(options).Generate().standings.at(2).number;
  FeedsimServer server(kRace + QStringList{"--speed", "40"});
  ASSERT_NE(server.Port(), 0) << "feedsim did not start";
  WriteSettings([&](IniFile& ini) {
    ini.WriteString("Primary", "Addr", "127.0.0.1");
    ini.WriteString("Primary", "Port", QString::number(server.Port()));
    ini.WriteString("Team", "TeamCars", QString::fromLatin1(teamCar));
  });
  StartWindow({});
  ASSERT_TRUE(form_->mnuConnecttoTimingScoring->isChecked());
  // The leader three laps in.
  ASSERT_TRUE(WaitFor(
      [] {
        return LiveRunningOrder.size() == 9 && LiveRunningOrder[1].Slot >= 0 &&
               Competitors[LiveRunningOrder[1].Slot].Laps >= 3;
      },
      90000))
      << "the race did not arrive";
  form_->StopFeedInput();
  form_->splLiveSplits->setSizes({150, 700});
  ASSERT_TRUE(form_->UpdateDisplays());

  // The section columns follow the track definition, in its order, with the fixed block before them.
  ASSERT_GT(TrackData.SectionList.size(), 2);
  int previous = LiveColumn("Rolling");
  ASSERT_GE(previous, 12);
  for (const TSectionData& section : TrackData.SectionList) {
    const int col = LiveColumn(section.Name);
    EXPECT_EQ(col, previous + 1) << section.Name.toStdString();
    EXPECT_EQ(Live().Cell(col + 1, 0), "D" + section.Name);
    previous = col + 1;
  }
  // Every car in running order, with its sections of the lap in progress.
  const int number = LiveColumn("Nr");
  for (int position = 1; position < LiveRunningOrder.size(); ++position) {
    QString shown = Live().Cell(number, position);
    shown.remove(u'K');
    EXPECT_EQ(shown, Competitors[LiveRunningOrder[position].Slot].Number) << "row " << position;
  }
  int sectionCells = 0;
  for (const TSectionData& section : TrackData.SectionList) {
    for (int row = 1; row < Live().RowCount(); ++row)
      sectionCells += !Live().Cell(LiveColumn(section.Name), row).isEmpty();
  }
  EXPECT_GT(sectionCells, 0);
  // The best splits grid: the same columns, the session's best splits in row 1, the team car below.
  ASSERT_EQ(Best().ColCount(), Live().ColCount());
  const int s1 = LiveColumn(TrackData.SectionList.first().Name);
  EXPECT_EQ(Best().ColWidth(s1), Live().ColWidth(s1));
  EXPECT_FALSE(Best().Cell(s1, 1).isEmpty());
  EXPECT_FALSE(Best().Cell(s1, 4).isEmpty());
  EXPECT_EQ(Best().Cell(LiveColumn("Nr"), 2), QString::fromLatin1(teamCar));
  EXPECT_GT(Best().RowHeight(2), 0);

  const QImage shot = form_->tabPQ->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  const QString folder = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath("../artifacts");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString path = QDir(folder).filePath("main_window_live_sections.png");
  ASSERT_TRUE(shot.save(path));
  std::cout << "live sections screenshot: " << path.toStdString() << std::endl;
}

class LiveSectionsCommandsTest : public MainWindowLiveSectionsTest {
 protected:
  void SetUp() override {
    MainWindowLiveSectionsTest::SetUp();
    StartWindow({"-offline"});
    DecodeThroughTheWindow(kRace.mid(0, 4) + QStringList{"--laps", "4", "--splits", "6"});
    ASSERT_GT(TrackData.SectionList.size(), 2);
    section_ = TrackData.SectionList.first().Name;
    ASSERT_TRUE(form_->UpdateDisplays());
  }
  QString section_;
};

TEST_F(LiveSectionsCommandsTest, DeltaOptionsReshapeBothGrids) {
  const int time = LiveColumn(section_);
  const int delta = LiveColumn("D" + section_);
  EXPECT_GT(Live().ColWidth(time), 0);
  EXPECT_EQ(Live().ColWidth(delta), 0);  // "Hide Deltas" is checked at start
  Trigger("mnuHideDeltas");
  EXPECT_GT(Live().ColWidth(LiveColumn("D" + section_)), 0);
  Trigger("mnuOnlyDeltas");
  EXPECT_FALSE(form_->Item("mnuHideDeltas")->isChecked());
  EXPECT_EQ(Live().ColWidth(LiveColumn(section_)), 0);
  // The best splits grid heads the difference column with the section's name.
  EXPECT_EQ(Best().Cell(LiveColumn("D" + section_), 0), section_);
  Trigger("mnuHideDeltas");
  EXPECT_FALSE(form_->Item("mnuOnlyDeltas")->isChecked());
  EXPECT_EQ(Live().ColWidth(LiveColumn("D" + section_)), 0);
}

TEST_F(LiveSectionsCommandsTest, ShowColumnAsSpeedActsOnThePointedColumn) {
  const int col = LiveColumn(section_);
  emit Live().CellMouseDown(col, 1, Qt::RightButton, {});
  Trigger("mnuShowColumnAsSpeed");
  EXPECT_EQ(Live().Cell(col, 0), section_ + "*");
  EXPECT_EQ(Best().Cell(col, 0), section_ + "*");
  ASSERT_TRUE(form_->UpdateDisplays());
  Trigger("mnuShowColumnAsSpeed");
  EXPECT_EQ(Live().Cell(col, 0), section_);
  emit Live().CellMouseDown(LiveColumn("Nr"), 1, Qt::RightButton, {});
  Trigger("mnuShowColumnAsSpeed");
  EXPECT_EQ(Live().Cell(LiveColumn("Nr"), 0), "Nr");
}

TEST_F(LiveSectionsCommandsTest, TheCarComparisonAsksForTheCar) {
  const QString other = Competitors.last().Number;
  dialogs_.QueueInput(other);
  QAction* item = form_->Item("mnuVsCarBestSplits");
  item->setEnabled(true);
  item->trigger();
  EXPECT_EQ(form_->CompareCarNumber, other);
  EXPECT_TRUE(item->isChecked());
  EXPECT_FALSE(form_->Item("mnuVsBL")->isChecked());
  EXPECT_EQ(form_->CurrentLiveSectionsOptions().Reference, LiveSectionsReference::CarBestSplits);
  EXPECT_TRUE(form_->UpdateDisplays());
}

TEST_F(LiveSectionsCommandsTest, TheBestSplitsGridScrollsWithTheLiveGrid) {
  form_->resize(500, 880);
  QScrollBar* live = Live().horizontalScrollBar();
  ASSERT_GT(live->maximum(), 3);
  live->setValue(3);
  EXPECT_EQ(Best().horizontalScrollBar()->value(), 3);
  EXPECT_EQ(Best().columnAt(0), Live().columnAt(0));
}

// Scrolled to the far right while the live grid's vertical scroll bar takes room at its right edge,
// the best splits grid still shows each column over the same column of the live grid.
TEST_F(LiveSectionsCommandsTest, ScrolledToTheFarRightTheBestSplitsStayOverTheirLiveColumns) {
  Trigger("mnuHideDeltas");
  QScrollBar* live = Live().horizontalScrollBar();
  for (int width = 560; width <= 1100; width += 37) {
    form_->resize(width, 330);
    QApplication::processEvents();
    ASSERT_TRUE(Live().verticalScrollBar()->isVisible()) << "the cars need more rows than fit";
    live->setValue(live->maximum());
    QApplication::processEvents();
    EXPECT_EQ(Best().horizontalScrollBar()->value(), live->value()) << width;
    for (int col = 0; col < Live().ColCount(); ++col) {
      const QRect shown = Live().CellRect(col, 1);
      if (!shown.isValid()) continue;
      EXPECT_EQ(Best().CellRect(col, 1).left(), shown.left()) << width << " column " << col;
    }
  }
  test::SaveArtifact(form_->pnlSplits->grab().toImage(), "live_sections_far_right");
}

// "Freeze Columns" on the first column shown after "Name" keeps P, Nr and Name on screen while the
// section columns scroll sideways under them; the best splits grid freezes and scrolls the same
// columns.
TEST_F(LiveSectionsCommandsTest, FrozenColumnsStayInSightWhileTheSectionsScroll) {
  form_->resize(500, 880);
  QApplication::processEvents();
  const int name = LiveColumn("Name");
  ASSERT_EQ(name, 2);
  int frozen = name + 1;
  while (Live().ColWidth(frozen) == 0) ++frozen;
  const QRect nameCell = Live().CellRect(name, 1);
  ASSERT_TRUE(nameCell.isValid());
  const QImage nameBefore = Live().grab(nameCell).toImage();
  test::ClickCell(Live(), frozen, 1, Qt::NoModifier, Qt::RightButton);
  Trigger("mnuFreezeColumns");
  EXPECT_EQ(form_->Item("mnuFreezeColumns")->text(), QString("Freeze Columns [%1]").arg(frozen));
  EXPECT_EQ(Best().FixedCols(), frozen);

  QScrollBar* live = Live().horizontalScrollBar();
  ASSERT_GT(live->maximum(), 3);
  live->setValue(3);
  QApplication::processEvents();
  for (int col = 0; col <= name; ++col) {
    EXPECT_TRUE(Live().CellRect(col, 1).isValid()) << col;
    EXPECT_TRUE(Best().CellRect(col, 1).isValid()) << col;
  }
  EXPECT_EQ(Live().CellRect(name, 1), nameCell);
  EXPECT_EQ(Live().grab(nameCell).toImage(), nameBefore) << "the name is painted where it was";
  // The first column shown after the frozen ones is the one the scroll bar names, in both grids.
  int first = frozen + 3;
  while (Live().ColWidth(first) == 0) ++first;
  EXPECT_EQ(Live().CellRect(first, 1).left(), nameCell.right() + 1);
  EXPECT_EQ(Best().CellRect(first, 1).left(), Live().CellRect(first, 1).left());
  EXPECT_FALSE(Live().CellRect(frozen, 1).isValid()) << "scrolled away under the frozen columns";
  // A click on the frozen name points at the name column, not at the column scrolled under it.
  test::ClickCell(Live(), name, 1, Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(form_->PopUpCol, name);
  test::SaveArtifact(Live().grab().toImage(), "live_sections_frozen_columns");

  // Column 0 unfreezes.
  test::ClickCell(Live(), 0, 1, Qt::NoModifier, Qt::RightButton);
  Trigger("mnuFreezeColumns");
  EXPECT_EQ(form_->Item("mnuFreezeColumns")->text(), "Freeze Columns [0]");
  EXPECT_FALSE(Live().CellRect(name, 1).isValid());
}

TEST_F(LiveSectionsCommandsTest, ARepaintShowsTheValuesOfTheLastFill) {
  const int name = LiveColumn("Name");
  ASSERT_FALSE(Live().Cell(name, 1).isEmpty());
  const QImage before = Live().grab().toImage();
  form_->resize(1400, 880);
  Live().viewport()->repaint();
  const QImage after = Live().grab().toImage();
  const QRect cell = Live().visualRect(Live().model()->index(0, name)).translated(Live().viewport()->pos());
  ASSERT_TRUE(cell.isValid());
  EXPECT_EQ(before.copy(cell), after.copy(cell));
  // The repainted cell shows the driver's name, not an empty background.
  QSet<QRgb> colours;
  const QImage shown = after.copy(cell);
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) colours.insert(shown.pixel(x, y));
  }
  EXPECT_GT(colours.size(), 2);
}

TEST_F(LiveSectionsCommandsTest, TheFontCommandResizesBothGrids) {
  QFont big = Live().font();
  big.setPointSize(big.pointSize() + 6);
  dialogs_.QueueFont(big);
  const int height = Best().RowHeight(1);
  Trigger("mnuSetLiveSectionFont");
  EXPECT_EQ(Live().font(), big);
  EXPECT_EQ(Best().font(), big);
  EXPECT_GT(Best().RowHeight(1), height);
  dialogs_.QueueFont(std::nullopt);
  Trigger("mnuSetLiveSectionFont");
  EXPECT_EQ(Live().font(), big);
}

TEST_F(LiveSectionsCommandsTest, ResetColumnsRebuildsTheDefaultLayout) {
  Live().SetCell(LiveColumn("Gap"), 0, "");
  Trigger("mnuResetLiveSectionColumns");
  EXPECT_EQ(Live().Cell(7, 0), "Gap");
  EXPECT_EQ(Live().Cell(12, 0), "Rolling");
  EXPECT_EQ(Live().ColCount(), 13 + 2 * TrackData.SectionList.size());
}

// The live sections menu's "Classes": once the race has two classes it offers "All", "My Class" and one
// item per class, and the rows in track order follow the choice.
TEST_F(LiveSectionsCommandsTest, TheClassesSubMenuPicksTheRowsByClass) {
  Trigger("mnuLiveSectionsByTrackPosition");
  for (qsizetype slot = 0; slot < Competitors.size(); ++slot) {
    Competitors[slot].Class = slot % 2 ? QStringLiteral("GTD") : QStringLiteral("GTP");
    FindOrAddClass(Competitors[slot].Class, true);
  }
  TeamCar.Class = QStringLiteral("GTD");
  ASSERT_TRUE(form_->UpdateDisplays());
  const auto shownNumbers = [this] {
    QStringList numbers;
    for (int row = 1; row < Live().RowCount(); ++row) {
      QString number = Live().Cell(LiveColumn("Nr"), row);
      if (!number.remove(u'K').isEmpty()) numbers << number;
    }
    return numbers;
  };
  const qsizetype everyCar = shownNumbers().size();
  ASSERT_EQ(everyCar, Competitors.size());

  emit form_->ppmLiveSections->aboutToShow();
  QAction* classes = form_->Item("mnuLiveSectionClasses");
  ASSERT_TRUE(classes && classes->menu());
  EXPECT_TRUE(classes->isVisible());
  QStringList captions;
  for (const QAction* item : classes->menu()->actions())
    if (item->isVisible()) captions << item->text();
  EXPECT_EQ(captions.mid(0, 2), (QStringList{"All", "My Class"}));
  EXPECT_TRUE(captions.contains("GTP") && captions.contains("GTD")) << captions.join(u',').toStdString();

  Trigger("mnuLiveSectionMyClass");
  ASSERT_TRUE(form_->UpdateDisplays());
  const QStringList mine = shownNumbers();
  EXPECT_EQ(mine.size(), everyCar / 2);
  for (const QString& number : mine)
    EXPECT_EQ(Competitors[FindCompetitor(number)].Class, "GTD") << number.toStdString();
  Trigger("mnuLiveSectionAllClasses");
  ASSERT_TRUE(form_->UpdateDisplays());
  EXPECT_EQ(shownNumbers().size(), everyCar);
}

}  // namespace
}  // namespace tarvik::test
