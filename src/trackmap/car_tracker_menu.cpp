// The map window's popup menu: display types, sections, labels, car options, the track status flag
// and the commands; and the check states of the option items handed to the drawing.
#include <QActionGroup>

#include "trackmap/car_tracker_form.h"

namespace tarvik {

namespace {

struct CheckItem {
  QAction* TfrmCarTracker::*member;
  const char* name;
  const char* caption;
  bool checked;
};

}  // namespace

void TfrmCarTracker::BuildMenu() {
  ppmMenu = new QMenu(this);
  ppmMenu->setObjectName("ppmMenu");
  const auto addItems = [this](QMenu* menu, std::initializer_list<CheckItem> items) {
    for (const CheckItem& item : items) {
      QAction* action = AddCheckItem(item.name, item.caption);
      action->setChecked(item.checked);
      menu->addAction(action);
      this->*item.member = action;
      connect(action, &QAction::toggled, this, &TfrmCarTracker::ApplyOptions);
    }
  };
  const auto command = [this](QMenu* menu, const char* name, const char* caption,
                              void (TfrmCarTracker::*handler)(QObject*)) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, [this, action, handler] { (this->*handler)(action); });
    return action;
  };
  QMenu* displayType = ppmMenu->addMenu("Display Type");
  displayType->menuAction()->setObjectName("mnuDisplayType");
  addItems(
      displayType,
      {{&TfrmCarTracker::mnuDisplayTypeDefault, "mnuDisplayTypeDefault", "Default", true},
       {&TfrmCarTracker::mnuDisplayTypeTelemetry, "mnuDisplayTypeTelemetry", "Telemetry", false},
       {&TfrmCarTracker::mnuDisplayTypeSummary, "mnuDisplayTypeSummary", "Summary Format", false},
       {&TfrmCarTracker::mnuDisplayTypeVsBestLap, "mnuDisplayTypeVsBestLap", "Vs. Best Lap", false},
       {&TfrmCarTracker::mnuDisplayTypeVsBestSplits, "mnuDisplayTypeVsBestSplits", "Vs. Best Splits", false},
       {&TfrmCarTracker::mnuDisplayTypeVsBestRollingLap, "mnuDisplayTypeVsBestRollingLap",
        "Vs. Best Rolling Lap", false},
       {&TfrmCarTracker::mnuCompare2Laps, "mnuCompare2Laps", "Compare 2 Laps", false}});
  auto* displayTypes = new QActionGroup(this);
  for (QAction* item : displayType->actions()) displayTypes->addAction(item);
  displayTypes->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  QMenu* telemetry = displayType->addMenu("Telemetry Channel");
  addItems(telemetry,
           {{&TfrmCarTracker::mnuTelemetryCarSpeed, "mnuTelemetryCarSpeed", "Telemetry Car Speed", false},
            {&TfrmCarTracker::mnuTelemetryGear, "mnuTelemetryGear", "Gear", false},
            {&TfrmCarTracker::mnuTelemetryThrottle, "mnuTelemetryThrottle", "Throttle", false},
            {&TfrmCarTracker::mnuTelemetryBrake, "mnuTelemetryBrake", "Brake", false}});
  mnuTelemetryCarSpeed->setEnabled(false);
  mnuTelemetryCarSpeed->setVisible(false);
  QMenu* sections = ppmMenu->addMenu("Sections");
  addItems(sections,
           {{&TfrmCarTracker::mnuStandardSections, "mnuStandardSections", "Standard", true},
            {&TfrmCarTracker::mnuIntermediateSections, "mnuIntermediateSections", "Intermediate", false},
            {&TfrmCarTracker::mnuCustomSections, "mnuCustomSections", "Custom", false},
            {&TfrmCarTracker::mnuHideSpeedTraps, "mnuHideSpeedTraps", "Hide Speed Traps", false},
            {&TfrmCarTracker::mnuShowSpeed, "mnuShowSpeed", "Show Speed", false},
            {&TfrmCarTracker::mnuHidePercent, "mnuHidePercent", "Hide %", false}});
  QMenu* labels = ppmMenu->addMenu("Labels");
  addItems(labels,
           {{&TfrmCarTracker::mnuSectionLabels, "mnuSectionLabels", "Sections", false},
            {&TfrmCarTracker::mnuTimeLineLabels, "mnuTimeLineLabels", "Time Lines", true},
            {&TfrmCarTracker::mnuFlipTimelineLabels, "mnuFlipTimelineLabels", "Flip Timeline Labels", false},
            {&TfrmCarTracker::mnuTrackTemperatures, "mnuTrackTemperatures", "Track Temperatures", false},
            {&TfrmCarTracker::mnuShowCustomLabels, "mnuShowCustomLabels", "Custom Labels", true},
            {&TfrmCarTracker::mnuTrapSpeeds, "mnuTrapSpeeds", "Trap Speeds", false}});
  mnuClearCustomLabels =
      command(labels, "mnuClearCustomLabels", "Clear Custom Labels", &TfrmCarTracker::ClearCustomLabels);
  QMenu* track = ppmMenu->addMenu("Track");
  addItems(track, {{&TfrmCarTracker::mnuTrackFlag, "mnuTrackFlag", "Track Color=Flag", false},
                   {&TfrmCarTracker::mnuCircleTrack, "mnuCircleTrack", "Circle Track", false},
                   {&TfrmCarTracker::mnuCounterClockwise, "mnuCounterClockwise", "Counter Clockwise", false},
                   {&TfrmCarTracker::mnuAutoresize, "mnuAutoresize", "Auto resize", true},
                   {&TfrmCarTracker::mnuTrackDataPoints, "mnuTrackDataPoints", "Track Data Points", false}});
  connect(mnuCircleTrack, &QAction::triggered, this, [this] { setCircleTrack(mnuCircleTrack); });
  connect(mnuCounterClockwise, &QAction::triggered, this,
          [this] { toggleCounterClockwise(mnuCounterClockwise); });
  mnuCounterClockwise->setVisible(false);
  mnuAutoresize->setVisible(false);
  mnuTrackDataPoints->setVisible(false);
  mnuLoadMap = command(track, "mnuLoadMap", "Load Map", &TfrmCarTracker::mnuLoadMapClick);
  mnuValidateTrackmap =
      command(track, "mnuValidateTrackmap", "Validate Trackmap", &TfrmCarTracker::mnuValidateTrackmapClick);
  mnuSetSF = track->addAction("Set SF (SF/SFP)");
  mnuSetSF->setObjectName("mnuSetSF");
  mnuSetSF->setEnabled(false);
  QMenu* cars = ppmMenu->addMenu("Cars");
  cars->menuAction()->setObjectName("mnuSetCars");
  addItems(
      cars,
      {{&TfrmCarTracker::mnuHideAllCars, "mnuHideAllCars", "Hide All Cars", false},
       {&TfrmCarTracker::mnuHidePitCars, "mnuHidePitCars", "Hide Pit Cars", false},
       {&TfrmCarTracker::mnuPitEntryOrder, "mnuPitEntryOrder", "Pit Entry Order", false},
       {&TfrmCarTracker::mnuHideInactive, "mnuHideInactive", "Hide Inactive", false},
       {&TfrmCarTracker::mnuSpacing, "mnuSpacing", "Spacing", true},
       {&TfrmCarTracker::mnuFreeFlow, "mnuFreeFlow", "Free Flow", false},
       {&TfrmCarTracker::mnuSideBySide, "mnuSideBySide", "Side By Side", false},
       {&TfrmCarTracker::mnuDisplayWhenTrackCOLD, "mnuDisplayWhenTrackCOLD", "Display When Track COLD",
        false},
       {&TfrmCarTracker::mnuHighlightTeamCar, "mnuHighlightTeamCar", "Highlight Team Car", true},
       {&TfrmCarTracker::mnuHighlightTeamCars, "mnuHighlightTeamCars", "Highlight Follow Cars", false},
       {&TfrmCarTracker::mnuFlashTeamCar, "mnuFlashTeamCar", "Flash Team Car", false},
       {&TfrmCarTracker::mnuUseCustomColors, "mnuUseCustomColors", "Use Custom Colors", false},
       {&TfrmCarTracker::mnuHighlightYellowPitStop, "mnuHighlightYellowPitStop", "Highlight Yellow Pit Stop",
        false},
       {&TfrmCarTracker::mnuShowOverTake, "mnuShowOverTake", "Show OverTake", false},
       {&TfrmCarTracker::mnuTireType, "mnuTireType", "Tire Type", false},
       {&TfrmCarTracker::mnuFast6Colors, "mnuFast6Colors", "Fast 6 Colors", false},
       {&TfrmCarTracker::mnuHighlightSlowCarsinSection, "mnuHighlightSlowCarsinSection",
        "Highlight Slow Cars in Section", false},
       {&TfrmCarTracker::mnuHighlightSlowCars, "mnuHighlightSlowCars", "Highlight Slow Cars", false},
       {&TfrmCarTracker::mnuLeaderOnTrack, "mnuLeaderOnTrack", "Leader On Track", false},
       {&TfrmCarTracker::mnuFlashLeaderUnderCaution, "mnuFlashLeaderUnderCaution",
        "Flash Leader Under Caution", false},
       {&TfrmCarTracker::mnuHighlightLeaders, "mnuHighlightLeaders", "Highlight Leaders", false},
       {&TfrmCarTracker::mnuHighlightLeaderinPQ, "mnuHighlightLeaderinPQ", "Highlight Leader in PQ", false},
       {&TfrmCarTracker::mnuPassAround, "mnuPassAround", "Pass Around Eligible", false},
       {&TfrmCarTracker::mnuDisplayPostPitCar, "mnuDisplayPostPitCar", "Display Post Pit Car", true}});
  for (QAction* hidden : {mnuDisplayWhenTrackCOLD, mnuShowOverTake, mnuTireType}) hidden->setVisible(false);
  mnuPassAround->setEnabled(false);
  connect(mnuTireType, &QAction::triggered, this, [this] { SetEdgeWidth(mnuTireType); });
  connect(mnuPassAround, &QAction::triggered, this, [this] { mnuPassAroundClick(mnuPassAround); });
  command(cars, "mnuPostPitSize", "> Post Pit Size", &TfrmCarTracker::setPostPitSize);
  command(cars, "mnuSetPPS", "Post Pit Color", &TfrmCarTracker::SetPPSColor);
  command(cars, "mnuAlternateTireColor", "Alternate Tire Color", &TfrmCarTracker::mnuAlternateTireColorClick);
  command(cars, "mnuSetTop6Color", "- set Top 6 Color", &TfrmCarTracker::mnuSetTop6ColorClick);
  command(cars, "mnusetOthersColor", "- set Others Color", &TfrmCarTracker::mnusetOthersColorClick);
  command(cars, "mnusetBumpColor", "- set Bump Color", &TfrmCarTracker::mnusetBumpColorClick);
  command(cars, "mnuProjP1Color", "- set Projected P1 Color", &TfrmCarTracker::setProjP1ColorClick);
  command(cars, "mnuSetCustomCarColor", "Set Custom Car Color", &TfrmCarTracker::mnuSetCustomCarColorClick);
  QMenu* status = ppmMenu->addMenu("Track Status");
  status->menuAction()->setObjectName("mnuTrackStatus");
  addItems(status,
           {{&TfrmCarTracker::mnuEnableTrackStatusFlag, "mnuEnableTrackStatusFlag", "Enable", false},
            {&TfrmCarTracker::mnuCenterTrackStatusFlag, "mnuCenterTrackStatusFlag", "Center", false}});
  connect(mnuEnableTrackStatusFlag, &QAction::toggled, this, &TfrmCarTracker::UpdateTrackStatusFlag);
  connect(mnuCenterTrackStatusFlag, &QAction::toggled, this, &TfrmCarTracker::UpdateTrackStatusFlag);
  ppmMenu->addSeparator();
  QAction* copy =
      command(ppmMenu, "mnuCopytoClipboard", "Copy to Clipboard", &TfrmCarTracker::CopytoClipboard);
  copy->setShortcut(QKeySequence("Ctrl+C"));
  QMenu* save = ppmMenu->addMenu("Save");
  mnuSaveSettings = command(save, "mnuSaveSettings", "Settings", &TfrmCarTracker::mnuSaveSettingsClick);
  mnuDockMap = command(ppmMenu, "mnuDockMap", "UnDock", &TfrmCarTracker::DockMap);
}

void TfrmCarTracker::ApplyOptions() {
  Display.Options = CurrentOptions();
  Display.View.CircleTrack = mnuCircleTrack->isChecked();
  Display.View.CounterClockwise = mnuCounterClockwise->isChecked();
  Display.View.AutoResize = mnuAutoresize->isChecked();
  Display.MapChanged = true;
}

TMapOptions TfrmCarTracker::CurrentOptions() const {
  TMapOptions o;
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

}  // namespace tarvik
