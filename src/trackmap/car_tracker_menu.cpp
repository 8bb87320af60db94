// The map window's popup menu, laid out as the user knows it (the items' names are what the settings
// keep their check states under), the custom label's own popup menu, the check states handed to the
// drawing, and UpdateMenuItems: what the option items marked to do so apply when chosen.
#include <QActionGroup>
#include <exception>

#include "model/inactive_cars.h"
#include "model/model_globals.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

namespace {

using Handler = void (TfrmCarTracker::*)(QObject*);

// How an item behaves: a check item (with its first state), whether choosing it runs UpdateMenuItems,
// and whether its shortcut only labels it (the map image's key handler owns the key).
enum ItemTrait : unsigned {
  kCheck = 1,
  kOn = 2,
  kUpdates = 4,
  kKeyShown = 8,
};

}  // namespace

void TfrmCarTracker::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  const auto item = [this](QMenu& menu, const char* name, const QString& caption, unsigned traits,
                           const char* shortcut = "") {
    QAction* action = nullptr;
    if (traits & kKeyShown) {
      action = new QAction(caption, this);
      action->setObjectName(name);
      action->setShortcut(QKeySequence(shortcut));
      action->setShortcutContext(Qt::WidgetShortcut);
      menu.addAction(action);
    } else {
      action = AddMenuItem(menu, name, caption, shortcut);
    }
    if (traits & kCheck) {
      action->setCheckable(true);
      action->setChecked(traits & kOn);
      connect(action, &QAction::toggled, this, &TfrmCarTracker::ApplyOptions);
    }
    if (traits & kUpdates)
      connect(action, &QAction::triggered, this, [this, action] { UpdateMenuItems(action); });
    return action;
  };
  const auto command = [this, item](QMenu& menu, const char* name, const QString& caption, Handler handler,
                                    const char* shortcut = "", unsigned traits = 0) {
    QAction* action = item(menu, name, caption, traits, shortcut);
    connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
    return action;
  };
  const auto submenu = [](QMenu& parent, const char* name, const QString& caption) {
    QMenu* menu = parent.addMenu(caption);
    menu->menuAction()->setObjectName(name);
    return menu;
  };
  QMenu& m = *ppmMenu;
  mnuDockMap = command(m, "mnuDockMap", "UnDock", &TfrmCarTracker::DockMap);
  mnuStayOnTop = item(m, "mnuStayOnTop", "StayOnTop", kCheck | kOn | kUpdates);
  mnuCircleTrack = command(m, "mnuCircleTrack", "Circle Track", &TfrmCarTracker::setCircleTrack, "", kCheck);
  mnuCounterClockwise = command(m, "mnuCounterClockwise", "Counter Clockwise",
                                &TfrmCarTracker::toggleCounterClockwise, "", kCheck);
  mnuCounterClockwise->setVisible(false);
  mnuLoadMap = command(m, "mnuLoadMap", "Load Map", &TfrmCarTracker::LoadMap);
  mnuShowLegend = command(m, "mnuShowLegend", "Legend", &TfrmCarTracker::ShowLegend);
  QMenu* save = submenu(m, "mnuSave", "Save");
  mnuSaveBitmap = command(*save, "mnuSaveBitmap", "Image", &TfrmCarTracker::mnuSaveBitmapClick);
  mnuSaveSettings = command(*save, "mnuSaveSettings", "Settings", &TfrmCarTracker::mnuSaveSettingsClick);
  mnuLoadLabels = command(m, "mnuLoadLabels", "Load Labels", &TfrmCarTracker::LoadLabelsClick);
  mnuLoadSettings = command(m, "mnuLoadSettings", "Load Settings", &TfrmCarTracker::mnuLoadSettingsClick);
  mnuPrint = command(m, "mnuPrint", "Print", &TfrmCarTracker::PrintMapPage);
  mnuCopytoClipboard =
      command(m, "mnuCopytoClipboard", "Copy to Clipboard", &TfrmCarTracker::CopytoClipboard, "Ctrl+C");

  QMenu* displayType = submenu(m, "mnuDisplayType", "Display Type");
  const unsigned type = kCheck | kUpdates;
  mnuDisplayTypeDefault = item(*displayType, "mnuDisplayTypeDefault", "Default", type | kOn, "Alt+Shift+D");
  mnuDisplayTypeVsBestLap = item(*displayType, "mnuDisplayTypeVsBestLap", "Vs. Best Lap", type);
  mnuDisplayTypeVsBestSplits = item(*displayType, "mnuDisplayTypeVsBestSplits", "Vs. Best Splits", type);
  mnuDisplayTypeVsBestRollingLap =
      item(*displayType, "mnuDisplayTypeVsBestRollingLap", "Vs. Best Rolling Lap", type);
  mnuCompare2Laps =
      command(*displayType, "mnuCompare2Laps", "Compare 2 Laps", &TfrmCarTracker::Compare2Laps, "", kCheck);
  mnuDisplayTypeTelemetry = item(*displayType, "mnuDisplayTypeTelemetry", "Telemetry", type, "Alt+Shift+T");
  auto* displayTypes = new QActionGroup(this);
  for (QAction* choice : displayType->actions()) displayTypes->addAction(choice);

  BuildCarsMenu(*submenu(m, "mnuSetCars", "Set Cars"));
  BuildTrackMenu(*submenu(m, "SetTrack1", "Set Track"));

  QMenu* status = submenu(m, "mnuTrackStatus", "Track Status");
  mnuEnableTrackStatusFlag = item(*status, "mnuEnableTrackStatusFlag", "Enable", kCheck | kUpdates);
  command(*status, "mnuFlagTransparency", "Tranparency", &TfrmCarTracker::setFlagTransparency);
  mnuCenterTrackStatusFlag = item(*status, "mnuCenterTrackStatusFlag", "Center", kCheck | kUpdates);

  mnuRefreshInterval =
      command(m, "mnuRefreshInterval", "Refresh Interval", &TfrmCarTracker::mnuRefreshIntervalClick);
  command(m, "mnuHighlightCar", "Highlight Car", &TfrmCarTracker::setTeamCar);
  command(m, "mnuCautionSpeed", "Set Caution Speed", &TfrmCarTracker::mnuCautionSpeedClick);
  command(m, "mnuTransparency", "Transparency", &TfrmCarTracker::mnuTransparencyClick);
  m.addSeparator();
  mnuHideCar = command(m, "mnuHideCar", "Hide Car", &TfrmCarTracker::HideCar, "Ctrl+H", kKeyShown);
  mnuHideInactive = item(m, "mnuHideInactive", "Hide Inactive", kCheck | kOn | kUpdates);
  mnuHideSpeedTraps = item(m, "mnuHideSpeedTraps", "Hide Speed Traps", kCheck | kUpdates);
  mnuHidePitCars = item(m, "mnuHidePitCars", "Hide Pit Cars", kCheck | kUpdates);
  mnuHideAllCars = item(m, "mnuHideAllCars", "Hide All Cars", kCheck | kUpdates);
  mnuHidePercent = item(m, "mnuHidePercent", "Hide %", kCheck | kUpdates);
  mnuCompare2Cars =
      command(m, "mnuCompare2Cars", "Compare 2 cars", &TfrmCarTracker::mnuCompare2CarsClick, "", kCheck);
  mnuVsP1 = item(m, "mnuVsP1", "vs P1", kCheck | kUpdates);
  mnuShowSpeed = item(m, "mnuShowSpeed", "Show Speed", kCheck | kUpdates);
  mnuHideBorders =
      command(m, "mnuHideBorders", "Hide Borders", &TfrmCarTracker::toggleBorders, "", kCheck);
  mnuDisplayTypeSummary = item(m, "mnuDisplayTypeSummary", "Summary Format", kCheck | kUpdates);
  QMenu* sections = submenu(m, "mnuSections", "Sections");
  mnuStandardSections = item(*sections, "mnuStandardSections", "Standard", type | kOn);
  mnuIntermediateSections = item(*sections, "mnuIntermediateSections", "Intermediate", type);
  mnuCustomSections = item(*sections, "mnuCustomSections", "Custom", type);
  auto* sectionTypes = new QActionGroup(this);
  for (QAction* choice : sections->actions()) sectionTypes->addAction(choice);
  mnuUnstickCars = command(m, "mnuUnstickCars", "Unstick Cars", &TfrmCarTracker::UnstickCars, "Ctrl+U");
  mnuShowOverTake = item(m, "mnuShowOverTake", "Show OverTake", kCheck | kOn | kUpdates);
  mnuValidateTrackmap =
      command(m, "mnuValidateTrackmap", "Validate Trackmap", &TfrmCarTracker::mnuValidateTrackmapClick);
  mnuDisplayWhenTrackCOLD = item(m, "mnuDisplayWhenTrackCOLD", "Display When Track COLD", kCheck | kOn);
  mnuDisplayWhenTrackCOLD->setVisible(false);
  mnuGPS = item(m, "mnuGPS", "Draw GPS Cars", kCheck | kKeyShown, "Alt+G");
  BuildCustomLabelMenu();
}

