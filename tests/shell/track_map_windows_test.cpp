// The extra track maps and the comparison maps as the engineer keeps them over a race: extra maps
// through Exit with "Save Settings" and a new start and through Layout > Save and Load, the Best
// Rolling Lap map's command, and Add Map by its shortcut.
#include <gtest/gtest.h>

#include <QApplication>

#include "fed_race_window_test.h"
#include "key_press.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "sim_track_map.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/track_outline.h"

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
    // The map of the simulator's own track, named in the settings the window starts on.
    const QString maps = dir_.filePath("data/Maps");
    ASSERT_TRUE(QDir().mkpath(maps));
    ASSERT_TRUE(WriteSimTrackMap(BuildSimTrack(options.track, options.splits), maps).isEmpty());
    IniFile ini(dir_.filePath("data/tarvik.ini"));
    ini.WriteString("TrackMap", "Path", maps + "/");
    ini.WriteString("TrackMap", "filename", "map.csv");
    ASSERT_TRUE(ini.UpdateFile());
    StartRace(options, QSize(1200, 700));
    form_->FormActivate(form_.get());
  }
  void TearDown() override {
    MapWindows.clear();
    ResetTrackOutlines();
    FedRaceWindowTest::TearDown();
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

}  // namespace
}  // namespace tarvik
