// The map window's popup menu, laid out as the user knows it (the items' names are what the settings
// keep their check states under), the custom label's own popup menu, the check states handed to the
// drawing, and UpdateMenuItems: what the option items marked to do so apply when chosen.
#include <QActionGroup>
#include <exception>

#include "model/inactive_cars.h"
#include "model/model_globals.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

// Creates the items through MenuItem, MenuCommand and SubMenu and keeps pointers to those that
// other methods read. MenuItem makes an option whose check state reaches the drawing through
// ApplyOptions, MenuCommand adds a handler to it, and kUpdates adds a call of UpdateMenuItems.
// ApplyOptions and CurrentOptions use the pointers without a null check, so this method must have
// run to its end before either is called.
void TfrmCarTracker::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  QMenu& m = *ppmMenu;
  mnuDockMap = MenuCommand(m, "mnuDockMap", "UnDock", &TfrmCarTracker::DockMap);
  mnuStayOnTop = MenuItem(m, "mnuStayOnTop", "StayOnTop", kCheck | kOn | kUpdates);
  // A checkable command: the check changes first, and ApplyOptions runs on it, before
  // setCircleTrack is called and reads the new state.
  mnuCircleTrack =
      MenuCommand(m, "mnuCircleTrack", "Circle Track", &TfrmCarTracker::setCircleTrack, "", kCheck);
  mnuCounterClockwise = MenuCommand(m, "mnuCounterClockwise", "Counter Clockwise",
                                    &TfrmCarTracker::toggleCounterClockwise, "", kCheck);
  mnuCounterClockwise->setVisible(false);
  mnuLoadMap = MenuCommand(m, "mnuLoadMap", "Load Map", &TfrmCarTracker::LoadMap);
  mnuShowLegend = MenuCommand(m, "mnuShowLegend", "Legend", &TfrmCarTracker::ShowLegend);
  QMenu& save = SubMenu(m, "mnuSave", "Save");
  mnuSaveBitmap = MenuCommand(save, "mnuSaveBitmap", "Image", &TfrmCarTracker::mnuSaveBitmapClick);
  mnuSaveSettings = MenuCommand(save, "mnuSaveSettings", "Settings", &TfrmCarTracker::mnuSaveSettingsClick);
  mnuLoadLabels = MenuCommand(m, "mnuLoadLabels", "Load Labels", &TfrmCarTracker::LoadLabelsClick);
  mnuLoadSettings = MenuCommand(m, "mnuLoadSettings", "Load Settings", &TfrmCarTracker::mnuLoadSettingsClick);
  mnuPrint = MenuCommand(m, "mnuPrint", "Print", &TfrmCarTracker::PrintMapPage);
  mnuCopytoClipboard =
      MenuCommand(m, "mnuCopytoClipboard", "Copy to Clipboard", &TfrmCarTracker::CopytoClipboard, "Ctrl+C");

  QMenu& displayType = SubMenu(m, "mnuDisplayType", "Display Type");
  const unsigned type = kCheck | kUpdates;
  mnuDisplayTypeDefault =
      MenuItem(displayType, "mnuDisplayTypeDefault", "Default", type | kOn, "Alt+Shift+D");
  mnuDisplayTypeVsBestLap = MenuItem(displayType, "mnuDisplayTypeVsBestLap", "Vs. Best Lap", type);
  mnuDisplayTypeVsBestSplits = MenuItem(displayType, "mnuDisplayTypeVsBestSplits", "Vs. Best Splits", type);
  mnuDisplayTypeVsBestRollingLap =
      MenuItem(displayType, "mnuDisplayTypeVsBestRollingLap", "Vs. Best Rolling Lap", type);
  mnuCompare2Laps = MenuCommand(displayType, "mnuCompare2Laps", "Compare 2 Laps",
                                &TfrmCarTracker::Compare2Laps, "", kCheck);
  mnuDisplayTypeTelemetry =
      MenuItem(displayType, "mnuDisplayTypeTelemetry", "Telemetry", type, "Alt+Shift+T");
  // The group is exclusive by default, so checking one type unchecks the one before. The loop
  // takes whatever the submenu holds at this point, so an item that is no display type would have
  // to be added after it.
  auto* displayTypes = new QActionGroup(this);
  for (QAction* choice : displayType.actions()) displayTypes->addAction(choice);

  BuildCarsMenu(SubMenu(m, "mnuSetCars", "Set Cars"));
  BuildTrackMenu(SubMenu(m, "SetTrack1", "Set Track"));

  QMenu& status = SubMenu(m, "mnuTrackStatus", "Track Status");
  mnuEnableTrackStatusFlag = MenuItem(status, "mnuEnableTrackStatusFlag", "Enable", kCheck | kUpdates);
  MenuCommand(status, "mnuFlagTransparency", "Tranparency", &TfrmCarTracker::setFlagTransparency);
  mnuCenterTrackStatusFlag = MenuItem(status, "mnuCenterTrackStatusFlag", "Center", kCheck | kUpdates);

  mnuRefreshInterval =
      MenuCommand(m, "mnuRefreshInterval", "Refresh Interval", &TfrmCarTracker::mnuRefreshIntervalClick);
  MenuCommand(m, "mnuHighlightCar", "Highlight Car", &TfrmCarTracker::setTeamCar);
  MenuCommand(m, "mnuCautionSpeed", "Set Caution Speed", &TfrmCarTracker::mnuCautionSpeedClick);
  MenuCommand(m, "mnuTransparency", "Transparency", &TfrmCarTracker::mnuTransparencyClick);
  m.addSeparator();
  mnuHideCar = MenuCommand(m, "mnuHideCar", "Hide Car", &TfrmCarTracker::HideCar, "Ctrl+H", kKeyShown);
  mnuHideInactive = MenuItem(m, "mnuHideInactive", "Hide Inactive", kCheck | kOn | kUpdates);
  mnuHideSpeedTraps = MenuItem(m, "mnuHideSpeedTraps", "Hide Speed Traps", kCheck | kUpdates);
  mnuHidePitCars = MenuItem(m, "mnuHidePitCars", "Hide Pit Cars", kCheck | kUpdates);
  mnuHideAllCars = MenuItem(m, "mnuHideAllCars", "Hide All Cars", kCheck | kUpdates);
  mnuHidePercent = MenuItem(m, "mnuHidePercent", "Hide %", kCheck | kUpdates);
  mnuCompare2Cars =
      MenuCommand(m, "mnuCompare2Cars", "Compare 2 cars", &TfrmCarTracker::mnuCompare2CarsClick, "", kCheck);
  mnuVsP1 = MenuItem(m, "mnuVsP1", "vs P1", kCheck | kUpdates);
  mnuShowSpeed = MenuItem(m, "mnuShowSpeed", "Show Speed", kCheck | kUpdates);
  mnuHideBorders =
      MenuCommand(m, "mnuHideBorders", "Hide Borders", &TfrmCarTracker::toggleBorders, "", kCheck);
  // Kept out of the display type group, so it can be checked together with one of them;
  // CurrentOptions then decides which is drawn.
  mnuDisplayTypeSummary = MenuItem(m, "mnuDisplayTypeSummary", "Summary Format", kCheck | kUpdates);
  QMenu& sections = SubMenu(m, "mnuSections", "Sections");
  mnuStandardSections = MenuItem(sections, "mnuStandardSections", "Standard", type | kOn);
  mnuIntermediateSections = MenuItem(sections, "mnuIntermediateSections", "Intermediate", type);
  mnuCustomSections = MenuItem(sections, "mnuCustomSections", "Custom", type);
  auto* sectionTypes = new QActionGroup(this);
  for (QAction* choice : sections.actions()) sectionTypes->addAction(choice);
  mnuUnstickCars = MenuCommand(m, "mnuUnstickCars", "Unstick Cars", &TfrmCarTracker::UnstickCars, "Ctrl+U");
  mnuShowOverTake = MenuItem(m, "mnuShowOverTake", "Show OverTake", kCheck | kOn | kUpdates);
  mnuValidateTrackmap =
      MenuCommand(m, "mnuValidateTrackmap", "Validate Trackmap", &TfrmCarTracker::mnuValidateTrackmapClick);
  mnuDisplayWhenTrackCOLD = MenuItem(m, "mnuDisplayWhenTrackCOLD", "Display When Track COLD", kCheck | kOn);
  mnuDisplayWhenTrackCOLD->setVisible(false);
  // Alt+G is also the key of Gear in the cars menu. Both are made with kKeyShown, which keeps the
  // two from competing for the key across the window.
  mnuGPS = MenuItem(m, "mnuGPS", "Draw GPS Cars", kCheck | kKeyShown, "Alt+G");
  BuildCustomLabelMenu();
}