void TfrmCarTracker::BuildCarsMenu(QMenu& cars) {
  const auto check = [this](QMenu& menu, QAction*& member, const char* name, const QString& caption,
                            bool on, const char* shortcut = "", bool updates = false) {
    member = AddMenuItem(menu, name, caption, shortcut, true, on);
    connect(member, &QAction::toggled, this, &TfrmCarTracker::ApplyOptions);
    QAction* action = member;
    if (updates) connect(action, &QAction::triggered, this, [this, action] { UpdateMenuItems(action); });
  };
  const auto command = [this](QMenu& menu, const char* name, const QString& caption, Handler handler) {
    QAction* action = AddMenuItem(menu, name, caption);
    connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
    return action;
  };
  QMenu* colours = cars.addMenu("Set Car Colors");
  colours->menuAction()->setObjectName("mnuSetCarColors");
  command(*colours, "mnuDefaultColor", "Default Color", &TfrmCarTracker::SetDefaultColor);
  command(*colours, "mnuTeamColor", "Team Color", &TfrmCarTracker::SetTeamColor);
  command(*colours, "mnuSlowColor", "Slow Color", &TfrmCarTracker::SetSlowColor);
  command(*colours, "mnuLeaderColor", "Leader Color", &TfrmCarTracker::SetLeaderColor);
  command(*colours, "mnuSetPPS", "Post Pit Color", &TfrmCarTracker::SetPPSColor);
  command(cars, "mnuSetCustomCarColor", "Set Custom Car Color", &TfrmCarTracker::mnuSetCustomCarColorClick);
  command(cars, "mnuResetCarColors", "Reset Car Colors", &TfrmCarTracker::ResetCarColors);
  command(cars, "mnuAlternateTireColor", "Alternate Tire Color", &TfrmCarTracker::mnuAlternateTireColorClick);
  command(cars, "mnuCarTransparency", "Transparency", &TfrmCarTracker::mnuCarTransparencyClick);
  command(cars, "mnuSetCarFont", "Set Font", &TfrmCarTracker::SetCarFont);
  check(cars, mnuUseCustomColors, "mnuUseCustomColors", "Use Custom Colors", true);
  check(cars, mnuFlashTeamCar, "mnuFlashTeamCar", "Flash Team Car", true);
  check(cars, mnuHighlightTeamCar, "mnuHighlightTeamCar", "Highlight Team Car", true);
  // Its key (Alt+T) is the map image's.
  mnuHighlightTeamCars = new QAction("Highlight Follow Cars", this);
  mnuHighlightTeamCars->setObjectName("mnuHighlightTeamCars");
  mnuHighlightTeamCars->setCheckable(true);
  mnuHighlightTeamCars->setShortcut(QKeySequence("Alt+T"));
  mnuHighlightTeamCars->setShortcutContext(Qt::WidgetShortcut);
  cars.addAction(mnuHighlightTeamCars);
  connect(mnuHighlightTeamCars, &QAction::toggled, this, &TfrmCarTracker::ApplyOptions);
  check(cars, mnuHighlightLeaders, "mnuHighlightLeaders", "Highlight Leaders", false);
  check(cars, mnuFlashLeaderUnderCaution, "mnuFlashLeaderUnderCaution", "Flash Leader Under Caution", false,
        "Alt+F");
  check(cars, mnuLeaderOnTrack, "mnuLeaderOnTrack", "Leader On Track", true, "Alt+L");
  check(cars, mnuHighlightLeaderinPQ, "mnuHighlightLeaderinPQ", "Highlight Leader in PQ", false);
  check(cars, mnuUseClassColor, "mnuUseClassColor", "Use Class Color", true, "", true);
  // Its key (Ctrl+S) is the map image's.
  mnuSideBySide = new QAction("Side By Side", this);
  mnuSideBySide->setObjectName("mnuSideBySide");
  mnuSideBySide->setCheckable(true);
  mnuSideBySide->setShortcut(QKeySequence("Ctrl+S"));
  mnuSideBySide->setShortcutContext(Qt::WidgetShortcut);
  cars.addAction(mnuSideBySide);
  connect(mnuSideBySide, &QAction::toggled, this, &TfrmCarTracker::ApplyOptions);
  connect(mnuSideBySide, &QAction::triggered, this, [this] { UpdateMenuItems(mnuSideBySide); });
  check(cars, mnuFreeFlow, "mnuFreeFlow", "Free Flow", false);
  check(cars, mnuSpacing, "mnuSpacing", "Spacing", false, "Ctrl+Alt+S", true);
  command(cars, "mnuMinSpacing", "> Minimum Spacing", &TfrmCarTracker::mnuMinSpacingClick);
  QMenu* postPit = cars.addMenu("Post Pit Car");
  postPit->menuAction()->setObjectName("mnuPostPitCar");
  check(*postPit, mnuDisplayPostPitCar, "mnuDisplayPostPitCar", "Display Post Pit Car", true, "", true);
  command(*postPit, "mnuPostPitSettings", "> Post Pit Settings", &TfrmCarTracker::OpenPostPitSettings);
  command(*postPit, "mnuPostPitSize", "> Post Pit Size", &TfrmCarTracker::setPostPitSize);
  check(cars, mnuShowPaceCars, "mnuShowPaceCars", "Show Pace Cars", true, "", true);
  check(cars, mnuHighlightSlowCars, "mnuHighlightSlowCars", "Highlight Slow Cars", true, "Alt+H");
  check(cars, mnuIgnoreClass, "mnuIgnoreClass", "- Ignore Class (Overall Lapped Car)", false);
  check(cars, mnuBlueFlagEligible, "mnuBlueFlagEligible", "Blue Flag Eligible", false);
  connect(mnuBlueFlagEligible, &QAction::triggered, this,
          [this] { mnuBlueFlagEligibleClick(mnuBlueFlagEligible); });
  check(cars, mnuPassAround, "mnuPassAround", "Pass Around Eligible", false);
  connect(mnuPassAround, &QAction::triggered, this, [this] { mnuPassAroundClick(mnuPassAround); });
  check(cars, mnuHighlightYellowPitStop, "mnuHighlightYellowPitStop", "Highlight Yellow Pit Stop", true,
        "Alt+Y");
  check(cars, mnuTelemetryLapDistance, "mnuTelemetryLapDistance", "Telemetry Lap Distance", false);
  check(cars, mnuTelemetryCarSpeed, "mnuTelemetryCarSpeed", "Telemetry Car Speed", false);
  check(cars, mnuHighlightSlowCarsinSection, "mnuHighlightSlowCarsinSection", "Highlight Slow Cars in Section",
        true, "Ctrl+Alt+H");
  check(cars, mnuTireType, "mnuTireType", "Tire Type", true);
  connect(mnuTireType, &QAction::triggered, this, [this] { SetEdgeWidth(mnuTireType); });
  check(cars, mnuPitEntryOrder, "mnuPitEntryOrder", "Pit Entry Order", false);
  QMenu* qualifying = cars.addMenu("Qualifying Colors");
  mnuQualifyingColors = qualifying->menuAction();
  mnuQualifyingColors->setObjectName("mnuQualifyingColors");
  check(*qualifying, mnuFast6Colors, "mnuFast6Colors", "Fast 6 Colors", true);
  command(*qualifying, "mnuSetTop6Color", "- set Top 6 Color", &TfrmCarTracker::mnuSetTop6ColorClick);
  command(*qualifying, "mnusetOthersColor", "- set Others Color", &TfrmCarTracker::mnusetOthersColorClick);
  command(*qualifying, "mnusetBumpColor", "- set Bump Color", &TfrmCarTracker::mnusetBumpColorClick);
  command(*qualifying, "mnuProjP1Color", "- set Projected P1 Color", &TfrmCarTracker::setProjP1ColorClick);
  QMenu* stints = cars.addMenu("Stint Shapes");
  mnuStintShapes = stints->menuAction();
  mnuStintShapes->setObjectName("mnuStintShapes");
  mnuStintShapes->setVisible(false);
  check(*stints, mnuEnableStintShapes, "mnuEnableStintShapes", "Enable Stint Shapes", false);
  mnuTelemetryDivider = cars.addSeparator();
  // The channels of the telemetry display; their keys clash with the map image's, so they only label
  // the items.
  auto* channels = new QActionGroup(this);
  const std::tuple<QAction* TfrmCarTracker::*, const char*, const char*, const char*> channelItems[] = {
      {&TfrmCarTracker::mnuTelemetryCar, "mnuTelemetryCar", "Car", "Alt+C"},
      {&TfrmCarTracker::mnuTelemetrySpeed, "mnuTelemetrySpeed", "Speed", "Alt+S"},
      {&TfrmCarTracker::mnuTelemetryGear, "mnuTelemetryGear", "Gear", "Alt+G"},
      {&TfrmCarTracker::mnuTelemetryThrottle, "mnuTelemetryThrottle", "Throttle", "Alt+T"},
      {&TfrmCarTracker::mnuTelemetryBrake, "mnuTelemetryBrake", "Brake", "Alt+B"}};
  for (const auto& [member, name, caption, shortcut] : channelItems) {
    auto* channel = new QAction(caption, this);
    channel->setObjectName(name);
    channel->setCheckable(true);
    channel->setShortcut(QKeySequence(shortcut));
    channel->setShortcutContext(Qt::WidgetShortcut);
    cars.addAction(channel);
    channels->addAction(channel);
    connect(channel, &QAction::toggled, this, &TfrmCarTracker::ApplyOptions);
    this->*member = channel;
  }
  mnuGPSAllCars = new QAction("GPS All Cars", this);
  mnuGPSAllCars->setObjectName("mnuGPSAllCars");
  mnuGPSAllCars->setCheckable(true);
  mnuGPSAllCars->setShortcut(QKeySequence("Ctrl+Alt+G"));
  mnuGPSAllCars->setShortcutContext(Qt::WidgetShortcut);
  cars.addAction(mnuGPSAllCars);
  check(cars, mnuGPSInPit, "mnuGPSInPit", "GPS In Pit", false);
  mnuGPSCarSize = command(cars, "mnuGPSCarSize", "GPS Car Size", &TfrmCarTracker::mnuGPSCarSizeClick);
  mnuGPSSpeedThreshold =
      command(cars, "mnuGPSSpeedThreshold", "GPS Speed Threshold", &TfrmCarTracker::mnuGPSSpeedThresholdClick);
}

