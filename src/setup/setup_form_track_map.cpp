// The Track map and GPS Map pages: the primary map window's file, colours, fonts, display options and
// numbers, and the GPS reference with which the map converts positions. Every control writes into the
// map window or runs one of its own commands; the pages keep nothing.
#include <QGridLayout>
#include <QKeyEvent>
#include <cmath>

#include "common/colours.h"
#include "common/fixed_format.h"
#include "common/rounding.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "platform/number_conversion.h"
#include "setup/map_tab_values.h"
#include "setup/setup_controls.h"
#include "setup/setup_form.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/map_editing.h"

namespace tarvik {

namespace {

void ShowFont(QLabel& label, const TMapFont& font) {
  label.setFont(font.ToQFont());
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, ColorToQColor(font.Color));
  label.setPalette(palette);
}

void TriggerMapItem(const char* name) {
  if (!frmCarTracker) return;
  if (QAction* item = frmCarTracker->findChild<QAction*>(name)) item->trigger();
}

}  // namespace

void TfrmSetup::CreateTrackMapPage() {
  tabTrackmap = new QWidget;
  tabTrackmap->setObjectName("tabTrackmap");
  pgMain->addTab(tabTrackmap, "Track map");
  auto* page = new QGridLayout(tabTrackmap);

  auto* file = new QGridLayout;
  page->addLayout(file, 0, 0, 1, 3);
  edtTrackMap = AddEdit(file, 0, 0, "Track Map", "edtTrackMap");
  edtTrackMap->setReadOnly(true);
  OnDoubleClick(edtTrackMap, [this] { LoadTrackMap(edtTrackMap); });
  auto* browse = AddButton(file, 0, 2, "Browse", "btnLoadTrackMap");
  connect(browse, &QPushButton::clicked, this, [this, browse] { LoadTrackMap(browse); });
  auto* labels = AddButton(file, 0, 3, "Add Labels", "btnTrackMapAddLabels");
  labels->setToolTip("Add Custom Labels to track map. Use to number corners or other features.");
  connect(labels, &QPushButton::clicked, this, [] { TriggerMapItem("mnuAddCustom"); });
  auto* unstick = AddButton(file, 0, 4, "Unstick Cars", "btnUnstickCars");
  unstick->setToolTip("Unstick Cars on track (reset track map)");
  connect(unstick, &QPushButton::clicked, this, [] {
    if (frmCarTracker) frmCarTracker->UnstickCars(nullptr);
  });

  auto* options = new QGroupBox("Options");
  options->setObjectName("grpOptions");
  auto* optionsGrid = new QGridLayout(options);
  page->addWidget(options, 1, 0, 2, 1);
  const struct {
    QCheckBox** box;
    const char* name;
    const char* caption;
    QAction* TfrmCarTracker::*item;
    bool beside;
  } boxes[] = {
      {&ckFlashTeamCar, "ckFlashTeamCar", "Highlight Team Car", &TfrmCarTracker::mnuFlashTeamCar, false},
      {&ckHidePitCars, "ckHidePitCars", "Hide Pit Cars", &TfrmCarTracker::mnuHidePitCars, false},
      {&ckHideInactive, "ckHideInactive", "Hide Inactive", &TfrmCarTracker::mnuHideInactive, false},
      {&ckHideSpeedTraps, "ckHideSpeedTraps", "Hide Speed Traps", &TfrmCarTracker::mnuHideSpeedTraps, false},
      {&ckShowOverTake, "ckShowOverTake", "Show OverTake", &TfrmCarTracker::mnuShowOverTake, false},
      {&ckSideBySide, "ckSideBySide", "Side By Side", &TfrmCarTracker::mnuSideBySide, false},
      {&ckFreeFlow, "ckFreeFlow", "Free Flow", &TfrmCarTracker::mnuFreeFlow, false},
      {&ckSpacing, "ckSpacing", "Spacing", &TfrmCarTracker::mnuSpacing, false},
      {&ckPostPitCar, "ckPostPitCar", "Post Pit Car", &TfrmCarTracker::mnuDisplayPostPitCar, false},
      {&ckPaceCars, "ckPaceCars", "Pace Cars", &TfrmCarTracker::mnuShowPaceCars, false},
      {&ckTrackFlag, "ckTrackFlag", "Track=Flag Color", &TfrmCarTracker::mnuTrackFlag, false},
      {&ckTrackData, "ckTrackData", "Track Data Points", &TfrmCarTracker::mnuTrackDataPoints, false},
      {&ckFlashLeader, "ckFlashLeader", "Flash Leader Under Caution",
       &TfrmCarTracker::mnuFlashLeaderUnderCaution, false},
      {&ckSectionLabels, "ckSectionLabels", "Section Labels", &TfrmCarTracker::mnuSectionLabels, true},
      {&ckTimelineLabels, "ckTimelineLabels", "Timeline Labels", &TfrmCarTracker::mnuTimeLineLabels, true},
      {&ckTrackTemperatures, "ckTrackTemperatures", "Track Temperatures",
       &TfrmCarTracker::mnuTrackTemperatures, true},
      {&ckHighlightSlowCars, "ckHighlightSlowCars", "Highlight Slow Cars",
       &TfrmCarTracker::mnuHighlightSlowCars, false},
      {&ckHighlightSlowCarsInSection, "ckHighlightSlowCarsInSection", "Highlight Slow Cars in Section",
       &TfrmCarTracker::mnuHighlightSlowCarsinSection, false},
      {&ckHighlightYellowPitStops, "ckHighlightYellowPitStops", "Highlight Yellow Pit Stops",
       &TfrmCarTracker::mnuHighlightYellowPitStop, false},
      {&ckTelemetryLapDistance, "ckTelemetryLapDistance", "Telemetry Lapdistance",
       &TfrmCarTracker::mnuTelemetryLapDistance, false},
      {&ckTelemetrySpeed, "ckTelemetrySpeed", "Telemetry Speed", &TfrmCarTracker::mnuTelemetryCarSpeed,
       false},
      {&ckLeaderOnTrack, "ckLeaderOnTrack", "Leader On Track", &TfrmCarTracker::mnuLeaderOnTrack, false}};
  int row = 0;
  int besideCol = 5;
  for (const auto& spec : boxes) {
    QCheckBox* box = *spec.box = new QCheckBox(spec.caption);
    box->setObjectName(spec.name);
    if (spec.beside) {
      file->addWidget(box, 1, besideCol++);
    } else {
      optionsGrid->addWidget(box, row % 11, row / 11);
      ++row;
    }
    mapOptions_.append({box, spec.item});
    connect(box, &QCheckBox::clicked, this, [this, box] { ApplyMapOptions(box); });
  }
  for (QCheckBox* box : {ckTrackData, ckTelemetryLapDistance, ckTelemetrySpeed}) box->setEnabled(false);

  auto* settings = new QGroupBox("Settings");
  settings->setObjectName("grpSettings");
  auto* settingsGrid = new QGridLayout(settings);
  page->addWidget(settings, 1, 1);
  edtTrackWidth =
      CommitEdit(AddEdit(settingsGrid, 0, 0, "Track Width", "edtTrackWidth"), [this] { setTrackWidth(); });
  edtCautionSpeed = CommitEdit(AddEdit(settingsGrid, 1, 0, "Caution Speed", "edtCautionSpeed"),
                               [this] { setCautionSpeed(); });
  edtMapTransparency = CommitEdit(AddEdit(settingsGrid, 2, 0, "Window Opacity", "edtMapTransparency"),
                                  [this] { setMapTransparency(); });
  edtCarTransparency = CommitEdit(AddEdit(settingsGrid, 3, 0, "Car Opacity", "edtCarTransparency"),
                                  [this] { setCarTransparency(); });
  edtCarTransparency->setToolTip(
      "Render cars with transparency. Useful for being able to see below other cars when cars are running "
      "close "
      "together. 100=opaque, 0=invisible.");
  edtMinimumSpacing = CommitEdit(AddEdit(settingsGrid, 4, 0, "Minimum Spacing", "edtMinimumSpacing"),
                                 [this] { setMinimumSpacing(); });
  edtMapRefreshInterval = CommitEdit(AddEdit(settingsGrid, 5, 0, "Refresh Interval", "edtMapRefreshInterval"),
                                     [this] { setMapRefreshInterval(); });
  edtMapRefreshInterval->setToolTip("Interval in ms between trackmap updates. Default is 100ms (10Hz).");
  edtSlowThreshold = CommitEdit(AddEdit(settingsGrid, 6, 0, "Slow Threshold", "edtSlowThreshold"),
                                [this] { setSlowThreshold(); });
  edtPitStopTime = CommitEdit(AddEdit(settingsGrid, 7, 0, "Pit Stop Time", "edtPitStopTime"),
                              [this] { ApplySettings(edtPitStopTime); });

  auto* colours = new QGroupBox("Colors");
  colours->setObjectName("grpColorSettings");
  auto* coloursGrid = new QGridLayout(colours);
  page->addWidget(colours, 1, 2, 2, 1);
  const struct {
    const char* name;
    const char* caption;
    const char* mapItem;  // the map's command; none: the default colour's question
  } colourLabels[] = {{"labLeaderColor", "Leader Color", "mnuLeaderColor"},
                      {"labDefaultColor", "Default Car Color", nullptr},
                      {"labTeamCarColor", "Team Car Color", "mnuTeamColor"},
                      {"labPPSCarColor", "Post Pit Color", "mnuSetPPS"},
                      {"labSlowColor", "Lapped Car Color", "mnuSlowColor"},
                      {"labBackgroundColor", "Track Background", "mnuBackgroundColor"},
                      {"labSetTrackColor", "Track Color", "mnuTrackColor"},
                      {"labPitColor", "Pit Color", "mnuPitColor"},
                      {"labLabelColor", "Label Color", "mnuLabelColor"},
                      {"labDeltaGColor", "Delta G Color", "mnuDeltaG"},
                      {"labDeltaRColor", "Delta R Color", "mnuDeltaR"},
                      {"labDeltaR1Color", "Delta R1 Color", "mnuDeltaR1"},
                      {"labDeltaR2Color", "Delta R2 Color", "mnuDeltaR2"},
                      {"labDeltaR3Color", "Delta R3 Color", "mnuDeltaR3"},
                      {"labCarFont", "Car Font", "mnuSetCarFont"},
                      {"labMapFont", "Map Font", "mnuMapFont"},
                      {"labCustomFont", "Custom Label Font", "mnuCustomLabelFont"},
                      {"labTrackTemperature", "Track Temperature Font", "mnuTrackTemperatureFont"}};
  row = 0;
  for (const auto& spec : colourLabels) {
    QLabel* label = AddLabel(coloursGrid, row++, 0, spec.caption, spec.name);
    mapLabels_.insert(spec.name, label);
    const char* mapItem = spec.mapItem;
    OnDoubleClick(label, [this, mapItem] {
      if (mapItem) {
        TriggerMapItem(mapItem);
      } else if (frmCarTracker) {
        TriggerMapItem(ConfirmYesNo("Reset All Car Colors?") ? "mnuResetCarColors" : "mnuDefaultColor");
      }
      RefreshSettings();
    });
  }
  page->setRowStretch(3, 1);
}

