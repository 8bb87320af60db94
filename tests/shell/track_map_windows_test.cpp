// The extra track maps and the comparison maps as the engineer keeps them over a race: extra maps
// through Exit with "Save Settings" and a new start and through Layout > Save and Load, the Best
// Rolling Lap map's command, and Add Map by its shortcut.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>

#include "artifacts.h"
#include "fed_race_window_test.h"
#include "key_press.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "sim_map_settings.h"
#include "text_contrast.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/map_labels.h"
#include "trackmap/map_painting.h"
#include "trackmap/summary_map.h"
#include "trackmap/track_outline.h"
#include "wait_for.h"

namespace tarvik {
namespace {

class TrackMapWindowsTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override {
    ResetTrackOutlines();
    FeedSimOptions options;
    options.seed = 23;
    options.cars = 10;
    options.laps = 8;
    ASSERT_EQ(test::WriteSimMapSettings(dir_.filePath("data"), options), "");
    StartRace(options, QSize(1200, 700));
    form_->FormActivate(form_.get());
  }
  void TearDown() override {
    MapWindows.clear();
    ResetTrackOutlines();
    FedRaceWindowTest::TearDown();
  }
  // An extra map of the display type at a size of its own, drawn once.
  TfrmCarTracker& AddMap(QAction* TfrmCarTracker::*displayType, const QSize& size) {
    form_->Item("mnuAddMap")->trigger();
    TfrmCarTracker& map = *MapWindows.last();
    if (displayType) (map.*displayType)->trigger();
    map.resize(size);
    QApplication::processEvents();
    map.FormResize(&map);
    return map;
  }
  void ChooseTeamCar(const QString& number) {
    dialogs_.QueueInput(number);
    form_->Item("mnuSetTeamCar")->trigger();
    form_->UpdateDisplays();
    ASSERT_EQ(TeamCar.Number, number);
  }
  // The names of the open extra maps, in list order.
  std::string OpenMaps() const {
    QStringList names;
    for (const QPointer<TfrmCarTracker>& map : MapWindows)
      if (map && map->isVisible()) names << map->objectName();
    return names.join(u',').toStdString();
  }
};

// Map_0 closed and Map_1 open: the restart brings back the open map with its own options, numbered
// anew; Layout > Save and Layout > Load do the same.
TEST_F(TrackMapWindowsTest, TheOpenExtraMapsComeBackWithTheirOwnOptions) {
  form_->Item("mnuAddMap")->trigger();
  form_->Item("mnuAddMap")->trigger();
  ASSERT_EQ(MapWindows.size(), 2);
  TfrmCarTracker& first = *MapWindows[0];
  TfrmCarTracker& second = *MapWindows[1];
  ASSERT_EQ(second.objectName(), "Map_1");
  second.mnuDisplayTypeVsBestLap->trigger();
  second.move(140, 90);
  second.resize(520, 410);
  first.close();

  ExitSavingSettings();
  Start();
  ASSERT_EQ(OpenMaps(), "Map_0");
  TfrmCarTracker& back = *MapWindows[0];
  EXPECT_TRUE(back.mnuDisplayTypeVsBestLap->isChecked());
  EXPECT_FALSE(back.mnuDisplayTypeDefault->isChecked());
  EXPECT_EQ(QRect(back.pos(), back.size()), QRect(140, 90, 520, 410));

  // A second map with the default display; the first closed; Layout > Save, then Layout > Load.
  form_->Item("mnuAddMap")->trigger();
  ASSERT_EQ(MapWindows.size(), 2);
  MapWindows[1]->mnuDisplayTypeVsBestSplits->trigger();
  MapWindows[0]->close();
  const QString layout = dir_.filePath("data/two_maps.ini");
  dialogs_.QueueFileName(layout);
  form_->Item("mnuSaveTemplate")->trigger();
  dialogs_.QueueFileName(layout);
  form_->Item("mnuLoadTemplate")->trigger();
  ASSERT_EQ(OpenMaps(), "Map_0");
  EXPECT_TRUE(MapWindows[0]->mnuDisplayTypeVsBestSplits->isChecked());
  EXPECT_FALSE(MapWindows[0]->mnuDisplayTypeVsBestLap->isChecked());
}

// The main window's map panel keeps the primary map through restarts with "Save Settings": every start
// shows the same tabs as the first, with no page of its own for the map.
TEST_F(TrackMapWindowsTest, RestartsKeepTheMainWindowsTabs) {
  FeedUpTo(race_.events.size() / 2);
  ASSERT_TRUE(form_->UpdateDisplays());
  const auto tabs = [this] {
    QStringList texts;
    for (QTabWidget* pages : {form_->pgMaster, form_->pgMain})
      for (int i = 0; i < pages->count(); ++i) texts << pages->objectName() + ": " + pages->tabText(i);
    return texts;
  };
  const QStringList first = tabs();
  ASSERT_TRUE(first.contains("pgMaster: Main")) << first.join(" | ").toStdString();
  for (int restart = 1; restart <= 3; ++restart) {
    SCOPED_TRACE(restart);
    RestartTakingTheRaceBack();
    ASSERT_TRUE(form_->UpdateDisplays());
    QApplication::processEvents();
    EXPECT_EQ(tabs().join(" | ").toStdString(), first.join(" | ").toStdString());
    ASSERT_TRUE(frmCarTracker);
    EXPECT_FALSE(frmCarTracker->Docked());
    EXPECT_EQ(frmCarTracker->MapImage(), form_->imgTrackmap);
  }
  EXPECT_FALSE(test::SaveArtifact(form_->grab().toImage(), "main_window_after_restarts").isEmpty());
}

// The command shows the map: pressed again it brings the map back to the front, never hides it.
TEST_F(TrackMapWindowsTest, BestRollingLapMapPressedAgainShowsTheMapAgain) {
  FeedAll();
  QAction* command = form_->Item("mnuBestRollingLapMap");
  EXPECT_EQ(command->shortcut(), QKeySequence("Ctrl+Shift+F1"));
  command->trigger();
  ASSERT_TRUE(form_->BestRollingLapMap);
  TfrmCarTracker& map = *form_->BestRollingLapMap;
  EXPECT_TRUE(map.isVisible());
  command->trigger();
  EXPECT_TRUE(map.isVisible());
  map.close();
  command->trigger();
  EXPECT_TRUE(map.isVisible());
  EXPECT_EQ(form_->BestRollingLapMap.data(), &map) << "one window only";
}

// "Add Map" answers Ctrl+Alt+M in the main window.
TEST_F(TrackMapWindowsTest, AddMapAnswersItsShortcut) {
  EXPECT_EQ(form_->Item("mnuAddMap")->shortcut(), QKeySequence("Ctrl+Alt+M"));
  test::PressKeys(*form_, QKeySequence("Ctrl+Alt+M"));
  ASSERT_EQ(MapWindows.size(), 1);
  EXPECT_TRUE(MapWindows[0]->isVisible());
}

// Set Track > Labels > Add Custom on the map in the main window: each new label lies apart from the
// others, is dragged to a place of its own (kept in the track definition through a restart), and its
// right click opens the label's own menu.
TEST_F(TrackMapWindowsTest, CustomLabelsLieApartAreDraggedAndHaveTheirOwnMenu) {
  FeedUpTo(race_.events.size() / 2);
  TfrmCarTracker& map = *frmCarTracker;
  ASSERT_EQ(map.MapImage(), form_->imgTrackmap);
  dialogs_.QueueInput(QStringLiteral("3"));
  for (const char* caption : {"Pit In", "Turn 1", "Back Straight"}) dialogs_.QueueInput(QString(caption));
  map.mnuAddCustom->trigger();
  QApplication::processEvents();
  ASSERT_EQ(map.CustomLabelControls.size(), 3);
  for (qsizetype i = 0; i < 3; ++i) {
    const QLabel& label = *map.CustomLabelControls[i];
    EXPECT_TRUE(label.isVisible());
    EXPECT_TRUE(form_->imgTrackmap->rect().contains(label.geometry())) << label.text().toStdString();
    for (qsizetype j = i + 1; j < 3; ++j)
      EXPECT_FALSE(label.geometry().intersects(map.CustomLabelControls[j]->geometry()))
          << label.text().toStdString() << " on " << map.CustomLabelControls[j]->text().toStdString();
  }

  // Every label reads on the map in both themes.
  for (const bool dark : {false, true}) {
    if (form_->mnuDarkTheme->isChecked() != dark) form_->mnuDarkTheme->trigger();
    map.FormResize(&map);
    QApplication::processEvents();
    const QImage picture = form_->imgTrackmap->grab().toImage();
    for (const QLabel* label : map.CustomLabelControls) {
      const std::optional<double> contrast = test::DrawnContrast(picture, label->geometry());
      ASSERT_TRUE(contrast) << label->text().toStdString() << " not shown";
      EXPECT_GE(*contrast, kReadableContrastRatio)
          << (dark ? "dark " : "light ") << label->text().toStdString();
    }
    EXPECT_FALSE(test::SaveArtifact(
                     picture, dark ? "frmCarTracker_custom_labels" : "frmCarTracker_custom_labels_light")
                     .isEmpty());
  }

  // A drag of "Turn 1" by (60, 40).
  QLabel& turn = *map.CustomLabelControls[1];
  const QPoint from = turn.rect().center();
  const QPoint before = turn.pos();
  const auto mouse = [&turn](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, turn.mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&turn, &event);
  };
  mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
  mouse(QEvent::MouseMove, from + QPoint(60, 40), Qt::LeftButton);
  mouse(QEvent::MouseButtonRelease, from + QPoint(60, 40), Qt::NoButton);
  QApplication::processEvents();
  EXPECT_EQ(map.CustomLabelControls[1]->pos(), before + QPoint(60, 40));
  const QPoint placed(map.Display.CustomLabels[1].X, map.Display.CustomLabels[1].Y);

