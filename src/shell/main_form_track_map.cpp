// The main window's track maps: the primary map drawn in the main window's map panel (or floating),
// the map files it loads, the extra maps of "Add Map" and their number in the window settings, and the
// input dispatcher's map reactions (a new control line re-bases the outline; weather and track
// definitions redraw the maps), the track definition's control lines checked against its timing
// lines, and the "Fix Map" and "Test" commands.
#include <QFileInfo>

#include "common/program_log.h"
#include "feed/kastrow.h"
#include "model/control_line_defaults.h"
#include "model/model_globals.h"
#include "model/sections_from_timelines.h"
#include "scoreboard/custom_window_form.h"
#include "shell/main_form.h"
#include "shell/program_forms.h"
#include "strategy/post_pit_car_form.h"
#include "trackmap/car_tracker_form.h"
#include "trackmap/control_line_rebase.h"
#include "trackmap/track_outline.h"

namespace tarvik {

namespace {

// A broken count in the settings cannot open more.
constexpr int32_t kMostMapWindows = 16;

QList<TfrmCarTracker*> AllMaps() {
  QList<TfrmCarTracker*> maps;
  if (frmCarTracker) maps.append(frmCarTracker);
  for (const QPointer<TfrmCarTracker>& map : MapWindows)
    if (map) maps.append(map);
  return maps;
}

}  // namespace

void TfrmMain::EnableTrackMap() {
  MapWindowHooks.MainMapImage = [this] { return imgTrackmap; };
  MapWindowHooks.ShowMainMapPanel = [this](bool show) { pnlTrackMap->setVisible(show); };
  MapWindowHooks.AnnouncementText = [this] { return txtAnnouncements->text(); };
  MapWindowHooks.FeedLine = [](const QByteArray& line) {
    if (FeedDecoder) FeedLine(*FeedDecoder, QString::fromLatin1(line));
  };
  MapWindowHooks.BestSplitsVsP1 = [this](bool vsP1) {
    Item(vsP1 ? "mnuvsP1Optimal" : "mnuvsOptimal")->setChecked(true);
    UpdateFastestSplitsMenus(nullptr);
  };
  MapWindowHooks.MainHideInactive = [this](bool hide) { Item("mnuHideInactive")->setChecked(hide); };
  MapWindowHooks.PostPitSettingsWindow = []() -> QWidget* { return Forms.frmPostPitCar; };
  // A map kept on top must not cover the clocks.
  MapWindowHooks.BringCustomWindowsToFront = [this] { BringCustomWindowsToFront(); };
  CustomWindowHooks.OverrideAverageLaptime = [this] { Item("mnuOverRideAverageLaptime")->trigger(); };
  RefitMapWindows = [] {
    for (TfrmCarTracker* map : AllMaps()) map->FormResize(map);
  };
  if (!frmCarTracker) frmCarTracker = new TfrmCarTracker(this, "frmCarTracker");
  if (!(frmCarTracker->isVisible() && frmCarTracker->MapImage() == frmCarTracker->imgWTrack))
    frmCarTracker->SetMapImage(imgTrackmap);
  frmCarTracker->FormResize(frmCarTracker);
}

void TfrmMain::BringCustomWindowsToFront() {
  for (const QPointer<TfrmCustomWindow>& clock : CustomWindows)
    if (clock && clock->isVisible()) clock->raise();
}

bool TfrmMain::TrackMapLoaded() const { return !TrackPoints.isEmpty(); }

bool TfrmMain::LoadMapFile(const QString& fileName) {
  if (!frmCarTracker || !QFileInfo(fileName).isFile()) return false;
  frmCarTracker->LoadMapFile(fileName);
  return TrackMapLoaded();
}

void TfrmMain::CheckTrackControlLines() {
  if (!frmCarTracker) return;
  const ControlLineDefaults defaults = DefaultMissingControlLines();
  if (!defaults.changed) return;
  // The caption shows it until the next refresh; the announcements and the program log keep it.
  for (const QString& warning : defaults.warnings) {
    setWindowTitle(warning);
    ReportProblem(QStringLiteral("Track definition"), warning);
  }
  // The map's definition keeps a default line the track lacks: another track may have it.
  if (!defaults.warnings.isEmpty()) frmCarTracker->SaveTrackDefinition();
  BuildSections(true);
}

void TfrmMain::FixMap(QObject*) {
  for (TfrmCarTracker* map : AllMaps()) {
    if (const QLabel* image = map->MapImage()) map->CreateSectionLabels(image->width(), image->height());
  }
}

void TfrmMain::est1Click(QObject*) {
  if (!tmrDisplay->isActive() || !frmCarTracker || frmCarTracker->MapImage() == frmCarTracker->imgWTrack)
    return;
  for (const QPointer<TfrmCustomWindow>& clock : CustomWindows)
    if (clock && clock->isVisible()) clock->MoveWithTrackMap();
}

void TfrmMain::mnuAddMapClick(QObject*) { AddMapWindow(this); }

void TfrmMain::InstallTrackMapHooks(InputDispatcherHooks& hooks) {
  hooks.SetTrackControlLines = [](const QString& controlLine, const QString& pitControlLine) {
    SetTrackControlLines(controlLine, pitControlLine);
  };
  hooks.MapChanged = [] {
    for (TfrmCarTracker* map : AllMaps()) map->Display.MapChanged = true;
  };
  // The replay's new-session question comes in front of the maps kept on top: they are minimised
  // while it is asked, and back once the new session is taken.
  const auto mapsOnTop = [this] {
    QList<TfrmCarTracker*> maps;
    for (TfrmCarTracker* map :
         {BestSplitsMap.data(), BestRollingLapMap.data(), BestLapMap.data(), frmCarTracker.data()}) {
      if (map && map->isVisible() && map->isWindow() && map->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        maps.append(map);
    }
    return maps;
  };
  hooks.RaiseForQuestion = [this, mapsOnTop] {
    for (TfrmCarTracker* map : mapsOnTop()) map->showMinimized();
    raise();
    activateWindow();
  };
  hooks.AfterQuestion = [mapsOnTop](bool taken) {
    if (!taken) return;
    for (TfrmCarTracker* map : mapsOnTop()) map->showNormal();
  };
}

void TfrmMain::RestoreMapWindows() {
  while (MapWindows.size() < std::clamp(Settings.Maps, 0, kMostMapWindows)) AddMapWindow(this);
}

}  // namespace tarvik