void TfrmSetup::RefreshTrackMap() {
  edtTrackMap->setText(TrackMapFileName);
  const TfrmCarTracker* map = frmCarTracker;
  if (!map) return;
  const TMapSettings& s = map->Display.Settings;
  const std::pair<const char*, TColor> colours[] = {
      {"labLeaderColor", s.LeaderColor},   {"labDefaultColor", DefaultCarColor},
      {"labTeamCarColor", s.TeamCarColor}, {"labPPSCarColor", s.PostPitCarColor},
      {"labSlowColor", s.SlowColor},       {"labBackgroundColor", s.BGColor},
      {"labSetTrackColor", s.TrackColor},  {"labPitColor", PitColor},
      {"labLabelColor", s.LabelColor},     {"labDeltaGColor", DeltaGColor},
      {"labDeltaRColor", DeltaRColor},     {"labDeltaR1Color", DeltaR1Color},
      {"labDeltaR2Color", DeltaR2Color},   {"labDeltaR3Color", DeltaR3Color}};
  for (const auto& [name, colour] : colours) ShowColourLabel(*mapLabels_.value(name), colour);
  const std::pair<const char*, const TMapFont*> fonts[] = {{"labCarFont", &s.CarFont},
                                                           {"labMapFont", &s.MapFont},
                                                           {"labCustomFont", &s.CustomFont},
                                                           {"labTrackTemperature", &s.TemperatureFont}};
  for (const auto& [name, font] : fonts) ShowFont(*mapLabels_.value(name), *font);
  for (const auto& [box, item] : mapOptions_) box->setChecked((map->*item)->isChecked());
  edtSlowThreshold->setText(FloatToStrLocale(s.SlowThreshold));
  edtMapRefreshInterval->setText(QString::number(s.RefreshInterval));
  edtCautionSpeed->setText(FormatDecimals(s.CautionSpeed, 1));
  const double opacity = map->windowOpacity();
  edtMapTransparency->setText(
      QString::number(WindowAlphaPercent(opacity < 1 ? RoundToInt(opacity * 255) : 255)));
  edtCarTransparency->setText(QString::number(CarOpacityPercent(s.CarAlpha)));
  edtMinimumSpacing->setText(FormatDecimals(s.MinSpacing, 2));
  edtTrackWidth->setText(QString::number(s.TrackWidth));
}