  // The right click on a label opens the label's menu, not the map's.
  QLabel& pit = *map.CustomLabelControls[0];
  QContextMenuEvent click(QContextMenuEvent::Mouse, pit.rect().center(),
                          pit.mapToGlobal(pit.rect().center()));
  QApplication::sendEvent(&pit, &click);
  EXPECT_TRUE(map.mnuCustomLabel->isVisible());
  EXPECT_FALSE(map.ppmMenu->isVisible());
  map.mnuCustomLabel->hide();

  ExitSavingSettings();
  ResetTrackOutlines();  // a new program reads its map afresh
  Start();
  ASSERT_EQ(frmCarTracker->Display.CustomLabels.size(), 3);
  EXPECT_EQ(frmCarTracker->Display.CustomLabels[1].Caption, "Turn 1");
  EXPECT_EQ(QPoint(frmCarTracker->Display.CustomLabels[1].X, frmCarTracker->Display.CustomLabels[1].Y),
            placed);
}

// Labels added on an extra map stay that map's own: an Edit and a Delete made after the last drag are
// kept, and after Exit with "Save Settings" and a new start the extra map shows them where they were
// while the map in the main window has none of them.
TEST_F(TrackMapWindowsTest, AnExtraMapKeepsItsOwnCustomLabelsThroughARestart) {
  FeedUpTo(race_.events.size() / 2);
  form_->Item("mnuAddMap")->trigger();
  TfrmCarTracker& map = *MapWindows.first();
  dialogs_.QueueInput(QStringLiteral("3"));
  for (const char* caption : {"Apex", "Kink", "Tower"}) dialogs_.QueueInput(QString(caption));
  map.mnuAddCustom->trigger();
  ASSERT_EQ(map.CustomLabelControls.size(), 3);
  // The label's own menu acts on the label last pressed with the mouse.
  const auto command = [&map](int label, const QString& caption) {
    QLabel& control = *map.CustomLabelControls[label];
    const QPoint at = control.rect().center();
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, control.mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(&control, &event);
    }
    for (QAction* item : map.mnuCustomLabel->actions())
      if (item->text() == caption) item->trigger();
  };
  dialogs_.QueueInput(QStringLiteral("Hairpin"));
  command(1, "Edit");
  command(2, "Delete");
  ASSERT_EQ(map.Display.CustomLabels.size(), 2);
  const QList<TLabelLocations> kept = map.Display.CustomLabels;
  ASSERT_TRUE(frmCarTracker->Display.CustomLabels.isEmpty());

  ExitSavingSettings();
  ResetTrackOutlines();
  Start();
  ASSERT_EQ(OpenMaps(), "Map_0");
  const QList<TLabelLocations>& back = MapWindows.first()->Display.CustomLabels;
  ASSERT_EQ(back.size(), kept.size());
  for (qsizetype i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(back[i].Caption, kept[i].Caption);
    EXPECT_EQ(QPoint(back[i].X, back[i].Y), QPoint(kept[i].X, kept[i].Y)) << kept[i].Caption.toStdString();
  }
  EXPECT_EQ(MapWindows.first()->CustomLabelControls.size(), kept.size());
  EXPECT_TRUE(frmCarTracker->Display.CustomLabels.isEmpty()) << "the main window's map has none of them";
  EXPECT_TRUE(frmCarTracker->CustomLabelControls.isEmpty());
}