// Items made here without kUpdates, such as Use Custom Colors, change Display.Options at once but
// start no drawing; those with it, such as Use Class Color, also redraw through UpdateMenuItems.
void TfrmCarTracker::BuildCarsMenu(QMenu& cars) {
  QMenu& colours = SubMenu(cars, "mnuSetCarColors", "Set Car Colors");
  MenuCommand(colours, "mnuDefaultColor", "Default Color", &TfrmCarTracker::SetDefaultColor);
  MenuCommand(colours, "mnuTeamColor", "Team Color", &TfrmCarTracker::SetTeamColor);
  MenuCommand(colours, "mnuSlowColor", "Slow Color", &TfrmCarTracker::SetSlowColor);
  MenuCommand(colours, "mnuLeaderColor", "Leader Color", &TfrmCarTracker::SetLeaderColor);
  MenuCommand(colours, "mnuSetPPS", "Post Pit Color", &TfrmCarTracker::SetPPSColor);
  MenuCommand(cars, "mnuSetCustomCarColor", "Set Custom Car Color",
              &TfrmCarTracker::mnuSetCustomCarColorClick);
  MenuCommand(cars, "mnuResetCarColors", "Reset Car Colors", &TfrmCarTracker::ResetCarColors);
  MenuCommand(cars, "mnuAlternateTireColor", "Alternate Tire Color",
              &TfrmCarTracker::mnuAlternateTireColorClick);
  MenuCommand(cars, "mnuCarTransparency", "Transparency", &TfrmCarTracker::mnuCarTransparencyClick);
  MenuCommand(cars, "mnuSetCarFont", "Set Font", &TfrmCarTracker::SetCarFont);
  mnuUseCustomColors = MenuItem(cars, "mnuUseCustomColors", "Use Custom Colors", kCheck | kOn);
  mnuFlashTeamCar = MenuItem(cars, "mnuFlashTeamCar", "Flash Team Car", kCheck | kOn);
  mnuHighlightTeamCar = MenuItem(cars, "mnuHighlightTeamCar", "Highlight Team Car", kCheck | kOn);
  mnuHighlightTeamCars =
      MenuItem(cars, "mnuHighlightTeamCars", "Highlight Follow Cars", kCheck | kKeyShown, "Alt+T");
  mnuHighlightLeaders = MenuItem(cars, "mnuHighlightLeaders", "Highlight Leaders", kCheck);
  mnuFlashLeaderUnderCaution =
      MenuItem(cars, "mnuFlashLeaderUnderCaution", "Flash Leader Under Caution", kCheck, "Alt+F");
  mnuLeaderOnTrack = MenuItem(cars, "mnuLeaderOnTrack", "Leader On Track", kCheck | kOn, "Alt+L");
  mnuHighlightLeaderinPQ = MenuItem(cars, "mnuHighlightLeaderinPQ", "Highlight Leader in PQ", kCheck);
  mnuUseClassColor = MenuItem(cars, "mnuUseClassColor", "Use Class Color", kCheck | kOn | kUpdates);
  mnuSideBySide = MenuItem(cars, "mnuSideBySide", "Side By Side", kCheck | kUpdates | kKeyShown, "Ctrl+S");
  mnuFreeFlow = MenuItem(cars, "mnuFreeFlow", "Free Flow", kCheck);
  mnuSpacing = MenuItem(cars, "mnuSpacing", "Spacing", kCheck | kUpdates, "Ctrl+Alt+S");
  MenuCommand(cars, "mnuMinSpacing", "> Minimum Spacing", &TfrmCarTracker::mnuMinSpacingClick);
  QMenu& postPit = SubMenu(cars, "mnuPostPitCar", "Post Pit Car");
  mnuDisplayPostPitCar =
      MenuItem(postPit, "mnuDisplayPostPitCar", "Display Post Pit Car", kCheck | kOn | kUpdates);
  MenuCommand(postPit, "mnuPostPitSettings", "> Post Pit Settings", &TfrmCarTracker::OpenPostPitSettings);
  MenuCommand(postPit, "mnuPostPitSize", "> Post Pit Size", &TfrmCarTracker::setPostPitSize);
  mnuShowPaceCars = MenuItem(cars, "mnuShowPaceCars", "Show Pace Cars", kCheck | kOn | kUpdates);
  mnuHighlightSlowCars = MenuItem(cars, "mnuHighlightSlowCars", "Highlight Slow Cars", kCheck | kOn, "Alt+H");
  mnuIgnoreClass = MenuItem(cars, "mnuIgnoreClass", "- Ignore Class (Overall Lapped Car)", kCheck);
  mnuBlueFlagEligible = MenuCommand(cars, "mnuBlueFlagEligible", "Blue Flag Eligible",
                                    &TfrmCarTracker::mnuBlueFlagEligibleClick, "", kCheck);
  mnuPassAround = MenuCommand(cars, "mnuPassAround", "Pass Around Eligible",
                              &TfrmCarTracker::mnuPassAroundClick, "", kCheck);
  mnuHighlightYellowPitStop =
      MenuItem(cars, "mnuHighlightYellowPitStop", "Highlight Yellow Pit Stop", kCheck | kOn, "Alt+Y");
  mnuTelemetryLapDistance = MenuItem(cars, "mnuTelemetryLapDistance", "Telemetry Lap Distance", kCheck);
  mnuTelemetryCarSpeed = MenuItem(cars, "mnuTelemetryCarSpeed", "Telemetry Car Speed", kCheck);
  mnuHighlightSlowCarsinSection = MenuItem(cars, "mnuHighlightSlowCarsinSection",
                                           "Highlight Slow Cars in Section", kCheck | kOn, "Ctrl+Alt+H");
  mnuTireType =
      MenuCommand(cars, "mnuTireType", "Tire Type", &TfrmCarTracker::SetEdgeWidth, "", kCheck | kOn);
  mnuPitEntryOrder = MenuItem(cars, "mnuPitEntryOrder", "Pit Entry Order", kCheck);
  QMenu& qualifying = SubMenu(cars, "mnuQualifyingColors", "Qualifying Colors");
  // The submenu's action is what shows or hides the whole submenu, so it is kept rather than the
  // QMenu; mnuStintShapes below is hidden that way.
  mnuQualifyingColors = qualifying.menuAction();
  mnuFast6Colors = MenuItem(qualifying, "mnuFast6Colors", "Fast 6 Colors", kCheck | kOn);
  MenuCommand(qualifying, "mnuSetTop6Color", "- set Top 6 Color", &TfrmCarTracker::mnuSetTop6ColorClick);
  MenuCommand(qualifying, "mnusetOthersColor", "- set Others Color", &TfrmCarTracker::mnusetOthersColorClick);
  MenuCommand(qualifying, "mnusetBumpColor", "- set Bump Color", &TfrmCarTracker::mnusetBumpColorClick);
  MenuCommand(qualifying, "mnuProjP1Color", "- set Projected P1 Color", &TfrmCarTracker::setProjP1ColorClick);
  QMenu& stints = SubMenu(cars, "mnuStintShapes", "Stint Shapes");
  mnuStintShapes = stints.menuAction();
  // Hides the entry with everything under it; the item inside still exists and keeps its check
  // state.
  mnuStintShapes->setVisible(false);
  mnuEnableStintShapes = MenuItem(stints, "mnuEnableStintShapes", "Enable Stint Shapes", kCheck);
  mnuTelemetryDivider = cars.addSeparator();
  // The channels of the telemetry display; their keys are the map image's, so they only label them.
  auto* channels = new QActionGroup(this);
  // Pointers to members let one loop fill the fields: the first row stores its action in
  // mnuTelemetryCar, the last in mnuTelemetryBrake.
  const std::tuple<QAction * TfrmCarTracker::*, const char*, const char*, const char*> channelItems[] = {
      {&TfrmCarTracker::mnuTelemetryCar, "mnuTelemetryCar", "Car", "Alt+C"},
      {&TfrmCarTracker::mnuTelemetrySpeed, "mnuTelemetrySpeed", "Speed", "Alt+S"},
      {&TfrmCarTracker::mnuTelemetryGear, "mnuTelemetryGear", "Gear", "Alt+G"},
      {&TfrmCarTracker::mnuTelemetryThrottle, "mnuTelemetryThrottle", "Throttle", "Alt+T"},
      {&TfrmCarTracker::mnuTelemetryBrake, "mnuTelemetryBrake", "Brake", "Alt+B"}};
  for (const auto& [member, name, caption, shortcut] : channelItems) {
    this->*member = MenuItem(cars, name, caption, kCheck | kKeyShown, shortcut);
    channels->addAction(this->*member);
  }
  mnuGPSAllCars = MenuItem(cars, "mnuGPSAllCars", "GPS All Cars", kCheck | kKeyShown, "Ctrl+Alt+G");
  mnuGPSInPit = MenuItem(cars, "mnuGPSInPit", "GPS In Pit", kCheck);
  mnuGPSCarSize = MenuCommand(cars, "mnuGPSCarSize", "GPS Car Size", &TfrmCarTracker::mnuGPSCarSizeClick);
  mnuGPSSpeedThreshold = MenuCommand(cars, "mnuGPSSpeedThreshold", "GPS Speed Threshold",
                                     &TfrmCarTracker::mnuGPSSpeedThresholdClick);
}