void TfrmCarTracker::BuildTrackMenu(QMenu& track) {
  const auto check = [this](QMenu& menu, QAction*& member, const char* name, const QString& caption,
                            bool on, bool updates) {
    member = AddMenuItem(menu, name, caption, {}, true, on);
    connect(member, &QAction::toggled, this, &TfrmCarTracker::ApplyOptions);
    QAction* action = member;
    if (updates) connect(action, &QAction::triggered, this, [this, action] { UpdateMenuItems(action); });
  };
  const auto command = [this](QMenu& menu, const char* name, const QString& caption, Handler handler) {
    QAction* action = AddMenuItem(menu, name, caption);
    connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
    return action;
  };
  check(track, mnuAutoresize, "mnuAutoresize", "Auto resize", true, false);
  command(track, "mnuTrackWidth", "Track Width", &TfrmCarTracker::mnuTrackWidthClick);
  mnuSetSF = command(track, "mnuSetSF", "Set S/F", &TfrmCarTracker::SetSF);
  command(track, "mnuSmoothing", "Smoothing", &TfrmCarTracker::mnuSmoothingClick);
  command(track, "mnuMapFont", "Map Font", &TfrmCarTracker::SetMapFont);
  command(track, "mnuCustomLabelFont", "Custom Label Font", &TfrmCarTracker::SetCustomFont);
  command(track, "mnuTrackTemperatureFont", "Track Temperature Font", &TfrmCarTracker::setTrackTemperatureFont);
  QMenu* labels = track.addMenu("Labels");
  labels->menuAction()->setObjectName("mnuLabels");
  mnuAddCustom = command(*labels, "mnuAddCustom", "Add Custom", &TfrmCarTracker::addCustomLabel);
  mnuClearCustomLabels =
      command(*labels, "mnuClearCustomLabels", "Clear Custom Labels", &TfrmCarTracker::ClearCustomLabels);
  check(*labels, mnuSectionLabels, "mnuSectionLabels", "Sections", true, true);
  check(*labels, mnuTimeLineLabels, "mnuTimeLineLabels", "Time Lines", true, true);
  check(*labels, mnuTrackTemperatures, "mnuTrackTemperatures", "Track Temperatures", true, true);
  check(*labels, mnuTrapSpeeds, "mnuTrapSpeeds", "Trap Speeds", false, false);
  check(*labels, mnuShowCustomLabels, "mnuShowCustomLabels", "Custom Labels", true, false);
  check(*labels, mnuFlipTimelineLabels, "mnuFlipTimelineLabels", "Flip Timeline Labels", false, false);
  QMenu* background = track.addMenu("Background");
  background->menuAction()->setObjectName("mnuBackground");
  command(*background, "mnuBackgroundColor", "Color", &TfrmCarTracker::SetBackgroundColor);
  command(*background, "mnuBackgroundImage", "Image", &TfrmCarTracker::SetBackgroundImage);
  command(*background, "mnuClearBackgroundImage", "Clear Image", &TfrmCarTracker::ClearBackgroundImage);
  command(track, "mnuTrackColor", "Track Color", &TfrmCarTracker::SetTrackColor);
  command(track, "mnuPitColor", "Pit Color", &TfrmCarTracker::SetPitColor);
  command(track, "mnuCautionColor", "Caution Color", &TfrmCarTracker::SetCautionColor);
  command(track, "mnuLabelColor", "Label Color", &TfrmCarTracker::SetLabelColor);
  check(track, mnuTrackFlag, "mnuTrackFlag", "Track Color=Flag", false, true);
  check(track, mnuTrackDataPoints, "mnuTrackDataPoints", "Track Data Points", false, true);
  command(track, "mnuSetAllDeltaColors", "Set All Delta Colors", &TfrmCarTracker::SetAllDeltaColors);
  for (const auto& [name, caption] : {std::pair{"mnuDeltaR1", "Delta R1"}, std::pair{"mnuDeltaR2", "Delta R2"},
                                      std::pair{"mnuDeltaR3", "Delta R3"}, std::pair{"mnuDeltaR", "Delta R"},
                                      std::pair{"mnuDeltaG", "Delta G"}}) {
    command(track, name, caption, &TfrmCarTracker::SetDeltaColor);
  }
}