// A custom label added at the map's left edge and lengthened with Edit stays whole on the map.
TEST_F(TrackMapWindowsTest, ACustomLabelLengthenedByEditStaysWholeOnTheMap) {
  FeedUpTo(race_.events.size() / 2);
  TfrmCarTracker& map = *frmCarTracker;
  dialogs_.QueueInput(QStringLiteral("1"));
  dialogs_.QueueInput(QStringLiteral("T1"));
  map.mnuAddCustom->trigger();
  ASSERT_EQ(map.CustomLabelControls.size(), 1);
  QLabel& label = *map.CustomLabelControls[0];
  const QPoint at = label.rect().center();
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, label.mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&label, &event);
  }
  const QString longer = QStringLiteral("Turn 1 - the long sweeper at the end of the back straight");
  dialogs_.QueueInput(longer);
  for (QAction* item : map.mnuCustomLabel->actions())
    if (item->text() == "Edit") item->trigger();
  QApplication::processEvents();
  ASSERT_EQ(map.CustomLabelControls.size(), 1);
  const QLabel& shown = *map.CustomLabelControls[0];
  EXPECT_EQ(shown.text(), longer);
  EXPECT_TRUE(map.MapImage()->rect().contains(shown.geometry()))
      << shown.geometry().x() << "," << shown.geometry().y() << " " << shown.width() << "x" << shown.height();
  EXPECT_FALSE(
      test::SaveArtifact(map.MapImage()->grab().toImage(), "frmCarTracker_long_custom_label").isEmpty());
}