void TfrmCarTracker::BuildTrackMenu(QMenu& track) {
  mnuAutoresize = MenuItem(track, "mnuAutoresize", "Auto resize", kCheck | kOn);
  MenuCommand(track, "mnuTrackWidth", "Track Width", &TfrmCarTracker::mnuTrackWidthClick);
  // Kept in a member because LoadTrackDefinition replaces this caption with the text the
  // definition reader returns.
  mnuSetSF = MenuCommand(track, "mnuSetSF", "Set S/F", &TfrmCarTracker::SetSF);
  MenuCommand(track, "mnuSmoothing", "Smoothing", &TfrmCarTracker::mnuSmoothingClick);
  MenuCommand(track, "mnuMapFont", "Map Font", &TfrmCarTracker::SetMapFont);
  MenuCommand(track, "mnuCustomLabelFont", "Custom Label Font", &TfrmCarTracker::SetCustomFont);
  MenuCommand(track, "mnuTrackTemperatureFont", "Track Temperature Font",
              &TfrmCarTracker::setTrackTemperatureFont);
  QMenu& labels = SubMenu(track, "mnuLabels", "Labels");
  mnuAddCustom = MenuCommand(labels, "mnuAddCustom", "Add Custom", &TfrmCarTracker::addCustomLabel);
  mnuClearCustomLabels =
      MenuCommand(labels, "mnuClearCustomLabels", "Clear Custom Labels", &TfrmCarTracker::ClearCustomLabels);
  // The first three checkable label items redraw when chosen; the ones after them carry no
  // kUpdates and wait for the next drawing.
  mnuSectionLabels = MenuItem(labels, "mnuSectionLabels", "Sections", kCheck | kOn | kUpdates);
  mnuTimeLineLabels = MenuItem(labels, "mnuTimeLineLabels", "Time Lines", kCheck | kOn | kUpdates);
  mnuTrackTemperatures =
      MenuItem(labels, "mnuTrackTemperatures", "Track Temperatures", kCheck | kOn | kUpdates);
  mnuTrapSpeeds = MenuItem(labels, "mnuTrapSpeeds", "Trap Speeds", kCheck);
  mnuShowCustomLabels = MenuItem(labels, "mnuShowCustomLabels", "Custom Labels", kCheck | kOn);
  mnuFlipTimelineLabels = MenuItem(labels, "mnuFlipTimelineLabels", "Flip Timeline Labels", kCheck);
  QMenu& background = SubMenu(track, "mnuBackground", "Background");
  MenuCommand(background, "mnuBackgroundColor", "Color", &TfrmCarTracker::SetBackgroundColor);
  MenuCommand(background, "mnuBackgroundImage", "Image", &TfrmCarTracker::SetBackgroundImage);
  MenuCommand(background, "mnuClearBackgroundImage", "Clear Image", &TfrmCarTracker::ClearBackgroundImage);
  MenuCommand(track, "mnuTrackColor", "Track Color", &TfrmCarTracker::SetTrackColor);
  MenuCommand(track, "mnuPitColor", "Pit Color", &TfrmCarTracker::SetPitColor);
  MenuCommand(track, "mnuCautionColor", "Caution Color", &TfrmCarTracker::SetCautionColor);
  MenuCommand(track, "mnuLabelColor", "Label Color", &TfrmCarTracker::SetLabelColor);
  mnuTrackFlag = MenuItem(track, "mnuTrackFlag", "Track Color=Flag", kCheck | kUpdates);
  mnuTrackDataPoints = MenuItem(track, "mnuTrackDataPoints", "Track Data Points", kCheck | kUpdates);
  MenuCommand(track, "mnuSetAllDeltaColors", "Set All Delta Colors", &TfrmCarTracker::SetAllDeltaColors);
  // Five items share one handler. MenuCommand passes the chosen action as the sender, which is the
  // only argument by which SetDeltaColor can tell them apart.
  for (const auto& [name, caption] :
       {std::pair{"mnuDeltaR1", "Delta R1"}, std::pair{"mnuDeltaR2", "Delta R2"},
        std::pair{"mnuDeltaR3", "Delta R3"}, std::pair{"mnuDeltaR", "Delta R"},
        std::pair{"mnuDeltaG", "Delta G"}}) {
    MenuCommand(track, name, caption, &TfrmCarTracker::SetDeltaColor);
  }
}

