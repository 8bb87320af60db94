#pragma once
// The track map window. The program holds several: the primary map (frmCarTracker), drawn inside the
// main window or floating in a window of its own, which alone reads map files into the shared
// outline; the extra maps of "Add Map" (MapWindows, "Map_" + index); and the three comparison maps
// named "BestLap", "BestSplits" and "BestRollingLap", which draw when their comparison changes. Every
// map has its own view, look and options; what it shows is worked out by its TMapDisplay, the window
// only shows the picture, its banners and labels, and hands its option items over.
#include <QAction>
#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>

#include "common/brelvin_timer.h"
#include "common/widgets/dockable_form.h"
#include "trackmap/map_display.h"

namespace tarvik {

// What the map windows ask of the main window; installed by it when it creates the primary map.
struct TMapWindowHooks {
  // The main window's map image (the primary map draws there while it is shown inside the main window).
  std::function<QLabel*()> MainMapImage = [] { return nullptr; };
  // Shows or hides the main window's map panel.
  std::function<void(bool)> ShowMainMapPanel = [](bool) {};
  // The text of the main window's announcements banner.
  std::function<QString()> AnnouncementText = [] { return QString(); };
  // Decodes a line as a feed message (the track definition a map may supply).
  std::function<void(const QByteArray&)> FeedLine = [](const QByteArray&) {};
  // The colour dialog: the chosen colour, or none when cancelled.
  std::function<std::optional<TColor>(TColor)> ChooseColor;
};
extern TMapWindowHooks MapWindowHooks;

class TfrmCarTracker : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmCarTracker(QWidget* owner = nullptr, const QString& name = "frmCarTracker");
  ~TfrmCarTracker() override;

  bool Follows(DataChange change) const override;
  void RefreshContents(DataChange change) override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;

  bool IsPrimary() const;
  // One of the three comparison maps, which draw as soon as their comparison changes.
  bool IsComparisonMap() const;

  // --- creation, showing, docking ---------------------------------------------------------------
  void FormCreate();
  void FormResize(QObject* sender);
  // "UnDock"/"Dock": the primary map between the main window and a window of its own; any other
  // map floats when docked.
  void DockMap(QObject* sender);
  // The image the map draws into: its own, or the main window's while the primary map is shown there.
  QLabel* MapImage() const { return map_image_; }
  void SetMapImage(QLabel* image);

  // --- map files ----------------------------------------------------------------------------------
  void LoadMapFile(const QString& fileName);
  void mnuLoadMapClick(QObject* sender);
  void setCircleTrack(QObject* sender);
  void toggleCounterClockwise(QObject* sender);
  void SaveTrackDefinition();
  void LoadTrackDefinition();
  void mnuValidateTrackmapClick(QObject* sender);

  // --- labels ---------------------------------------------------------------------------------------
  void CreateSectionLabels(int width, int height);
  void ClearCustomLabels(QObject* sender);

  // --- drawing ------------------------------------------------------------------------------------
  void DrawTrackMap();
  void DisplayTimerTimer(QObject* sender);
  void refreshmap();
  void UpdateTrackStatusFlag();
  void UpdateCarsInPit();
  // The check states of the option items, as the drawing reads them.
  TMapOptions CurrentOptions() const;

  // --- settings and option commands ----------------------------------------------------------------
  void mnuSaveSettingsClick(QObject* sender);
  void CopytoClipboard(QObject* sender);
  // A double click on the in-pit banner puts its text on the clipboard.
  void textToClipBoard(QObject* sender);
  void SetEdgeWidth(QObject* sender);
  void mnuPassAroundClick(QObject* sender);
  void setPostPitSize(QObject* sender);
  void mnuAlternateTireColorClick(QObject* sender);
  void mnuSetTop6ColorClick(QObject* sender);
  void mnusetOthersColorClick(QObject* sender);
  void mnusetBumpColorClick(QObject* sender);
  void setProjP1ColorClick(QObject* sender);
  void SetPPSColor(QObject* sender);
  void mnuSetCustomCarColorClick(QObject* sender);

  TMapDisplay Display;
  bool RefreshBusy = false;

  // Components.
  QLabel* imgWTrack = nullptr;
  QLabel* imgFlag = nullptr;
  QLabel* txtCarsInPit = nullptr;
  QLabel* txtAnnouncements = nullptr;
  QLabel* txtLappedCars = nullptr;
  QMenu* ppmMenu = nullptr;
  TBrelvinTimer* DisplayTimer = nullptr;
  QTimer* tmrUpdateCarsInPit = nullptr;
  QList<QLabel*> SectionLabelControls;