// "Summary Format" on an extra map at its first size: the tables still lie apart, whole on the map, and
// every row reads on its band.
TEST_F(TrackMapWindowsTest, SummaryTablesAtTheExtraMapsFirstSizeLieApartAndRead) {
  FeedAll();
  ChooseTeamCar(QString::fromLatin1(race_.lapOrders.last()[3]));
  form_->Item("mnuAddMap")->trigger();
  TfrmCarTracker& map = *MapWindows.last();
  map.mnuDisplayTypeSummary->trigger();
  QApplication::processEvents();
  map.FormResize(&map);
  ASSERT_EQ(map.size(), QSize(480, 320)) << "the extra map's first size";
  const QList<QRect>& tables = map.Display.Boxes;
  ASSERT_GE(tables.size(), 8);
  const QImage& picture = map.Display.bmpBuffer;
  for (qsizetype i = 0; i < tables.size(); ++i) {
    EXPECT_TRUE(picture.rect().contains(tables[i])) << "table " << i << " cut at the map's edge";
    for (qsizetype j = i + 1; j < tables.size(); ++j)
      EXPECT_FALSE(tables[i].intersects(tables[j])) << "table " << i << " over table " << j;
    for (const QRect& text : map.Display.TimeLineLabels)
      EXPECT_FALSE(tables[i].intersects(text)) << "table " << i << " under a line's name or temperature";
  }
  // Each table: the label's line, then a line per lap, each on its band.
  const int lines =
      int(SummaryLaps(map.Display.Options.VsBestLap, map.Display.Options.VsBestSplits).Laps.size()) + 1;
  for (qsizetype i = 0; i < tables.size(); ++i) {
    const int height = tables[i].height() / lines;
    for (int line = 1; line < lines; ++line) {
      const QRect row(tables[i].left(), tables[i].top() + line * height, tables[i].width(), height);
      const std::optional<double> contrast = test::DrawnContrast(picture, row);
      ASSERT_TRUE(contrast) << "table " << i << " line " << line << " shows no text";
      EXPECT_GE(*contrast, kReadableContrastRatio) << "table " << i << " line " << line;
    }
  }
  EXPECT_FALSE(test::SaveArtifact(map.grab().toImage(), "Map_0_summary_first_size").isEmpty());
}

