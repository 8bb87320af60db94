// A map window driven as its user drives it: dragging with Ctrl turns the map, a double click turns
// it to the next right angle, the keys of the map image, custom labels added, dragged and read back,
// section labels dragged into the track definition, Set S/F, the popup menu's items and value prompts,
// and "Load Map" with archives.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QProcessEnvironment>

#include "artifacts.h"
#include "common/application_title.h"
#include "common/install_location.h"
#include "platform/ini_file.h"
#include "platform/registry.h"
#include "sim_race_fixture.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/map_editing.h"

namespace tarvik {
namespace {

class MapWindowTest : public test::SimRaceTest {
 protected:
  void SetUp() override {
    SimRaceTest::SetUp();
    AppFileName = MapPath + "tarvik";
    saved_config_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", (MapPath + "config").toLocal8Bit());
  }
  void TearDown() override {
    for (const QPointer<TfrmCarTracker>& map : MapWindows) delete map.data();
    MapWindows.clear();
    delete frmCarTracker.data();
    qputenv("XDG_CONFIG_HOME", saved_config_);
    AppFileName.clear();
    SimRaceTest::TearDown();
  }

  // A map window of its own on feedsim's map, laid out at 900 x 650, four minutes into the race (the
  // primary map loads the map first: loading empties the track until the feed defines it again).
  TfrmCarTracker& OpenMap(const QString& name) {
    TfrmCarTracker* map = nullptr;
    if (name == QLatin1String("frmCarTracker")) {
      frmCarTracker = new TfrmCarTracker(nullptr, name);
      map = frmCarTracker;
      map->LoadMapFile(MapPath + "map.csv");
    } else {
      MapWindows.append(new TfrmCarTracker(nullptr, name));
      map = MapWindows.last();
    }
    DecodeUntil(240000);
    map->resize(900, 650);
    map->show();
    QApplication::processEvents();
    map->FormResize(map);
    return *map;
  }
  static void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::KeyboardModifiers keys = {}) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, target->mapToGlobal(at), button, Qt::LeftButton, keys);
    QApplication::sendEvent(target, &event);
  }
  // A left-button drag from one point to another.
  static void Drag(QWidget* target, QPoint from, QPoint to, Qt::KeyboardModifiers keys = {}) {
    Mouse(target, QEvent::MouseButtonPress, from, keys);
    Mouse(target, QEvent::MouseMove, to, keys);
    Mouse(target, QEvent::MouseButtonRelease, to, keys);
  }
  static void Key(QWidget* target, int key, Qt::KeyboardModifiers keys) {
    QKeyEvent event(QEvent::KeyPress, key, keys);
    QApplication::sendEvent(target, &event);
  }

  QByteArray saved_config_;
};