// Copies the clicked box into its own map item; the section and timeline labels redraw the map at
// once, the other options take effect at the map's next refresh.
void TfrmSetup::ApplyMapOptions(QCheckBox* sender) {
  TfrmCarTracker* map = frmCarTracker;
  if (!map) return;
  for (const auto& [box, item] : mapOptions_) {
    if (box == sender) (map->*item)->setChecked(box->isChecked());
  }
  if (sender == ckSectionLabels || sender == ckTimelineLabels) {
    map->Display.MapChanged = true;
    map->DrawTrackMap();
  }
}

void TfrmSetup::setTrackWidth() {
  const std::optional<int32_t> width = TryStrToInt(edtTrackWidth->text().trimmed());
  if (!width || !frmCarTracker) return;
  frmCarTracker->Display.Settings.TrackWidth = *width;
  frmCarTracker->Display.MapChanged = true;
  frmCarTracker->DrawTrackMap();
}

void TfrmSetup::setCautionSpeed() {
  const std::optional<double> speed = TryStrToFloatLocale(edtCautionSpeed->text().trimmed());
  if (speed && frmCarTracker) frmCarTracker->Display.Settings.CautionSpeed = *speed;
}

void TfrmSetup::setMapTransparency() {
  const std::optional<int32_t> percent = TryStrToInt(edtMapTransparency->text().trimmed());
  if (percent && frmCarTracker) frmCarTracker->setWindowOpacity(WindowOpacityOf(WindowAlphaOf(*percent)));
}