// A map switched to a comparison keeps naming who is compared through its live refreshes; the
// comparison maps' labels lie apart, clear of the timing lines' names, and read on their colours at
// their first size; a printed Summary Format map prints its tables.
TEST_F(TrackMapWindowsTest, ComparisonMapsNameWhoIsComparedAndTheirLabelsLieApart) {
  FeedAll();
  const QString team = QString::fromLatin1(race_.lapOrders.last()[3]);
  dialogs_.QueueInput(team);
  form_->Item("mnuSetTeamCar")->trigger();
  form_->UpdateDisplays();
  ASSERT_EQ(TeamCar.Number, team);

  form_->Item("mnuAddMap")->trigger();
  TfrmCarTracker& map = *MapWindows.first();
  const std::pair<QAction*, QString> comparisons[] = {
      {map.mnuDisplayTypeVsBestLap, "Best LapTimes: Car #" + team + " ("},
      {map.mnuDisplayTypeVsBestSplits, "Best Splits: Car #" + team + " ("},
      {map.mnuDisplayTypeVsBestRollingLap, "Best Rolling Lap: Car #" + team},
  };
  for (const auto& [item, caption] : comparisons) {
    item->trigger();
    for (int tick = 0; tick < 3; ++tick) map.DisplayTimerTimer(nullptr);  // the live map's own refreshes
    EXPECT_TRUE(map.windowTitle().startsWith(caption)) << map.windowTitle().toStdString();
  }
  const QString second = QString::fromLatin1(race_.lapOrders.last()[1]);
  for (const QString& answer : {team, QStringLiteral("2"), second, QStringLiteral("3")})
    dialogs_.QueueInput(answer);
  map.mnuCompare2Laps->trigger();
  for (int tick = 0; tick < 3; ++tick) map.DisplayTimerTimer(nullptr);
  EXPECT_TRUE(map.windowTitle().startsWith("Compare 2 Laps: Car #" + team + " Lap 2 ("))
      << map.windowTitle().toStdString();

  // The dedicated comparison maps at their first size: every box apart from the others and from the
  // timing lines' names, and readable.
  const std::pair<const char*, QPointer<TfrmCarTracker>*> maps[] = {
      {"mnuBestLapMap", &form_->BestLapMap},
      {"mnuFastestSplitsMap", &form_->BestSplitsMap},
      {"mnuBestRollingLapMap", &form_->BestRollingLapMap}};
  for (const auto& [command, window] : maps) {
    form_->Item(command)->trigger();
    ASSERT_TRUE(*window) << command;
    TfrmCarTracker& shown = **window;
    shown.FormResize(&shown);
    QApplication::processEvents();
    QList<QRect> labels;
    for (const TMapLabel& label : shown.Display.SectionLabels)
      if (label.Tag >= 0 && label.Visible) labels.append(label.Bounds);
    ASSERT_GE(labels.size(), 5) << command;
    ASSERT_FALSE(shown.Display.TimeLineLabels.isEmpty()) << command;
    for (qsizetype i = 0; i < labels.size(); ++i) {
      for (qsizetype j = i + 1; j < labels.size(); ++j)
        EXPECT_FALSE(labels[i].intersects(labels[j])) << command << ": label " << i << " over label " << j;
      for (const QRect& name : shown.Display.TimeLineLabels)
        EXPECT_FALSE(labels[i].intersects(name)) << command << ": label " << i << " over a line's name";
    }
    const QImage picture = shown.Display.bmpBuffer;
    for (const QRect& label : labels) {
      const std::optional<double> contrast = test::DrawnContrast(picture, label);
      ASSERT_TRUE(contrast) << command;
      EXPECT_GE(*contrast, kReadableContrastRatio) << command;
    }
  }
  EXPECT_FALSE(test::SaveArtifact(form_->BestLapMap->grab().toImage(), "BestLap_first_size").isEmpty());

  // "Summary Format" on paper: the tables under the sections' names, not the outline alone.
  form_->Item("mnuAddMap")->trigger();
  TfrmCarTracker& summary = *MapWindows.last();
  summary.mnuDisplayTypeSummary->trigger();
  const QString printed = Printed(summary.mnuPrint);
  const QString teamDriver = Competitors[FindCompetitor(team)].LastName;
  ASSERT_FALSE(teamDriver.isEmpty());
  EXPECT_GE(printed.count(teamDriver), 3) << "a row of the team car in the tables\n" << printed.toStdString();
  EXPECT_TRUE(printed.contains(TrackData.SectionList.first().Name)) << printed.toStdString();
}

