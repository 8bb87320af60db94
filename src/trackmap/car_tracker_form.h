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
#include "trackmap/track_definition_file.h"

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
  // "vs P1" of a map: the main window's best splits compare with P1's optimal lap (true) or the
  // session's, and its grids are aligned again.
  std::function<void(bool)> BestSplitsVsP1 = [](bool) {};
  // The main window's "Hide Inactive" item follows the program's option.
  std::function<void(bool)> MainHideInactive = [](bool) {};
  // Brings the clock windows to the front (a stay-on-top map must not cover them).
  std::function<void()> BringCustomWindowsToFront = [] {};
  // The post-pit car settings window, when the program has one.
  std::function<QWidget*()> PostPitSettingsWindow = [] { return nullptr; };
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
  // The primary map kept in the main window's map panel ("pnlTrackMap") is drawn there and takes no
  // tab of its own.
  bool DockAtSite(const QString& dockSite, int width) override;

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
  // Loads a map into the outline (primary map) and fits the window to it; false when the map could
  // not be read.
  bool LoadMapFile(const QString& fileName);
  // "Load Map": a map file, or the map inside an archive, chosen in the open dialog.
  void LoadMap(QObject* sender);
  void setCircleTrack(QObject* sender);
  void toggleCounterClockwise(QObject* sender);
  void SaveTrackDefinition();
  void LoadTrackDefinition();
  // A map other than the primary one reads its own custom labels from the current map's definition.
  void ReadOwnCustomLabels();
  // Where the definition keeps this window's custom labels.
  TLabelOwner LabelOwner() const;
  void mnuValidateTrackmapClick(QObject* sender);
  void mnuLoadSettingsClick(QObject* sender);
  void mnuSaveBitmapClick(QObject* sender);

  // --- labels ---------------------------------------------------------------------------------------
  void CreateSectionLabels(int width, int height);
  void ClearCustomLabels(QObject* sender);
  void SetIndividualCustomFont(QObject* sender);
  void addCustomLabel(QObject* sender);
  void EditCustomLabel(QObject* sender);
  void DeleteCustomLabel(QObject* sender);
  void mnuGPSLocationClick(QObject* sender);
  void LoadLabelsClick(QObject* sender);
  // Dragging a section or custom label control: pointer positions inside the label.
  void SelectLabel(QLabel* label, Qt::KeyboardModifiers modifiers, QPoint at);
  void MoveLabel(QLabel* label, QPoint at);
  void ReleaseLabel(QLabel* label);

  // --- editing the view with the mouse and keys -------------------------------------------------------
  void imgTrackMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint at);
  void MouseMove(Qt::KeyboardModifiers modifiers, QPoint at);
  void MouseUp(Qt::KeyboardModifiers modifiers, QPoint at);
  void imgTrackDblClick();
  void imgWTrackKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void imgWTrackResize();
  void SetSF(QObject* sender);
  // Asks for the display timer's interval when chosen from the menu; applies it in every case.
  void mnuRefreshIntervalClick(QObject* sender);
  // The flag picture moves with a drag on it (or on the empty area at the image's top left).
  void imgFlagMouseDown(QPoint globalAt);
  void imgFlagMouseMove(QPoint globalAt);
  void imgFlagMouseUp();

  // --- drawing ------------------------------------------------------------------------------------
  void DrawTrackMap();
  void DisplayTimerTimer(QObject* sender);
  void refreshmap();
  void UpdateTrackStatusFlag();
  void UpdateCarsInPit();
  // The check states of the option items, as the drawing reads them.
  TMapOptions CurrentOptions() const;
  // Applies the option items marked to do so when chosen; the settings load and the main window call
  // it after they changed check states.
  void UpdateMenuItems(QObject* sender);

  // --- printing -----------------------------------------------------------------------------------
  // "Print": the map as a page of its own (the print dialog only when the menu item is the sender).
  void PrintMapPage(QObject* sender);
  // The map block (map, comparison title and session line) in a rectangle of an open print job, in
  // the printer's pixels; 0 takes the margin and the rest of the page. Returns where the next block
  // may start (the session line's y plus the block's height).
  int PrintMap(QPainter& canvas, int x, int y, int pageWidth, int pageHeight);

  // --- settings and option commands ----------------------------------------------------------------
  void mnuSaveSettingsClick(QObject* sender);
  void CopytoClipboard(QObject* sender);
  // A double click on the in-pit banner puts its text on the clipboard.
  void textToClipBoard(QObject* sender);
  void SetEdgeWidth(QObject* sender);
  void mnuPassAroundClick(QObject* sender);
  void setPostPitSize(QObject* sender);
  void OpenPostPitSettings(QObject* sender);
  void mnuAlternateTireColorClick(QObject* sender);
  void mnuSetTop6ColorClick(QObject* sender);
  void mnusetOthersColorClick(QObject* sender);
  void mnusetBumpColorClick(QObject* sender);
  void setProjP1ColorClick(QObject* sender);
  void SetPPSColor(QObject* sender);
  void mnuSetCustomCarColorClick(QObject* sender);
  void ShowLegend(QObject* sender);
  void toggleBorders(QObject* sender);
  void mnuTransparencyClick(QObject* sender);
  void setFlagTransparency(QObject* sender);
  void mnuCompare2CarsClick(QObject* sender);
  void Compare2Laps(QObject* sender);
  void UnstickCars(QObject* sender);
  void HideCar(QObject* sender);
  void setTeamCar(QObject* sender);
  void mnuBlueFlagEligibleClick(QObject* sender);
  void mnuCautionSpeedClick(QObject* sender);
  void mnuMinSpacingClick(QObject* sender);
  void mnuTrackWidthClick(QObject* sender);
  void mnuSmoothingClick(QObject* sender);
  void mnuGPSCarSizeClick(QObject* sender);
  void mnuGPSSpeedThresholdClick(QObject* sender);
  void mnuCarTransparencyClick(QObject* sender);
  void SetBackgroundColor(QObject* sender);
  void SetTrackColor(QObject* sender);
  void SetPitColor(QObject* sender);
  void SetCautionColor(QObject* sender);
  void SetLabelColor(QObject* sender);
  void SetLeaderColor(QObject* sender);
  void SetSlowColor(QObject* sender);
  void SetTeamColor(QObject* sender);
  void SetDefaultColor(QObject* sender);
  void ResetCarColors(QObject* sender);
  void SetDeltaColor(QObject* sender);
  void SetAllDeltaColors(QObject* sender);
  void SetCarFont(QObject* sender);
  void SetMapFont(QObject* sender);
  void SetCustomFont(QObject* sender);
  void setTrackTemperatureFont(QObject* sender);
  void SetBackgroundImage(QObject* sender);
  void ClearBackgroundImage(QObject* sender);

  TMapDisplay Display;
  bool RefreshBusy = false;

  // Editing state: the pointer at the last press or move on the map (-1, -1 outside a drag), the
  // timing line picked by a left press (empty name: none), the label being dragged and where it was
  // grabbed, the custom label last pressed, and the pointer at a press on the flag picture.
  int DragX = -1;
  int DragY = -1;
  TTimeLine PickedTimeLine;
  QPointer<QLabel> SelectedLabel;
  int SelectedLabelIndex = -1;
  int LabelGrabX = 0;
  int LabelGrabY = 0;
  int FlagDragX = -1;
  int FlagDragY = -1;

  // Components.
  QLabel* imgWTrack = nullptr;
  QLabel* imgFlag = nullptr;
  QLabel* imgFlag2 = nullptr;
  QLabel* txtCarsInPit = nullptr;
  QLabel* txtAnnouncements = nullptr;
  QLabel* txtLappedCars = nullptr;
  QMenu* ppmMenu = nullptr;
  QMenu* mnuCustomLabel = nullptr;
  TBrelvinTimer* DisplayTimer = nullptr;
  QTimer* tmrUpdateCarsInPit = nullptr;
  QList<QLabel*> SectionLabelControls;
  // One control per custom label (primary map), lying where the label is painted, to drag it.
  QList<QLabel*> CustomLabelControls;

  // Option items (their check states are saved with the window's settings).
  QAction* mnuStayOnTop = nullptr;
  QAction* mnuCircleTrack = nullptr;
  QAction* mnuCounterClockwise = nullptr;
  QAction* mnuDisplayTypeDefault = nullptr;
  QAction* mnuDisplayTypeVsBestLap = nullptr;
  QAction* mnuDisplayTypeVsBestSplits = nullptr;
  QAction* mnuDisplayTypeVsBestRollingLap = nullptr;
  QAction* mnuCompare2Laps = nullptr;
  QAction* mnuDisplayTypeTelemetry = nullptr;
  QAction* mnuUseCustomColors = nullptr;
  QAction* mnuFlashTeamCar = nullptr;
  QAction* mnuHighlightTeamCar = nullptr;
  QAction* mnuHighlightTeamCars = nullptr;
  QAction* mnuHighlightLeaders = nullptr;
  QAction* mnuFlashLeaderUnderCaution = nullptr;
  QAction* mnuLeaderOnTrack = nullptr;
  QAction* mnuHighlightLeaderinPQ = nullptr;
  QAction* mnuUseClassColor = nullptr;
  QAction* mnuSideBySide = nullptr;
  QAction* mnuFreeFlow = nullptr;
  QAction* mnuSpacing = nullptr;
  QAction* mnuDisplayPostPitCar = nullptr;
  QAction* mnuShowPaceCars = nullptr;
  QAction* mnuHighlightSlowCars = nullptr;
  QAction* mnuIgnoreClass = nullptr;
  QAction* mnuBlueFlagEligible = nullptr;
  QAction* mnuPassAround = nullptr;
  QAction* mnuHighlightYellowPitStop = nullptr;
  QAction* mnuTelemetryLapDistance = nullptr;
  QAction* mnuTelemetryCarSpeed = nullptr;
  QAction* mnuHighlightSlowCarsinSection = nullptr;
  QAction* mnuTireType = nullptr;
  QAction* mnuPitEntryOrder = nullptr;
  QAction* mnuFast6Colors = nullptr;
  QAction* mnuEnableStintShapes = nullptr;
  QAction* mnuTelemetryCar = nullptr;
  QAction* mnuTelemetrySpeed = nullptr;
  QAction* mnuTelemetryGear = nullptr;
  QAction* mnuTelemetryThrottle = nullptr;
  QAction* mnuTelemetryBrake = nullptr;
  QAction* mnuGPSAllCars = nullptr;
  QAction* mnuGPSInPit = nullptr;
  QAction* mnuAutoresize = nullptr;
  QAction* mnuSectionLabels = nullptr;
  QAction* mnuTimeLineLabels = nullptr;
  QAction* mnuTrackTemperatures = nullptr;
  QAction* mnuTrapSpeeds = nullptr;
  QAction* mnuShowCustomLabels = nullptr;
  QAction* mnuFlipTimelineLabels = nullptr;
  QAction* mnuTrackFlag = nullptr;
  QAction* mnuTrackDataPoints = nullptr;
  QAction* mnuEnableTrackStatusFlag = nullptr;
  QAction* mnuCenterTrackStatusFlag = nullptr;
  QAction* mnuHideInactive = nullptr;
  QAction* mnuHideSpeedTraps = nullptr;
  QAction* mnuHidePitCars = nullptr;
  QAction* mnuHideAllCars = nullptr;
  QAction* mnuHidePercent = nullptr;
  QAction* mnuCompare2Cars = nullptr;
  QAction* mnuVsP1 = nullptr;
  QAction* mnuShowSpeed = nullptr;
  QAction* mnuHideBorders = nullptr;
  QAction* mnuDisplayTypeSummary = nullptr;
  QAction* mnuStandardSections = nullptr;
  QAction* mnuIntermediateSections = nullptr;
  QAction* mnuCustomSections = nullptr;
  QAction* mnuShowOverTake = nullptr;
  QAction* mnuDisplayWhenTrackCOLD = nullptr;
  QAction* mnuGPS = nullptr;
  // Commands.
  QAction* mnuDockMap = nullptr;
  QAction* mnuLoadMap = nullptr;
  QAction* mnuShowLegend = nullptr;
  QAction* mnuSaveBitmap = nullptr;
  QAction* mnuSaveSettings = nullptr;
  QAction* mnuLoadLabels = nullptr;
  QAction* mnuLoadSettings = nullptr;
  QAction* mnuPrint = nullptr;
  QAction* mnuCopytoClipboard = nullptr;
  QAction* mnuTelemetryDivider = nullptr;
  QAction* mnuGPSCarSize = nullptr;
  QAction* mnuGPSSpeedThreshold = nullptr;
  QAction* mnuSetSF = nullptr;
  QAction* mnuAddCustom = nullptr;
  QAction* mnuClearCustomLabels = nullptr;
  QAction* mnuRefreshInterval = nullptr;
  QAction* mnuHideCar = nullptr;
  QAction* mnuUnstickCars = nullptr;
  QAction* mnuValidateTrackmap = nullptr;
  QAction* mnuQualifyingColors = nullptr;
  QAction* mnuStintShapes = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // How a menu item behaves: a check item (with its first state), whether choosing it runs
  // UpdateMenuItems, and whether its shortcut only labels it (the map image's key handler owns it).
  enum MenuTrait : unsigned { kCheck = 1, kOn = 2, kUpdates = 4, kKeyShown = 8 };
  using MenuHandler = void (TfrmCarTracker::*)(QObject*);
  QAction* MenuItem(QMenu& menu, const char* name, const QString& caption, unsigned traits,
                    const char* shortcut = "");
  QAction* MenuCommand(QMenu& menu, const char* name, const QString& caption, MenuHandler handler,
                       const char* shortcut = "", unsigned traits = 0);
  QMenu& SubMenu(QMenu& parent, const char* name, const QString& caption);
  void BuildMenu();
  void BuildCarsMenu(QMenu& menu);
  void BuildTrackMenu(QMenu& menu);
  void BuildCustomLabelMenu();
  void BuildBanners();
  void ShowPicture();
  void PlaceSectionLabelControls();
  void PlaceCustomLabelControls();
  // The label control's mouse events (drag) and, on a custom label, its popup menu.
  bool LabelEvent(QLabel* label, QEvent* event);
  bool MapImageMouseEvent(QEvent* event);
  bool FlagMouseEvent(QEvent* event);
  // Asks for a colour with the current one preset; false when cancelled.
  bool ChooseColour(TColor& colour);
  // A colour command that changes the static layer: the dialog, then a new drawing when confirmed.
  void ChooseMapColour(TColor& colour);
  // Asks for a font with the current one preset; false when cancelled.
  bool ChooseMapFont(TMapFont& font);
  // Hands the option items to the display and its view.
  void ApplyOptions();
  // Shows what the last drawing left to say (invalid cars), after the drawing is over.
  void AfterDrawing();
  // The view fitted to the image again (after a rotation or zoom).
  void RefitView();
  // The custom label last pressed, when it still is one.
  TLabelLocations* PressedCustomLabel();

  QPointer<QLabel> map_image_;
  bool settings_read_ = false;
};

// The primary track map (none until the main window creates it) and the extra map windows.
extern QPointer<TfrmCarTracker> frmCarTracker;
extern QList<QPointer<TfrmCarTracker>> MapWindows;

// "Add Map": reuses the first extra map that is gone or hidden, else adds one; shows it with the
// settings of its section "Map_" + index.
TfrmCarTracker* AddMapWindow(QWidget* owner);
// Before the extra maps are saved: the open ones first, numbered from 0 in their order, then the hidden
// ones (whatever gaps closing left), each named and captioned after its new number, so that the saved
// count brings back exactly the open maps with their own settings. Returns the number of open maps.
int32_t RenumberMapWindows();

}  // namespace tarvik