void TfrmSetup::setCarTransparency() {
  const std::optional<double> percent = TryStrToFloatLocale(edtCarTransparency->text().trimmed());
  if (percent && frmCarTracker) frmCarTracker->Display.Settings.CarAlpha = CarAlphaOfPercent(*percent);
}

void TfrmSetup::setMinimumSpacing() {
  const std::optional<double> spacing = TryStrToFloatLocale(edtMinimumSpacing->text().trimmed());
  if (spacing && frmCarTracker) frmCarTracker->Display.Settings.MinSpacing = *spacing;
}

void TfrmSetup::setMapRefreshInterval() {
  const QString text = edtMapRefreshInterval->text().trimmed();
  const std::optional<double> interval = TryStrToFloatLocale(text);
  if (text.isEmpty() || !interval || !frmCarTracker) return;
  frmCarTracker->Display.Settings.RefreshInterval = RoundToInt(*interval);
  frmCarTracker->mnuRefreshIntervalClick(nullptr);
}

void TfrmSetup::setSlowThreshold() {
  const std::optional<double> threshold = TryStrToFloatLocale(edtSlowThreshold->text().trimmed());
  if (threshold && frmCarTracker) frmCarTracker->Display.Settings.SlowThreshold = *threshold;
}

void TfrmSetup::LoadTrackMap(QObject*) {
  if (frmCarTracker) frmCarTracker->LoadMap(nullptr);
  RefreshSettings();
}