// An extra map shows each section's name once, in the label control that the user drags: the picture
// under and around each control holds no box of its own in the labels' colour.
TEST_F(TrackMapWindowsTest, AnExtraMapShowsEachSectionNameOnce) {
  FeedUpTo(race_.events.size() / 2);
  TfrmCarTracker& map = AddMap(nullptr, QSize(800, 600));
  map.DisplayTimerTimer(nullptr);
  const QImage picture = map.Display.bmpBuffer;
  const QRgb box = Color32(map.Display.Settings.LabelColor).rgb() & 0xFFFFFF;
  int shown = 0;
  for (const QLabel* label : map.SectionLabelControls) {
    if (!label->isVisible()) continue;
    ++shown;
    const int h = label->height();
    const QRect around = label->geometry().adjusted(-h, -h, h, h).intersected(picture.rect());
    int painted = 0;
    for (int y = around.top(); y <= around.bottom(); ++y)
      for (int x = around.left(); x <= around.right(); ++x) painted += (picture.pixel(x, y) & 0xFFFFFF) == box;
    EXPECT_LT(painted, label->width() * h / 3) << label->text().toStdString() << " drawn a second time";
  }
  EXPECT_GE(shown, 5);
  EXPECT_FALSE(test::SaveArtifact(map.grab().toImage(), "Map_0").isEmpty());
}