// The traits are bits that can be combined: kCheck makes the item checkable, kOn gives its first
// state and counts only with kCheck, kUpdates runs UpdateMenuItems when the item is chosen, and
// kKeyShown changes how the shortcut acts.
QAction* TfrmCarTracker::MenuItem(QMenu& menu, const char* name, const QString& caption, unsigned traits,
                                  const char* shortcut) {
  QAction* action = nullptr;
  if (traits & kKeyShown) {
    action = new QAction(caption, this);
    action->setObjectName(name);
    action->setShortcut(QKeySequence(shortcut));
    // With this context the key works only while a widget holding the action has the focus. That
    // is the menu here, so the key is displayed beside the caption and does not fire from the rest
    // of the window, where the same combination may have another use.
    action->setShortcutContext(Qt::WidgetShortcut);
    menu.addAction(action);
  } else {
    action = AddMenuItem(menu, name, caption, shortcut);
  }
  if (traits & kCheck) {
    action->setCheckable(true);
    // Set before toggled is connected. The other way round, an item that starts on would call
    // ApplyOptions during BuildMenu, and that reads items not yet created.
    action->setChecked(traits & kOn);
    // toggled also fires when code changes the check, as PrintMapPage does when it unchecks
    // Compare 2 cars, so Display follows without a click.
    connect(action, &QAction::toggled, this, &TfrmCarTracker::ApplyOptions);
  }
  // triggered comes from choosing the item and not from setChecked, so changing a check in code
  // runs no UpdateMenuItems. Qt sends it after toggled, when ApplyOptions has already taken the
  // new state.
  if (traits & kUpdates)
    connect(action, &QAction::triggered, this, [this, action] { UpdateMenuItems(action); });
  return action;
}