void TfrmCarTracker::BuildCustomLabelMenu() {
  mnuCustomLabel = new QMenu(this);
  mnuCustomLabel->setObjectName("mnuCustomLabel");
  const std::pair<const char*, Handler> commands[] = {{"Edit", &TfrmCarTracker::EditCustomLabel},
                                                      {"Font", &TfrmCarTracker::SetIndividualCustomFont},
                                                      {"Delete", &TfrmCarTracker::DeleteCustomLabel},
                                                      {"GPS Location", &TfrmCarTracker::mnuGPSLocationClick}};
  for (const auto& [caption, handler] : commands) {
    QAction* action = mnuCustomLabel->addAction(caption);
    connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
  }
}

void TfrmCarTracker::ApplyOptions() {
  Display.Options = CurrentOptions();
  Display.View.CircleTrack = mnuCircleTrack->isChecked();
  Display.View.CounterClockwise = mnuCounterClockwise->isChecked();
  Display.View.AutoResize = mnuAutoresize->isChecked();
  Display.Docked = Docked();
  Display.MapChanged = true;
}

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
  o.StandardSections = mnuStandardSections->isChecked();
  o.CustomSections = mnuCustomSections->isChecked();
  o.IntermediateSections = mnuIntermediateSections->isChecked();
  o.TrackFlag = mnuTrackFlag->isChecked();
  o.ShowSpeed = mnuShowSpeed->isChecked();
  o.HidePercent = mnuHidePercent->isChecked();
  o.TrackDataPoints = mnuTrackDataPoints->isChecked();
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