// An extra map showing a comparison: the cars pass under its boxes, which read the same at every
// refresh as the comparison drew them.
TEST_F(TrackMapWindowsTest, CarsPassUnderTheComparisonBoxes) {
  FeedUpTo(race_.events.size() / 3);
  ChooseTeamCar(Competitors[2].Number);
  TfrmCarTracker& map = AddMap(&TfrmCarTracker::mnuDisplayTypeVsBestLap, QSize(800, 600));
  // A resize holds the cars back for a quarter of a second (the user may still be dragging).
  ASSERT_TRUE(test::WaitFor([&map] { return (Now() - map.Display.SuspendTime) * kMillisecondsPerDay > 250; }));
  int withCars = 0;
  for (int step = 0; step < 30; ++step) {
    FeedUpTo(fed_ + 25);
    map.DisplayTimerTimer(nullptr);
    const QImage& shown = map.Display.bmpBuffer;
    const QImage& drawn = map.Display.StaticMap;
    ASSERT_EQ(shown.size(), drawn.size());
    withCars += shown != drawn;
    for (const TMapLabel& label : map.Display.SectionLabels) {
      if (label.Tag < 0) continue;
      const QRect box = label.Bounds.intersected(shown.rect());
      EXPECT_EQ(shown.copy(box), drawn.copy(box)) << "a car over the box of " << label.Caption.toStdString()
                                                  << " at step " << step;
    }
  }
  EXPECT_GT(withCars, 0) << "no car drawn";
  EXPECT_FALSE(test::SaveArtifact(map.grab().toImage(), "Map_0_vs_best_lap").isEmpty());
}

// "Summary Format": every section's table lies whole on the map, apart from the other tables and from
// the timing lines' names, on screen and on the printed page, where no word covers another.
TEST_F(TrackMapWindowsTest, SummaryTablesLieApartOnScreenAndOnPaper) {
  FeedAll();
  ChooseTeamCar(QString::fromLatin1(race_.lapOrders.last()[3]));
  TfrmCarTracker& map = AddMap(&TfrmCarTracker::mnuDisplayTypeSummary, QSize(900, 600));
  const QList<QRect>& tables = map.Display.Boxes;
  ASSERT_GE(tables.size(), 8);
  const QRect picture = map.Display.bmpBuffer.rect();
  for (qsizetype i = 0; i < tables.size(); ++i) {
    EXPECT_TRUE(picture.contains(tables[i])) << "table " << i << " cut at the map's edge";
    for (qsizetype j = i + 1; j < tables.size(); ++j)
      EXPECT_FALSE(tables[i].intersects(tables[j])) << "table " << i << " over table " << j;
    for (const QRect& name : map.Display.TimeLineLabels)
      EXPECT_FALSE(tables[i].intersects(name)) << "table " << i << " over a line's name";
  }
  EXPECT_FALSE(test::SaveArtifact(map.grab().toImage(), "Map_0_summary").isEmpty());

  const QString pdf = dir_.filePath("summary.pdf");
  ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
  ProgramPrinter().setOutputFileName(pdf);
  dialogs_.QueuePrint(true);
  map.mnuPrint->trigger();
  const QSizeF page = ProgramPrinter().pageLayout().fullRectPoints().size();
  QList<test::PdfWord> words = test::PdfWords(pdf);
  words.removeIf([](const test::PdfWord& word) { return word.page != 1; });
  ASSERT_GE(words.size(), 40);
  EXPECT_GE(std::count_if(words.begin(), words.end(),
                          [&map](const test::PdfWord& word) { return word.text == map.Display.SectionLabels[0].Caption; }),
            1);
  for (qsizetype i = 0; i < words.size(); ++i) {
    const QRectF& box = words[i].box;
    EXPECT_TRUE(QRectF(QPointF(0, 0), page).contains(box)) << words[i].text.toStdString() << " off the page";
    for (qsizetype j = i + 1; j < words.size(); ++j)
      EXPECT_FALSE(box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(words[j].box.adjusted(0.5, 0.5, -0.5, -0.5)))
          << words[i].text.toStdString() << " over " << words[j].text.toStdString();
  }
}

}  // namespace
}  // namespace tarvik