// Builds the item with MenuItem first, so the traits work as they do there and ApplyOptions has
// run by the time the handler of a checkable command is called. The action goes along as the
// sender: PrintMapPage, for one, compares it with mnuPrint to decide whether to show the print
// dialog.
QAction* TfrmCarTracker::MenuCommand(QMenu& menu, const char* name, const QString& caption,
                                     MenuHandler handler, const char* shortcut, unsigned traits) {
  QAction* action = MenuItem(menu, name, caption, traits, shortcut);
  connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
  return action;
}

// The name goes on the submenu's action and not on the QMenu, so a submenu is named in the same
// way as an ordinary item. The parent owns the new menu, and the returned reference is good as
// long as that menu lives.
QMenu& TfrmCarTracker::SubMenu(QMenu& parent, const char* name, const QString& caption) {
  QMenu* menu = parent.addMenu(caption);
  menu->menuAction()->setObjectName(name);
  return *menu;
}

// A menu apart from ppmMenu. Its actions get no object names and are not checkable, so they hold
// no state; each passes itself to its handler, as the items of MenuCommand do.
void TfrmCarTracker::BuildCustomLabelMenu() {
  mnuCustomLabel = new QMenu(this);
  mnuCustomLabel->setObjectName("mnuCustomLabel");
  const std::pair<const char*, MenuHandler> commands[] = {
      {"Edit", &TfrmCarTracker::EditCustomLabel},
      {"Font", &TfrmCarTracker::SetIndividualCustomFont},
      {"Delete", &TfrmCarTracker::DeleteCustomLabel},
      {"GPS Location", &TfrmCarTracker::mnuGPSLocationClick}};
  for (const auto& [caption, handler] : commands) {
    QAction* action = mnuCustomLabel->addAction(caption);
    connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
  }
}