void TfrmSetup::CreateGpsMapPage() {
  tabGPSMap = new QWidget;
  tabGPSMap->setObjectName("tabGPSMap");
  pgMain->addTab(tabGPSMap, "GPS Map");
  auto* grid = new QGridLayout(tabGPSMap);
  const struct {
    QLineEdit** edit;
    const char* name;
    const char* caption;
  } edits[] = {{&edtSFLongitude, "edtSFLongitude", "SF Longitude"},
               {&edtSFLatitude, "edtSFLatitude", "SF Latitude"},
               {&edtLongitudeScale, "edtLongitudeScale", "Longitude Scale"},
               {&edtLatitudeScale, "edtLatitudeScale", "Latitude Scale"},
               {&edtGPSRotationAdjustment, "edtGPSRotationAdjustment", "Rotation Adjustment"},
               {&edtMapRotation, "edtMapRotation", "Map Rotation"}};
  int row = 0;
  for (const auto& spec : edits) {
    *spec.edit =
        CommitEdit(AddEdit(grid, row++, 0, spec.caption, spec.name), [this] { UpdateGPSSettings(nullptr); });
  }
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(2, 1);
}

void TfrmSetup::tabGPSMapShow(QObject*) {
  edtSFLongitude->setText(FloatToStrLocale(SFLongitude));
  edtSFLatitude->setText(FloatToStrLocale(SFLatitude));
  edtLongitudeScale->setText(FloatToStrLocale(LongitudeScale));
  edtLatitudeScale->setText(FloatToStrLocale(LatitudeScale));
  edtGPSRotationAdjustment->setText(FloatToStrLocale(GPSRotationAdjustment * 180 / M_PI));
  if (frmCarTracker) edtMapRotation->setText(FloatToStrLocale(frmCarTracker->Display.View.Angle));
}

void TfrmSetup::UpdateGPSSettings(QObject*) {
  const auto read = [](QLineEdit* edit, double& value) {
    const std::optional<double> number = TryStrToFloatLocale(edit->text().trimmed());
    if (number) value = *number;
    return number.has_value();
  };
  double rotation = 0;
  if (read(edtSFLongitude, SFLongitude) && read(edtSFLatitude, SFLatitude) &&
      read(edtLongitudeScale, LongitudeScale) && read(edtLatitudeScale, LatitudeScale)) {
    if (LatitudeScale <= 0) {
      LatitudeScale = LatitudeScaleWithin(LatitudeScale);
      edtLatitudeScale->setText(FormatDecimals(LatitudeScale, 0));
    }
    if (read(edtGPSRotationAdjustment, rotation)) {
      GPSRotationAdjustment = rotation / 180 * M_PI;
      if (frmCarTracker) read(edtMapRotation, frmCarTracker->Display.View.Angle);
    }
  }
  if (frmCarTracker) frmCarTracker->SaveTrackDefinition();
}

void TfrmSetup::AdjustGPSSettings(QLineEdit* edit, QKeyEvent* event) {
  if (!(event->modifiers() & Qt::ControlModifier)) return;
  const std::optional<GpsKey> key = event->key() == Qt::Key_Left    ? std::optional(GpsKey::Left)
                                    : event->key() == Qt::Key_Right ? std::optional(GpsKey::Right)
                                    : event->key() == Qt::Key_Up    ? std::optional(GpsKey::Up)
                                    : event->key() == Qt::Key_Down  ? std::optional(GpsKey::Down)
                                                                    : std::nullopt;
  if (!key) return;
  const GpsEdit which = edit == edtGPSRotationAdjustment                        ? GpsEdit::Rotation
                        : edit == edtLongitudeScale || edit == edtLatitudeScale ? GpsEdit::Scale
                                                                                : GpsEdit::StartFinish;
  if (which == GpsEdit::StartFinish && edit != edtSFLongitude && edit != edtSFLatitude) return;
  GpsReference gps{SFLongitude, SFLatitude, LongitudeScale, LatitudeScale, GPSRotationAdjustment};
  NudgeGps(gps, which, *key, event->modifiers() & Qt::ShiftModifier);
  SFLongitude = gps.sfLongitude;
  SFLatitude = gps.sfLatitude;
  LongitudeScale = gps.longitudeScale;
  LatitudeScale = gps.latitudeScale;
  GPSRotationAdjustment = gps.rotation;
  const QSignalBlocker quiet(edit);
  tabGPSMapShow(edit);
}

}  // namespace tarvik