  // Option items (their check states are saved with the window's settings).
  QAction* mnuDisplayTypeDefault = nullptr;
  QAction* mnuDisplayTypeTelemetry = nullptr;
  QAction* mnuDisplayTypeSummary = nullptr;
  QAction* mnuDisplayTypeVsBestLap = nullptr;
  QAction* mnuDisplayTypeVsBestSplits = nullptr;
  QAction* mnuDisplayTypeVsBestRollingLap = nullptr;
  QAction* mnuCompare2Laps = nullptr;
  QAction* mnuTelemetryCarSpeed = nullptr;
  QAction* mnuTelemetryGear = nullptr;
  QAction* mnuTelemetryThrottle = nullptr;
  QAction* mnuTelemetryBrake = nullptr;
  QAction* mnuStandardSections = nullptr;
  QAction* mnuIntermediateSections = nullptr;
  QAction* mnuCustomSections = nullptr;
  QAction* mnuHideSpeedTraps = nullptr;
  QAction* mnuSectionLabels = nullptr;
  QAction* mnuTimeLineLabels = nullptr;
  QAction* mnuFlipTimelineLabels = nullptr;
  QAction* mnuTrackTemperatures = nullptr;
  QAction* mnuShowCustomLabels = nullptr;
  QAction* mnuTrapSpeeds = nullptr;
  QAction* mnuShowSpeed = nullptr;
  QAction* mnuHidePercent = nullptr;
  QAction* mnuTrackFlag = nullptr;
  QAction* mnuCircleTrack = nullptr;
  QAction* mnuCounterClockwise = nullptr;
  QAction* mnuAutoresize = nullptr;
  QAction* mnuTrackDataPoints = nullptr;
  QAction* mnuHideAllCars = nullptr;
  QAction* mnuHidePitCars = nullptr;
  QAction* mnuPitEntryOrder = nullptr;
  QAction* mnuSpacing = nullptr;
  QAction* mnuFreeFlow = nullptr;
  QAction* mnuSideBySide = nullptr;
  QAction* mnuDisplayWhenTrackCOLD = nullptr;
  QAction* mnuHideInactive = nullptr;
  QAction* mnuHighlightTeamCar = nullptr;
  QAction* mnuHighlightTeamCars = nullptr;
  QAction* mnuFlashTeamCar = nullptr;
  QAction* mnuUseCustomColors = nullptr;
  QAction* mnuHighlightYellowPitStop = nullptr;
  QAction* mnuShowOverTake = nullptr;
  QAction* mnuTireType = nullptr;
  QAction* mnuFast6Colors = nullptr;
  QAction* mnuHighlightSlowCarsinSection = nullptr;
  QAction* mnuHighlightSlowCars = nullptr;
  QAction* mnuLeaderOnTrack = nullptr;
  QAction* mnuFlashLeaderUnderCaution = nullptr;
  QAction* mnuHighlightLeaders = nullptr;
  QAction* mnuHighlightLeaderinPQ = nullptr;
  QAction* mnuPassAround = nullptr;
  QAction* mnuDisplayPostPitCar = nullptr;
  QAction* mnuEnableTrackStatusFlag = nullptr;
  QAction* mnuCenterTrackStatusFlag = nullptr;
  // Commands.
  QAction* mnuDockMap = nullptr;
  QAction* mnuLoadMap = nullptr;
  QAction* mnuSetSF = nullptr;
  QAction* mnuValidateTrackmap = nullptr;
  QAction* mnuClearCustomLabels = nullptr;
  QAction* mnuSaveSettings = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  void BuildBanners();
  void ShowPicture();
  void PlaceSectionLabelControls();
  // Asks for a colour with the current one preset; false when cancelled.
  bool ChooseColour(TColor& colour);
  // Hands the option items to the display and its view.
  void ApplyOptions();

  QPointer<QLabel> map_image_;
  bool settings_read_ = false;
};

// The primary track map (none until the main window creates it) and the extra map windows.
extern QPointer<TfrmCarTracker> frmCarTracker;
extern QList<QPointer<TfrmCarTracker>> MapWindows;

// "Add Map": reuses the first extra map that is gone or hidden, else adds one; shows it with the
// settings of its section "Map_" + index.
TfrmCarTracker* AddMapWindow(QWidget* owner);

}  // namespace tarvik