// Takes a fresh snapshot of the menu into Display and marks the map as changed, even when no value
// differs. It draws nothing: setCircleTrack and UpdateMenuItems call DrawTrackMap afterwards, and
// PrintMap calls this just before it draws on the page. The circle, its direction and the resizing
// are held in Display.View, apart from the options.
void TfrmCarTracker::ApplyOptions() {
  Display.Options = CurrentOptions();
  Display.View.CircleTrack = mnuCircleTrack->isChecked();
  Display.View.CounterClockwise = mnuCounterClockwise->isChecked();
  Display.View.AutoResize = mnuAutoresize->isChecked();
  Display.Docked = Docked();
  Display.MapChanged = true;
}

// Builds the options from the check states alone and changes nothing in the window. Visibility
// plays no part: an item that UpdateMenuItems has hidden still counts if it is checked.
TMapOptions TfrmCarTracker::CurrentOptions() const {
  TMapOptions o;
  // "Compare 2 Laps" goes first, then the summary, which is not one of the display types but is
  // drawn in their place.
  const std::pair<QAction*, TMapDisplayType> types[] = {
      {mnuCompare2Laps, TMapDisplayType::Compare2Laps},
      {mnuDisplayTypeSummary, TMapDisplayType::Summary},
      {mnuDisplayTypeVsBestLap, TMapDisplayType::VsBestLap},
      {mnuDisplayTypeVsBestSplits, TMapDisplayType::VsBestSplits},
      {mnuDisplayTypeVsBestRollingLap, TMapDisplayType::VsBestRollingLap},
      {mnuDisplayTypeDefault, TMapDisplayType::Default},
      {mnuDisplayTypeTelemetry, TMapDisplayType::Telemetry}};
  o.DisplayType = TMapDisplayType::None;
  // The first checked row wins, so the order of the table matters. With Summary Format and Vs.
  // Best Lap both checked the type is Summary, and with Compare 2 Laps in place of Vs. Best Lap it
  // is Compare2Laps. With nothing checked it stays None.
  for (const auto& [item, type] : types) {
    if (item->isChecked()) {
      o.DisplayType = type;
      break;
    }
  }
  const std::pair<QAction*, TTelemetryChannel> channels[] = {
      {mnuTelemetryCarSpeed, TTelemetryChannel::CarSpeed},
      {mnuTelemetryGear, TTelemetryChannel::Gear},
      {mnuTelemetryThrottle, TTelemetryChannel::Throttle},
      {mnuTelemetryBrake, TTelemetryChannel::Brake}};
  for (const auto& [item, channel] : channels) {
    if (item->isChecked()) {
      o.Telemetry = channel;
      break;
    }
  }
  o.TimeLineLabels = mnuTimeLineLabels->isChecked();
  o.FlipTimelineLabels = mnuFlipTimelineLabels->isChecked();
  o.TrackTemperatures = mnuTrackTemperatures->isChecked();
  o.ShowCustomLabels = mnuShowCustomLabels->isChecked();
  o.TrapSpeeds = mnuTrapSpeeds->isChecked();
  o.SectionLabels = mnuSectionLabels->isChecked();
  o.HideSpeedTraps = mnuHideSpeedTraps->isChecked();
  // The three section items form an exclusive group, so no more than one of these flags is true.
  o.StandardSections = mnuStandardSections->isChecked();
  o.CustomSections = mnuCustomSections->isChecked();
  o.IntermediateSections = mnuIntermediateSections->isChecked();
  o.TrackFlag = mnuTrackFlag->isChecked();
  o.ShowSpeed = mnuShowSpeed->isChecked();
  o.HidePercent = mnuHidePercent->isChecked();
  o.TrackDataPoints = mnuTrackDataPoints->isChecked();
  // Taken from the item itself, not from DisplayType: with Summary Format checked over Vs. Best
  // Lap, DisplayType is Summary and this flag is still true.
  o.VsBestLap = mnuDisplayTypeVsBestLap->isChecked();
  o.VsBestSplits = mnuDisplayTypeVsBestSplits->isChecked();
  o.Compare2Cars = mnuCompare2Cars->isChecked();
  o.VsP1 = mnuVsP1->isChecked();
  o.HideAllCars = mnuHideAllCars->isChecked();
  o.HidePitCars = mnuHidePitCars->isChecked();
  o.PitEntryOrder = mnuPitEntryOrder->isChecked();
  o.Spacing = mnuSpacing->isChecked();
  o.FreeFlow = mnuFreeFlow->isChecked();
  o.SideBySide = mnuSideBySide->isChecked();
  o.DisplayWhenTrackCOLD = mnuDisplayWhenTrackCOLD->isChecked();
  o.HideInactive = mnuHideInactive->isChecked();
  o.HighlightTeamCar = mnuHighlightTeamCar->isChecked();
  o.HighlightTeamCars = mnuHighlightTeamCars->isChecked();
  o.FlashTeamCar = mnuFlashTeamCar->isChecked();
  o.UseCustomColors = mnuUseCustomColors->isChecked();
  o.HighlightYellowPitStop = mnuHighlightYellowPitStop->isChecked();
  o.ShowOverTake = mnuShowOverTake->isChecked();
  o.TireType = mnuTireType->isChecked();
  o.Fast6Colors = mnuFast6Colors->isChecked();
  o.HighlightSlowCarsinSection = mnuHighlightSlowCarsinSection->isChecked();
  o.HighlightSlowCars = mnuHighlightSlowCars->isChecked();
  o.LeaderOnTrack = mnuLeaderOnTrack->isChecked();
  o.FlashLeaderUnderCaution = mnuFlashLeaderUnderCaution->isChecked();
  o.HighlightLeaders = mnuHighlightLeaders->isChecked();
  o.HighlightLeaderinPQ = mnuHighlightLeaderinPQ->isChecked();
  o.PassAround = mnuPassAround->isChecked();
  o.DisplayPostPitCar = mnuDisplayPostPitCar->isChecked();
  return o;
}

