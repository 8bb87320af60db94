// The map windows: the primary map loads feedsim's map and draws into its own image, "Add Map" names
// and reuses extra maps, an extra map keeps its own settings, and the custom label count command.
#include "trackmap/car_tracker_form.h"

#include <gtest/gtest.h>

#include "artifacts.h"
#include "common/rounding.h"
#include "platform/ini_file.h"
#include "sim_race_fixture.h"
#include "trackmap/track_outline.h"

namespace tarvik {
namespace {

class CarTrackerFormTest : public test::SimRaceTest {
 protected:
  void TearDown() override {
    for (const QPointer<TfrmCarTracker>& map : MapWindows) delete map.data();
    MapWindows.clear();
    delete frmCarTracker.data();
    SimRaceTest::TearDown();
  }
};

TEST_F(CarTrackerFormTest, ThePrimaryMapLoadsItsMapAndDrawsTheRace) {
  frmCarTracker = new TfrmCarTracker(nullptr, "frmCarTracker");
  TfrmCarTracker& map = *frmCarTracker;
  map.resize(900, 650);
  map.show();
  map.LoadMapFile(MapPath + "map_Pit.csv");  // the pit lane file stands for its map
  EXPECT_EQ(TrackMapFileName, MapPath + "map.csv");
  EXPECT_EQ(TrackData.TrackDefinitionText, "X");  // the feed's next definition is applied
  EXPECT_EQ(map.mnuSetSF->text(), "Set SF (SF/SFP)");
  DecodeUntil(240000);
  map.Display.SuspendRefresh = false;  // the resize pauses the refresh for a quarter second
  map.refreshmap();
  EXPECT_EQ(map.windowTitle(), "Harlow Park Raceway (2.500 miles)");
  // The image shows the buffer the cars were drawn on.
  const QImage shown = map.imgWTrack->grab().toImage();
  ASSERT_EQ(shown.size(), map.Display.bmpBuffer.size());
  const QPoint leader =
      map.Display.View
          .TrackScreenPoints[Trunc(Competitors[LiveRunningOrder[1].Slot].Telemetry.ShownDistance)];
  EXPECT_EQ(shown.pixelColor(leader), map.Display.bmpBuffer.pixelColor(leader));
  map.UpdateCarsInPit();
  EXPECT_TRUE(map.txtCarsInPit->text().startsWith("IN PIT:"));
  test::SaveArtifact(map.grab().toImage(), "frmCarTracker");
}

TEST_F(CarTrackerFormTest, AddMapNamesExtraMapsAndReusesHiddenOnes) {
  TfrmCarTracker* first = AddMapWindow(nullptr);
  EXPECT_EQ(first->objectName(), "Map_0");
  EXPECT_EQ(first->SettingsSection(), "Map_0");
  TfrmCarTracker* second = AddMapWindow(nullptr);
  EXPECT_EQ(second->objectName(), "Map_1");
  first->close();
  EXPECT_EQ(AddMapWindow(nullptr), first);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(MapWindows.size(), 2);
}

TEST_F(CarTrackerFormTest, AnExtraMapKeepsItsOwnSettings) {
  IniFile ini;
  ini.WriteInteger("TrackMap", "RefreshInterval", 250);
  ini.WriteFloat("TrackMap", "Angle", 10);
  TfrmCarTracker map(nullptr, "Map_3");
  map.LoadSettings(&ini, {});
  EXPECT_EQ(map.Display.Settings.RefreshInterval, 250);
  map.Display.Settings.RefreshInterval = 0;  // a broken value runs the timer at 100 ms
  map.Display.View.Angle = 90;
  map.mnuHidePitCars->setChecked(true);
  map.FormResize(&map);
  EXPECT_EQ(map.DisplayTimer->Interval(), 100u);
  map.SaveSettings(&ini, {});
  EXPECT_EQ(ini.ReadFloat("TrackMap", "Angle", 0), 10);
  TfrmCarTracker again(nullptr, "Map_3");
  again.LoadSettings(&ini, {});
  EXPECT_EQ(again.Display.View.Angle, 90);
  EXPECT_TRUE(again.mnuHidePitCars->isChecked());
}

TEST_F(CarTrackerFormTest, TheNumberOfCustomLabelsCanGrowWithoutLosingTheOldOnes) {
  frmCarTracker = new TfrmCarTracker(nullptr, "frmCarTracker");
  TrackMapFileName = MapPath + "map.csv";
  frmCarTracker->Display.CustomLabels = {{10, 10, "Bridge", {}}};
  dialogs_.QueueAnswer(NoAnswerButton);
  dialogs_.QueueInput("3");
  dialogs_.QueueInput("Pit In");
  dialogs_.QueueInput(std::nullopt);  // cancelled: the number it offered
  frmCarTracker->ClearCustomLabels(nullptr);
  const QList<TLabelLocations>& labels = frmCarTracker->Display.CustomLabels;
  ASSERT_EQ(labels.size(), 3);
  EXPECT_EQ(labels[0].Caption, "Bridge");
  EXPECT_EQ(labels[1].Caption, "Pit In");
  EXPECT_EQ(labels[2].Caption, "3");
  const QList<ScriptedDialogs::Call>& calls = dialogs_.Calls();
  ASSERT_EQ(calls.size(), 4);
  EXPECT_EQ(calls[2].title, "Custom Label 2");
  EXPECT_EQ(calls[3].title, "Custom Label 3");
  EXPECT_EQ(IniFile(MapPath + "map.ini").ReadInteger("CustomLabels", "Count", -1), 3);
  dialogs_.QueueAnswer(YesButton);
  frmCarTracker->ClearCustomLabels(nullptr);
  EXPECT_TRUE(frmCarTracker->Display.CustomLabels.isEmpty());
}

}  // namespace
}  // namespace tarvik
