// The main window's track maps: the primary map drawn in the main window's map panel (or floating),
// the map files it loads, the extra maps of "Add Map" and their number in the window settings, and the
// input dispatcher's map reactions (a new control line re-bases the outline; weather and track
// definitions redraw the maps).
#include <QFileInfo>

#include "feed/kastrow.h"
#include "model/model_globals.h"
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

void TfrmMain::mnuAddMapClick(QObject*) { AddMapWindow(this); }

void TfrmMain::InstallTrackMapHooks(InputDispatcherHooks& hooks) {
  hooks.SetTrackControlLines = [](const QString& controlLine, const QString& pitControlLine) {
    SetTrackControlLines(controlLine, pitControlLine);
  };
  hooks.MapChanged = [] {
    for (TfrmCarTracker* map : AllMaps()) map->Display.MapChanged = true;
  };
}

void TfrmMain::RestoreMapWindows() {
  while (MapWindows.size() < std::clamp(Settings.Maps, 0, kMostMapWindows)) AddMapWindow(this);
}

}  // namespace tarvik