void TfrmCarTracker::UpdateMenuItems(QObject* sender) {
  imgFlag->setVisible(mnuEnableTrackStatusFlag->isChecked());
  mnuVsP1->setVisible(mnuDisplayTypeVsBestSplits->isChecked());
  const bool analysis = !mnuDisplayTypeDefault->isChecked();
  for (QAction* shown : {mnuHidePercent, mnuShowSpeed, mnuCompare2Cars}) shown->setVisible(analysis);
  if (sender == mnuEnableTrackStatusFlag && mnuEnableTrackStatusFlag->isChecked()) UpdateTrackStatusFlag();
  if (sender == mnuCenterTrackStatusFlag && imgFlag->parentWidget()) {
    const QWidget& parent = *imgFlag->parentWidget();
    imgFlag->move((parent.width() - imgFlag->width()) / 2, (parent.height() - imgFlag->height()) / 2);
  }
  const bool onTop = mnuStayOnTop->isChecked();
  if (!Docked() && windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown) show();
  }
  if (onTop) MapWindowHooks.BringCustomWindowsToFront();
  HideInactive = mnuHideInactive->isChecked();
  if (HideInactive && sender == mnuHideInactive) HideInactiveCars();
  if (sender == mnuVsP1) MapWindowHooks.BestSplitsVsP1(mnuVsP1->isChecked());
  MapWindowHooks.MainHideInactive(HideInactive);
  const bool telemetry = mnuDisplayTypeTelemetry->isChecked();
  for (QAction* channel : {mnuTelemetryDivider, mnuTelemetryCar, mnuTelemetryGear, mnuTelemetrySpeed,
                           mnuTelemetryBrake, mnuTelemetryThrottle}) {
    channel->setVisible(telemetry);
  }
  ApplyOptions();
  if (!isVisible() && map_image_ == imgWTrack) return;
  try {
    DrawTrackMap();
  } catch (const std::exception&) {
    // the next refresh draws again
  }
}

}  // namespace tarvik