// Brings the window in line with the menu, whichever item was chosen. The check states decide most
// steps; sender limits a few to the item they belong to, so an unrelated choice does not move the
// flag, hide cars or reach BestSplitsVsP1.
void TfrmCarTracker::UpdateMenuItems(QObject* sender) {
  imgFlag->setVisible(mnuEnableTrackStatusFlag->isChecked());
  // Hiding the item does not uncheck it, so CurrentOptions goes on reporting VsP1 as it was.
  mnuVsP1->setVisible(mnuDisplayTypeVsBestSplits->isChecked());
  // True for the display types other than Default, Telemetry included. Summary Format has no
  // influence, being outside their group.
  const bool analysis = !mnuDisplayTypeDefault->isChecked();
  for (QAction* shown : {mnuHidePercent, mnuShowSpeed, mnuCompare2Cars}) shown->setVisible(analysis);
  if (sender == mnuEnableTrackStatusFlag && mnuEnableTrackStatusFlag->isChecked()) UpdateTrackStatusFlag();
  if (sender == mnuCenterTrackStatusFlag && imgFlag->parentWidget()) {
    const QWidget& parent = *imgFlag->parentWidget();
    // Half of the space left over goes on either side: in a parent 800 wide, a flag 100 wide is
    // placed at x = 350.
    imgFlag->move((parent.width() - imgFlag->width()) / 2, (parent.height() - imgFlag->height()) / 2);
  }
  const bool onTop = mnuStayOnTop->isChecked();
  // A docked window is left alone. The comparison matters because changing a window flag makes Qt
  // hide the window; without it, an undocked window would vanish and reappear at each choice.
  if (!Docked() && windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
    // Read before the flag changes, as the window is hidden afterwards; one that was hidden before
    // stays hidden.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown) show();
  }
  if (onTop) MapWindowHooks.BringCustomWindowsToFront();
  // Set before HideInactiveCars and the main window's hook, so both run with the new value in
  // place.
  HideInactive = mnuHideInactive->isChecked();
  // Switching the item off makes no such call; the hook below is told the new value either way.
  if (HideInactive && sender == mnuHideInactive) HideInactiveCars();
  if (sender == mnuVsP1) MapWindowHooks.BestSplitsVsP1(mnuVsP1->isChecked());
  MapWindowHooks.MainHideInactive(HideInactive);
  const bool telemetry = mnuDisplayTypeTelemetry->isChecked();
  for (QAction* channel : {mnuTelemetryDivider, mnuTelemetryCar, mnuTelemetryGear, mnuTelemetrySpeed,
                           mnuTelemetryBrake, mnuTelemetryThrottle}) {
    channel->setVisible(telemetry);
  }
  // Needed although toggled calls it too: choosing the display type that is already checked sends
  // triggered without toggled, and this still brings Display up to date before the drawing.
  ApplyOptions();
  // A hidden window that draws on its own imgWTrack is skipped. If map_image_ is another image,
  // the drawing goes on although the window itself is hidden.
  if (!isVisible() && map_image_ == imgWTrack) return;
  // An exception that leaves a slot would pass into Qt's event handling, which does not support
  // that, so a failed drawing ends here.
  try {
    DrawTrackMap();
  } catch (const std::exception&) {
    // the next refresh draws again
  }
}

}  // namespace tarvik