TEST_F(MapWindowTest, TheMouseAndTheKeysOfTheMapImage) {
  TfrmCarTracker& map = OpenMap("frmCarTracker");
  QLabel* image = map.MapImage();
  const double angle = map.Display.View.Angle;
  Drag(image, {400, 300}, {430, 300}, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(map.Display.View.Angle, angle - 3);
  EXPECT_EQ(map.DragX, -1) << "the drag ended";
  const double scale = map.Display.View.Scale;
  Drag(image, {400, 300}, {400, 400}, Qt::ShiftModifier);  // "Auto resize" is checked: no zoom
  EXPECT_DOUBLE_EQ(map.Display.View.Scale, scale);
  Mouse(image, QEvent::MouseButtonDblClick, {400, 300});
  EXPECT_DOUBLE_EQ(map.Display.View.Angle, 45);  // -3 turns to 45

  const bool sideBySide = map.mnuSideBySide->isChecked();
  Key(map.imgWTrack, Qt::Key_S, Qt::ControlModifier);
  EXPECT_NE(map.mnuSideBySide->isChecked(), sideBySide);
  EXPECT_EQ(map.Display.Options.SideBySide, map.mnuSideBySide->isChecked());
  Key(map.imgWTrack, Qt::Key_T, Qt::AltModifier);
  EXPECT_TRUE(map.mnuHighlightTeamCars->isChecked());
  Key(map.imgWTrack, Qt::Key_G, Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(map.mnuGPSAllCars->isChecked());
  dialogs_.QueueInput(std::nullopt);
  Key(map.imgWTrack, Qt::Key_H, Qt::ControlModifier);
  ASSERT_FALSE(dialogs_.Calls().isEmpty());
  EXPECT_EQ(dialogs_.Calls().last().title, "Hide Competitor");

  // Shift and Ctrl: the GPS position of the point, or that the map has no GPS scale.
  Drag(image, {300, 200}, {300, 200}, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_TRUE(dialogs_.Texts().last().startsWith("Longitude:(no GPS scale)"));
}

TEST_F(MapWindowTest, ATimingLinesLabelIsPickedAndDraggedIntoTheDefinition) {
  TfrmCarTracker& map = OpenMap("frmCarTracker");
  map.mnuTrackTemperatures->setChecked(false);  // temperatures would place the labels themselves
  const TTimeLine& line = TrackData.TimeLines.at(2);
  ASSERT_GT(line.Distance, 0);
  const QPoint label = TimeLineLabelPoint(map.Display.View, line);
  Drag(map.MapImage(), label + QPoint(3, 3), label + QPoint(43, 33));
  const TTimeLine& moved = TrackData.TimeLines.at(2);
  const QPoint shown = map.Display.View.PointToScreen({moved.TempLocation_X, moved.TempLocation_Y});
  EXPECT_LE((shown - label - QPoint(40, 30)).manhattanLength(), 2);
  EXPECT_EQ(IniFile(MapPath + "map.ini").ReadInteger(moved.Name, "TempLocation_X", 0), moved.TempLocation_X);
  // A Shift click puts every label back (in memory only).
  Drag(map.MapImage(), {5, 5}, {5, 5}, Qt::ShiftModifier);
  EXPECT_EQ(TrackData.TimeLines.at(2).TempLocation_X, 0);
}

TEST_F(MapWindowTest, CustomLabelsAreAddedDraggedWrittenAndReadBack) {
  TfrmCarTracker& map = OpenMap("frmCarTracker");
  map.Display.Settings.BGColor = 0x303030;  // the white label font shows
  map.Display.CustomLabels = {{100, 100, "Bridge", {}}, {200, 100, "Tower", {}}};
  map.FormResize(&map);
  for (const char* answer : {"3", "Pit In", "Hairpin"}) dialogs_.QueueInput(answer);
  dialogs_.QueueInput(std::nullopt);  // cancelled: the number it offers
  map.mnuAddCustom->trigger();
  const QList<ScriptedDialogs::Call>& calls = dialogs_.Calls();
  ASSERT_EQ(calls.size(), 4);
  EXPECT_EQ(calls[0].text, "Number of labels to add (2+)");
  QStringList captions;
  for (int i = 1; i < 4; ++i) captions.append(calls[i].title);
  EXPECT_EQ(captions, QStringList({"Custom Label 3", "Custom Label 4", "Custom Label 5"}));
  ASSERT_EQ(map.Display.CustomLabels.size(), 5);
  EXPECT_EQ(map.Display.CustomLabels[4].Caption, "5");
  ASSERT_EQ(map.CustomLabelControls.size(), 5);

  // Dragged: its centre moves by the drag, is written and comes back from the file.
  QLabel* bridge = map.CustomLabelControls[0];
  const QPoint centre = bridge->geometry().center();
  Drag(bridge, {2, 2}, {42, 32});
  const TLabelLocations dropped = map.Display.CustomLabels[0];
  const IniFile definition(MapPath + "map.ini");
  EXPECT_EQ(definition.ReadInteger("CustomLabel_0", "X", 0), dropped.X);
  EXPECT_EQ(definition.ReadInteger("CustomLabel_0", "Y", 0), dropped.Y);
  map.Display.CustomLabels.clear();
  map.mnuLoadLabels->trigger();
  ASSERT_EQ(map.Display.CustomLabels.size(), 5);
  EXPECT_EQ(map.Display.CustomLabels[0].X, dropped.X);
  EXPECT_EQ(map.Display.CustomLabels[0].Y, dropped.Y);
  const QPoint now = map.CustomLabelControls[0]->geometry().center();
  EXPECT_LE((now - centre - QPoint(40, 30)).manhattanLength(), 2);

  // The popup's Edit and Delete act on the label pressed last.
  Mouse(map.CustomLabelControls[1], QEvent::MouseButtonPress, {2, 2});
  Mouse(map.CustomLabelControls[1], QEvent::MouseButtonRelease, {2, 2});
  dialogs_.QueueInput("Tower 2");
  map.EditCustomLabel(nullptr);
  EXPECT_EQ(map.Display.CustomLabels[1].Caption, "Tower 2");
  EXPECT_EQ(map.CustomLabelControls[1]->text(), "Tower 2");
  map.mnuCustomLabel->actions().at(3)->trigger();  // "GPS Location" without GPS scales
  EXPECT_EQ(dialogs_.Texts().last(), "The GPS scales of the map are not set: no GPS location can be placed.");
  map.DeleteCustomLabel(nullptr);
  EXPECT_EQ(map.Display.CustomLabels.size(), 4);
  EXPECT_EQ(map.CustomLabelControls[1]->text(), "Pit In");
  test::SaveArtifact(map.grab().toImage(), "track_map_labels");
}

TEST_F(MapWindowTest, DraggedSectionLabelsAreWrittenAndPlacedAgainWhereTheyWereDropped) {
  OpenMap("frmCarTracker");
  TfrmCarTracker& map = OpenMap("Map_0");
  ASSERT_FALSE(map.SectionLabelControls.isEmpty());
  QLabel* first = map.SectionLabelControls[0];
  const int32_t tag = map.Display.SectionLabels[0].Tag;
  const QPoint before = first->pos();
  Drag(first, {3, 3}, {53, 23});
  const TSectionData& section = TrackData.SectionList.at(tag);
  const IniFile definition(MapPath + "map.ini");
  EXPECT_EQ(definition.ReadInteger(section.Name, "X", 0), section.X);
  EXPECT_EQ(definition.ReadInteger(section.Name, "Y", 0), section.Y);
  EXPECT_LE((map.SectionLabelControls[0]->pos() - before - QPoint(50, 20)).manhattanLength(), 2);
  // Read back from the file, the label lies at the same map point.
  const QPoint stored(section.X, section.Y);
  frmCarTracker->LoadTrackDefinition();
  EXPECT_EQ(QPoint(TrackData.SectionList.at(tag).X, TrackData.SectionList.at(tag).Y), stored);

  // A label whose section is gone writes nothing.
  QLabel* stale = map.SectionLabelControls[0];
  map.Display.SectionLabels[0].Tag = static_cast<int32_t>(TrackData.SectionList.size());
  QFile::remove(MapPath + "map.ini");
  Drag(stale, {3, 3}, {13, 13});
  EXPECT_FALSE(QFile::exists(MapPath + "map.ini"));
}

TEST_F(MapWindowTest, SetSFIsOfferedAndItsLinesAreNotKeptInTheFile) {
  TfrmCarTracker& map = OpenMap("frmCarTracker");
  EXPECT_TRUE(map.mnuSetSF->isEnabled());
  dialogs_.QueueInput("SF2");
  dialogs_.QueueInput("SFP2");
  map.mnuSetSF->trigger();
  EXPECT_EQ(map.mnuSetSF->text(), "Set SF (SF2/SFP2)");
  EXPECT_EQ(TrackData.ControlLine, "SF2");
  IniFile definition(MapPath + "map.ini");
  EXPECT_FALSE(definition.ValueExists("Track", "ControlLine"));
  definition.WriteString("Track", "ControlLine", "SF");  // a line a file supplies is written by hand
  ASSERT_TRUE(definition.UpdateFile());
  map.mnuLoadLabels->trigger();
  EXPECT_EQ(TrackData.ControlLine, "SF");
}

TEST_F(MapWindowTest, TheMenusOptionItemsAndValuePrompts) {
  TfrmCarTracker& map = OpenMap("Map_0");
  map.mnuDisplayTypeDefault->trigger();
  for (QAction* hidden : {map.mnuHidePercent, map.mnuShowSpeed, map.mnuCompare2Cars, map.mnuVsP1})
    EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
  map.mnuDisplayTypeVsBestSplits->trigger();
  EXPECT_TRUE(map.mnuVsP1->isVisible());
  EXPECT_TRUE(map.mnuCompare2Cars->isVisible());
  // The summary is a check of its own: the comparison it lists stays chosen.
  map.mnuDisplayTypeSummary->trigger();
  EXPECT_TRUE(map.mnuDisplayTypeVsBestSplits->isChecked());
  EXPECT_EQ(map.Display.Options.DisplayType, TMapDisplayType::Summary);
  EXPECT_FALSE(map.mnuTelemetryGear->isVisible());
  map.mnuDisplayTypeTelemetry->trigger();
  EXPECT_TRUE(map.mnuTelemetryGear->isVisible());

  struct Prompt {
    QAction* item;
    const char* answer;
    std::function<int32_t()> value;
    int32_t expected;
  };
  const auto find = [&map](const char* name) { return map.findChild<QAction*>(name); };
  const Prompt prompts[] = {
      {find("mnuTrackWidth"), "0", [&] { return map.Display.Settings.TrackWidth; }, 5},
      {find("mnuSmoothing"), "4", [&] { return map.Display.Settings.SmoothFactor; }, 10},
      {find("mnuSmoothing"), "15", [&] { return map.Display.Settings.SmoothFactor; }, 15},
      {map.mnuRefreshInterval, "0", [&] { return map.Display.Settings.RefreshInterval; }, 100},
      {find("mnuCarTransparency"), "5", [&] { return map.Display.Settings.CarAlpha; }, 25},
      {find("mnuCarTransparency"), "150", [&] { return map.Display.Settings.CarAlpha; }, 255},
      {find("mnuCarTransparency"), "a lot", [&] { return map.Display.Settings.CarAlpha; }, 255},
  };
  for (const Prompt& p : prompts) {
    ASSERT_TRUE(p.item);
    dialogs_.QueueInput(p.answer);
    p.item->trigger();
    EXPECT_EQ(p.value(), p.expected) << p.item->objectName().toStdString() << " " << p.answer;
  }
  EXPECT_EQ(dialogs_.Texts().last(), "'a lot' is not a valid integer value");
  EXPECT_EQ(map.mnuRefreshInterval->text(), "Refresh (100 ms)");
  EXPECT_EQ(map.DisplayTimer->Interval(), 100u);
  dialogs_.QueueInput("50");
  find("mnuTransparency")->trigger();
  EXPECT_NEAR(map.windowOpacity(), 128 / 255.0, 0.005);

  // Saved check states load into a window made again.
  IniFile ini;
  map.SaveSettings(&ini, {});
  TfrmCarTracker again(nullptr, "Map_0");
  again.LoadSettings(&ini, {});
  EXPECT_TRUE(again.mnuDisplayTypeTelemetry->isChecked());
  EXPECT_TRUE(again.mnuDisplayTypeSummary->isChecked());
}

TEST_F(MapWindowTest, TheComparisonsAskForTheirCarsAndLaps) {
  TfrmCarTracker& map = OpenMap("Map_0");
  map.mnuDisplayTypeVsBestLap->trigger();
  const QString first = Competitors.at(OnTrackOrder.at(1).Slot).Number;
  const QString second = Competitors.at(OnTrackOrder.at(2).Slot).Number;
  dialogs_.QueueInput(first);
  dialogs_.QueueInput(second);
  map.mnuCompare2Cars->trigger();
  EXPECT_TRUE(map.mnuCompare2Cars->isChecked());
  EXPECT_EQ(map.mnuCompare2Cars->text(), "Compare 2 Cars [" + first + " vs " + second + "]");
  EXPECT_TRUE(map.windowTitle().startsWith("Best LapTimes: Car #" + first + " ("))
      << map.windowTitle().toStdString();
  // A car that is not in the race switches the comparison off and says so once the drawing is over.
  dialogs_.QueueInput(first);
  dialogs_.QueueInput("999");
  map.mnuCompare2Cars->trigger();  // off
  map.mnuCompare2Cars->trigger();  // on again, with the new cars
  EXPECT_FALSE(map.mnuCompare2Cars->isChecked());
  QApplication::processEvents();
  EXPECT_EQ(dialogs_.Texts().last(), "Car #2:999 not valid for comparison");

  // A blank first car: all four questions are still asked, and the map shows the plain track.
  dialogs_.Clear();
  for (const char* answer : {"", "bl", "7", "3"}) dialogs_.QueueInput(answer);
  map.mnuCompare2Laps->trigger();
  QStringList prompts;
  for (const ScriptedDialogs::Call& call : dialogs_.Calls()) prompts.append(call.text);
  ASSERT_EQ(prompts.size(), 4);
  EXPECT_EQ(prompts[1], "Enter Lap to compare (use BL=BestLap, OPT=Optimal Lap, RL=Best Rolling Lap) for #");
  EXPECT_EQ(map.Display.CompareLapCode1, "BL");
  EXPECT_TRUE(map.Display.Settings.RegNr1.isEmpty());
  EXPECT_TRUE(map.windowTitle().startsWith("Compare 2 Laps: Car # Lap ")) << map.windowTitle().toStdString();
}

TEST_F(MapWindowTest, LoadMapUnpacksArchivesOfAnyCaseAndRemembersTheMap) {
  TfrmCarTracker& map = OpenMap("frmCarTracker");
  const QString folder = MapPath;  // the map folder becomes the folder a map is chosen in
  QFile csv(folder + "map.csv");
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QByteArray outline = csv.readAll();
  QDir().mkpath(folder + "zips");
  ASSERT_TRUE(test::WriteZip(folder + "zips/empty.ZIP", {{"readme.txt", "no map"}}));
  ASSERT_TRUE(test::WriteZip(folder + "zips/Ridge.ZIP", {{"Ridge.csv", outline}}));
  const qsizetype points = TrackPoints.size();
  // An archive without a map: the dialog opens again, and a cancel keeps the map loaded.
  dialogs_.QueueFileName(folder + "zips/empty.ZIP");
  map.mnuLoadMap->trigger();
  EXPECT_EQ(TrackPoints.size(), points);
  EXPECT_TRUE(dialogs_.Texts().contains("No mapfile in archive. Please select another file."));
  EXPECT_EQ(std::count_if(dialogs_.Calls().cbegin(), dialogs_.Calls().cend(),
                          [](const ScriptedDialogs::Call& call) {
                            return call.type == ScriptedDialogs::CallType::OpenFile;
                          }),
            2);
  EXPECT_EQ(TrackMapFileName, folder + "map.csv");

  dialogs_.QueueFileName(folder + "zips/Ridge.ZIP");
  map.mnuLoadMap->trigger();
  EXPECT_EQ(TrackMapFileName, folder + "zips/Ridge.csv");
  EXPECT_EQ(TrackPoints.size(), points);
  const IniFile settings(SettingsFileToWrite());
  EXPECT_EQ(settings.ReadString("TrackMap", "filename", {}), "Ridge.csv");
  EXPECT_EQ(settings.ReadString("TrackMap", "Path", {}), folder + "zips/");
  EXPECT_EQ(Registry().ReadString(InstallRegistryKey(kApplicationTitle) + "\\Application", "MapPath", {}),
            folder + "zips/");
}

}  // namespace
}  // namespace tarvik
