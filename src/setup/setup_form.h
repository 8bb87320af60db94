#pragma once
// The settings dialog: one non-modal, stay-on-top window whose pages show the settings of the other
// windows (globals, the main window's option items, the session and track model) and write every
// change straight back. It keeps no settings of its own beyond a few side files: the feed server list,
// the fuel economy per car and the track's sections. The logic behind the pages lives in this folder's
// window-free files (server_list, fuel_economy, pit_window_calculator, track_editor, database_tools);
// the page code lives in setup_form_<page>.cpp.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>

#include "setup/fuel_economy.h"
#include "setup/results_field_list.h"
#include "setup/setup_report_page.h"
#include "setup/track_editor.h"

class QAction;
class QBoxLayout;
class QButtonGroup;
class QGridLayout;
class QListWidget;

namespace tarvik {

class TfrmMain;
class TfrmCarTracker;
class TfrmPitWindows;

class TfrmSetup : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmSetup(QWidget* parent = nullptr);
  ~TfrmSetup() override;

  // The main window whose option items, commands and feed the pages edit; set by the main window.
  void SetMainWindow(TfrmMain* main) { main_ = main; }

  // Frame (setup_form.cpp).
  void FormCreate(QObject* sender);
  // Copies every value the pages show into their controls. Boxes that mirror an item take its state
  // without running their click handlers (they answer the user's clicks only).
  void RefreshSettings();
  // Writes the one edit `sender` back to its setting (leaving it or Enter).
  void FieldChanged(QLineEdit* sender);
  void pgMainChange(int index);
  // Esc and "Cancel": closes the dialog; the value being typed is dropped, not stored.
  void CloseWithoutStoring();
  // The message counter of the General page, after each drain while the dialog shows.
  void ShowMessageCount(int32_t count);
  // The first status panel: characters waiting in the input buffer.
  void ShowInputWaiting(qsizetype characters);

  // General page (setup_form_general.cpp).
  void UpdateConnectionSettings(QObject* sender);
  void ApplySettings(QObject* sender);
  void btnResetInputClick(QObject* sender);
  void btnLogPathClick(QObject* sender);
  void btnDatabasePathClick(QObject* sender);
  void DeleteLogfiles(QObject* sender);
  void btnDeleteSessionFilesClick(QObject* sender);
  void UpdateRowsToShade(const QString& text);
  void rdoTimeDistanceClick(int item);
  void edtAddressKeyDown(QKeyEvent* event);

  // Session Results page (setup_form_results.cpp).
  void addField(QObject* sender);
  void removeField(QObject* sender);
  void btnUPClick(QObject* sender);
  void btnDownClick(QObject* sender);
  void addTopAverageLaptimes(QObject* sender);
  void AddCustomField(QObject* sender);
  void UpdateSectionsList(QObject* sender);
  void UpdateHint(QListWidget* list);
  void SetResultsFont(QObject* sender);

  // Live Sections page (setup_form_live_sections.cpp).
  void setDeltaCalculation(int item);
  void setFastestSplits(int item);
  void SetLiveSectionsFont(QObject* sender);

  // Reports page (setup_form_reports.cpp, setup_form_other_reports.cpp): each page mirrors its
  // window's items when shown and when the window changed an option.
  void tabF1Show(QObject* sender);
  void tabF2Show(QObject* sender);
  void tabF3Show(QObject* sender);
  void tabF4Show(QObject* sender);
  void tabF6Show(QObject* sender);
  void tabF9Show(QObject* sender);
  void tabSF2Show(QObject* sender);
  void lstF3SectionsClick(QObject* sender);
  void F3LapsToAverageChanged();
  void btnF6ApplyToAllTimeCardsClick(QObject* sender);

  // Graphing page (setup_form_graphing.cpp).
  void tabGraphingShow(QObject* sender);
  void selectSection(QObject* sender);

  // Track map and GPS Map pages (setup_form_track_map.cpp).
  void ApplyMapOptions(QCheckBox* sender);
  void LoadTrackMap(QObject* sender);
  void tabGPSMapShow(QObject* sender);
  void UpdateGPSSettings(QObject* sender);
  void AdjustGPSSettings(QLineEdit* edit, QKeyEvent* event);

  // Pit Stops page (setup_form_pit_stops.cpp).
  void tabPitStopsShow(QObject* sender);
  void validateField(QLineEdit* sender);
  void validateAllFields();
  void SaveFuelEconomy(QObject* sender);
  void ResetFuelEconomy(QObject* sender);
  void calculatePitWindows(QObject* sender);
  void SetPitTime(QObject* sender);
  void setMinimumPitStopTime(QObject* sender);
  void ImportFuelEconomy(QObject* sender);
  void ExportFuelEconomy(QObject* sender);
  // The team car's override of its average lap time (the box, the edit left) and its own average shown.
  void OverrideLapTime(QObject* sender);
  void edtAverageLapTimeDblClick(QObject* sender);
  // A double click on a car cell of the fuel economy grid sets the car's colours.
  void setCarColor(int row, int col);
  // The Pit Windows view's drawing boxes and font (the view is opened when it is not yet).
  void UpdatePitStopSettings(QObject* sender);
  void setPitStopFont(QObject* sender);

  // Track Editor page (setup_form_track_editor.cpp). With no sender only the sections table.
  void tabTrackEditorShow(QObject* sender);
  void SaveTrackConfiguration(QObject* sender);
  void AddSection(QObject* sender);
  void deleteSection(QObject* sender);
  void DisableSectionClick(QObject* sender);
  void ApplyTimelinetoSections(QObject* sender);
  void RegenerateSectionTImes(QObject* sender);
  void setMaxTrackTime(QObject* sender);
  void ShowMaxTrackTime();
  void addTimeLine(QObject* sender);
  void setCustomT(QObject* sender);
  void mnuResetTrackClick(QObject* sender);

  // Database page (setup_form_database.cpp).
  void tabDatabaseShow(QObject* sender);
  void cbxTablesChange(const QString& table);
  void UpdateCustomQuery(QObject* sender);
  // A cell typed into the Tables grid, stored in the session database (the grid shows the table again
  // when it cannot be).
  void StoreTableCell(QTableWidgetItem* cell);
  void mnuResizeGridClick(QObject* sender);
  // The Tables page's navigator (setup_form_table_navigator.cpp): a new row, the current row deleted
  // once confirmed, the cell being typed posted or cancelled.
  void InsertTableRecord();
  void DeleteTableRecord();
  void CloseTableCellEditor(bool post);
  void MergeSessions(QObject* sender);
  void SelectSession(QObject* sender);
  // "Restore Session": the session of a chosen file into the live model, read on a read-only connection
  // of its own (the session database stays open and unchanged); "Abort Restore." while one runs.
  void btnSelectDatabaseClick(QObject* sender);

  // Pages.
  QTabWidget* pgMain = nullptr;
  QWidget* tabGeneral = nullptr;
  QWidget* tabResults = nullptr;
  QWidget* tabLiveSections = nullptr;
  QWidget* tabGraphing = nullptr;
  QWidget* tabTrackmap = nullptr;
  QWidget* tabReports = nullptr;
  QWidget* tabGPSMap = nullptr;
  QWidget* tabPitStops = nullptr;
  QWidget* tabTrackEditor = nullptr;
  QWidget* tabDatabase = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;
  QPushButton* btnCancel = nullptr;

  // General.
  QComboBox* edtAddress = nullptr;
  QLineEdit* edtPort = nullptr;
  QPushButton* btnApply = nullptr;
  QPushButton* btnResetInput = nullptr;
  QLabel* labInCount = nullptr;
  QLineEdit* edtLogPath = nullptr;
  QLineEdit* edtDatabasePath = nullptr;
  QPushButton* btnLogPath = nullptr;
  QPushButton* btnDatabasePath = nullptr;
  QPushButton* btnDeleteLogfiles = nullptr;
  QPushButton* btnDeleteSessionFiles = nullptr;
  QLineEdit* edtLapsToAverage = nullptr;
  QLineEdit* edtMaxLapTime = nullptr;
  QLineEdit* edtTowThreshold = nullptr;
  QLineEdit* edtReportDigits = nullptr;
  QLineEdit* edtResultsDigits = nullptr;
  QLineEdit* edtRowsToShade = nullptr;
  QGroupBox* rdoTimeDistance = nullptr;
  QButtonGroup* rdoTimeDistanceItems = nullptr;
  QCheckBox* ckMetric = nullptr;
  QCheckBox* ckGridBorders = nullptr;
  QCheckBox* ckShowMinutes = nullptr;
  QCheckBox* ckExcludeOtherClasses = nullptr;
  QCheckBox* ckShadeRows = nullptr;
  QCheckBox* ckUseAlias = nullptr;
  QCheckBox* ckSectionRankByPercent = nullptr;
  QCheckBox* ckDeltaPercentage = nullptr;
  QCheckBox* ckLockDocking = nullptr;
  QLineEdit* edtHighlightCar = nullptr;
  QLineEdit* edtSessionFilter = nullptr;
  QComboBox* cbxLocalAddr = nullptr;
  QCheckBox* ck01ms = nullptr;

  // Session Results.
  QListWidget* lbxFields = nullptr;
  QListWidget* lbxSelected = nullptr;
  QPushButton *btnRight = nullptr, *btnLeft = nullptr, *btnUP = nullptr, *btnDown = nullptr;
  QLineEdit* edtTopLaps = nullptr;
  QPushButton* btnAddTopLaps = nullptr;
  QComboBox* cbxFieldType = nullptr;
  QComboBox* cbxFieldSection = nullptr;
  QPushButton* btnAddCustomField = nullptr;
  QCheckBox *ckFullName = nullptr, *ckSortByQRank = nullptr, *ckCarColorRows = nullptr,
            *ckIncludeTowCar = nullptr, *ckResultsShowAsSpeed = nullptr;
  QLineEdit* edtHoldTime = nullptr;
  QLabel* labResultsFont = nullptr;

  // Live Sections.
  QCheckBox *ckTrackSections = nullptr, *ckIntermediateSections = nullptr, *ckLogicalSections = nullptr,
            *ckPitSections = nullptr, *ckSpeedSections = nullptr, *ckCustomSections = nullptr,
            *ckTelemetryFields = nullptr;
  QCheckBox *ckResetOnNewSession = nullptr, *ckBasicFieldsOnly = nullptr, *ckByTrackPosition = nullptr,
            *ckClearSectionsOnNewLap = nullptr, *ckLiveSectionShowAllCars = nullptr,
            *ckLiveSectionShowAsSpeed = nullptr, *ckHideDeltas = nullptr, *ckOnlyDeltas = nullptr,
            *ckUseProjForP1 = nullptr;
  QGroupBox* rdoDeltaCalculation = nullptr;
  QButtonGroup* rdoDeltaCalculationItems = nullptr;
  QCheckBox *ckShowFastestSplits = nullptr, *ckShowTeamCar = nullptr, *ckShowDeltaRank = nullptr,
            *ckShowTeamCurrentLap = nullptr;
  QGroupBox* rdoFastestSplits = nullptr;
  QButtonGroup* rdoFastestSplitsItems = nullptr;
  QLineEdit* edtLiveSectionDigits = nullptr;
  QLabel* labLiveSectionsFont = nullptr;
  QLabel* labLiveSectionsDeltaColors = nullptr;

  // Reports.
  QTabWidget* pgReports = nullptr;
  QWidget *tabF1 = nullptr, *tabF2 = nullptr, *tabF3 = nullptr, *tabF4 = nullptr, *tabF6 = nullptr,
          *tabF8 = nullptr, *tabF9 = nullptr, *tabSF2 = nullptr;
  QCheckBox* ckF3SectionAnalysis = nullptr;
  QListWidget* lstF3Sections = nullptr;
  QLineEdit* edtF3LapsToAverage = nullptr;
  QCheckBox* ckF4TowFilter = nullptr;

  // Graphing.
  QGroupBox *rdoGraphType = nullptr, *rdoBaseLap = nullptr, *rdoCompareLap = nullptr,
            *rdoGapAnalysisBaseLap = nullptr;
  QPushButton *btnShowGraph = nullptr, *btnClearAllCars = nullptr, *btnSelectAllCars = nullptr,
              *btnSelectMyClass = nullptr, *btnAddVirtualCar = nullptr, *btnSetMinMax = nullptr,
              *btnAdvancedOptions = nullptr, *btnPrint = nullptr, *btnSaveGraphSettings = nullptr,
              *btnLoadGraphSettings = nullptr;
  QLineEdit *edtLineWidth = nullptr, *edtPointSize = nullptr, *edtMaxLaps = nullptr;
  QListWidget* SectionList = nullptr;

  // Track map.
  QLineEdit* edtTrackMap = nullptr;
  QCheckBox *ckFlashTeamCar = nullptr, *ckHidePitCars = nullptr, *ckHideInactive = nullptr,
            *ckHideSpeedTraps = nullptr, *ckShowOverTake = nullptr, *ckSideBySide = nullptr,
            *ckFreeFlow = nullptr, *ckSpacing = nullptr, *ckPostPitCar = nullptr, *ckPaceCars = nullptr,
            *ckTrackFlag = nullptr, *ckTrackData = nullptr, *ckFlashLeader = nullptr,
            *ckSectionLabels = nullptr, *ckTimelineLabels = nullptr, *ckTrackTemperatures = nullptr,
            *ckHighlightSlowCars = nullptr, *ckHighlightSlowCarsInSection = nullptr,
            *ckHighlightYellowPitStops = nullptr, *ckTelemetryLapDistance = nullptr,
            *ckTelemetrySpeed = nullptr, *ckLeaderOnTrack = nullptr;
  QLineEdit *edtTrackWidth = nullptr, *edtCautionSpeed = nullptr, *edtMapTransparency = nullptr,
            *edtCarTransparency = nullptr, *edtMinimumSpacing = nullptr, *edtMapRefreshInterval = nullptr,
            *edtSlowThreshold = nullptr, *edtPitStopTime = nullptr;
  // GPS Map.
  QLineEdit *edtSFLongitude = nullptr, *edtSFLatitude = nullptr, *edtLongitudeScale = nullptr,
            *edtLatitudeScale = nullptr, *edtGPSRotationAdjustment = nullptr, *edtMapRotation = nullptr;

  // Pit Stops.
  QLineEdit* edtFuelEconomy_G = nullptr;
  QLineEdit* edtFuelEconomy_Y = nullptr;
  QLineEdit* edtPerLap_G = nullptr;
  QLineEdit* edtPerLap_Y = nullptr;
  QLabel* txtGallonsPerLap_G = nullptr;  // the per-lap edits' unit captions
  QLabel* txtGallonsPerLap_Y = nullptr;
  QLineEdit* edtPerTank_G = nullptr;
  QLineEdit* edtPerTank_Y = nullptr;
  QLabel* labGreenUnits = nullptr;
  QLabel* labYellowUnits = nullptr;
  QLineEdit* edtFuelEconomyTrackLength = nullptr;
  QLineEdit* edtTotalLaps = nullptr;
  QLabel* txtStopsRequired = nullptr;
  QLineEdit* edtPaceLaps = nullptr;
  QLineEdit* edtCapacity = nullptr;
  QLabel* labDistanceUnits = nullptr;
  QLabel* labCapacityUnits = nullptr;
  QLineEdit* edtRaceDuration = nullptr;
  QLineEdit* edtGreenLapTime = nullptr;
  QLineEdit* edtYellowLapTime = nullptr;
  QLineEdit* edtYellowLaps = nullptr;
  QPushButton* btnCalc = nullptr;
  QLabel* labETAGreen = nullptr;
  QLabel* labETAYellow = nullptr;
  QLabel* labTotalLapswYellow = nullptr;
  QLineEdit* edtPitTime = nullptr;
  QLineEdit* edtFuelFlowRate = nullptr;
  QLabel* labFuelFlowRateUnits = nullptr;
  QLineEdit* edtPitStopRange = nullptr;
  QLineEdit* edtMinimumPitStopTime = nullptr;
  QLineEdit* edtPitStopDigits = nullptr;
  QLineEdit* edtWarnThreshold = nullptr;
  QLineEdit* edtAlertThreshold = nullptr;
  QLabel* labWarnThreshold = nullptr;
  QLabel* labAlertThreshold = nullptr;
  QCheckBox* ckOverrideLapTime = nullptr;
  QLineEdit* edtAverageLapTime = nullptr;
  QCheckBox *ckDrawAllPitStops = nullptr, *ckDrawTireType = nullptr, *ckDrawPitLap = nullptr,
            *ckShowAllCarsPitWindows = nullptr, *ckZoomInPitWindows = nullptr;
  QLabel* labPitStopFont = nullptr;
  QCheckBox* ckUseIndividualMaxLaps = nullptr;
  QTableWidget* sgdFuelEconomy = nullptr;
  QPushButton* btnReset = nullptr;
  QPushButton* btnSave = nullptr;
  QMenu* ppmPitStops = nullptr;

  // Track Editor.
  QTableWidget* sgdTimeLines = nullptr;
  QTableWidget* sgdSections = nullptr;
  QGroupBox* rdoUnits = nullptr;
  QButtonGroup* rdoUnitsItems = nullptr;
  QLineEdit* edtTrackName = nullptr;
  QLineEdit* edtTrackVenue = nullptr;
  QLineEdit* edtTrackLength = nullptr;
  QLabel* labTrackLength = nullptr;
  QLineEdit* edtControlLine = nullptr;
  QLineEdit* edtPitControlLine = nullptr;
  QLineEdit* edtStartLine = nullptr;
  QLineEdit* edtBlendLine = nullptr;
  QLineEdit* edtBlendTrack = nullptr;
  QLineEdit* edtStintStart = nullptr;
  QLineEdit* edtStintEnd = nullptr;
  QLineEdit* edtPitInCommit = nullptr;
  QLineEdit* edtPitLane = nullptr;
  QLineEdit* edtInLap = nullptr;
  QLineEdit* edtOutLap = nullptr;
  QLineEdit* edtTowTimeLines = nullptr;
  QLineEdit* edtMaxTrackTime = nullptr;
  QPushButton* btnTrackSave = nullptr;
  QPushButton* btnAddSection = nullptr;
  QPushButton* btnRegenerateSectionTImes = nullptr;
  QPushButton* btnTrackLoad = nullptr;
  QCheckBox* ckCustomT = nullptr;
  QCheckBox* ckIgnoreT = nullptr;
  QMenu* ppmTrackEditor = nullptr;

  // Database.
  QComboBox* cbxTables = nullptr;
  QTableWidget* dbgSelectedTable = nullptr;
  QWidget* DBNavigator_SessionInfo = nullptr;
  QLineEdit* edtCustomQuery = nullptr;
  QTableWidget* dbgCustomQuery = nullptr;
  QPushButton* btnSelectDatabase = nullptr;
  QPushButton* btnMergeSessions = nullptr;
  QTabWidget* pgDatabaseTables = nullptr;
  QMenu* ppmDatabase = nullptr;
  QAction* mnuSelectSession = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A box that shows a main window item (inverted: shows it unchecked) as the refresh copies it.
  struct MirroredItem {
    QCheckBox* box;
    const char* item;
    bool inverted;
  };

  // A radio group of the Graphing page and the graph items of its buttons.
  struct GraphRadio {
    QGroupBox* group;
    QButtonGroup* buttons;
    QStringList items;
  };

  void CreateGeneralPage();
  void CreateGeneralDisplayControls(QGridLayout* grid, int row);
  void RefreshGeneralDisplay();
  void CreateTrackEditorExtras(QGridLayout* edits, int row);
  void RefreshTrackEditorSwitches();
  void RefreshTimelines();
  void ShowIgnoreT();
  // The timelines table's Delete key and the right press that offers "Ignore $T"; true when taken.
  bool TrackEditorEvent(QObject* watched, QEvent* event);
  void CreateGraphingPage();
  void CreateTrackMapPage();
  void CreateGpsMapPage();
  void RefreshTrackMap();
  void setTrackWidth();
  void setCautionSpeed();
  void setMapTransparency();
  void setCarTransparency();
  void setMinimumSpacing();
  void setMapRefreshInterval();
  void setSlowThreshold();
  void ShowGraphControls();
  void CreateResultsPage();
  void CreateLiveSectionsPage();
  void CreateReportsPage();
  void CreateReportF1toF4Pages();
  void CreateOtherReportPages();
  void CreateTimeCardPage();
  void RefreshResults();
  void RebuildFieldLists();
  void AppendResultsColumn(const QString& code);
  void MoveSelectedField(bool up);
  void RefreshLiveSections();
  QGroupBox* AddRadioGroup(QGridLayout* grid, int row, int col, const QString& caption, const char* name,
                           const QStringList& items, QButtonGroup*& buttons);
  ReportPage& AddReportPage(QTabWidget* pages, QWidget*& page, const char* name, const QString& caption);
  QCheckBox* AddReportBox(ReportPage& page, const char* name, const QString& caption, const QString& tooltip,
                          std::function<QAction*()> item, bool mirrored = true);
  void AddReportButtons(ReportPage& page, const QString& prefix, const ReportCommands& commands);
  void MakeReportShown(const ReportPage& page);
  void MirrorReportPage(QWidget* page);
  void ShowReportPage(QWidget* page);
  void RefreshF3Sections();
  // Runs `action` on a double click on `widget` (the colour and font labels), or on a click.
  void OnDoubleClick(QWidget* widget, std::function<void()> action);
  void OnClick(QWidget* widget, std::function<void()> action);
  // Runs `action` when the focus leaves `widget` (not while the dialog closes without storing).
  void OnLeave(QWidget* widget, std::function<void()> action);
  void CreatePitStopsPage();
  void CreatePitStopOptions(QGridLayout* grid, int row);
  void CreatePitWindowsControls(QGridLayout* grid, int row);
  void RefreshPitStopOptions();
  void SetThreshold(QLineEdit* edit, int32_t& threshold);
  void SetThresholdColor(TColor& colour);
  void ShowCarCell(int row);
  TfrmPitWindows* PitWindowsView();
  void CreateTrackEditorPage();
  void CreateDatabasePage();
  void CreateTableNavigator(QBoxLayout* layout);
  // Makes row `row` of the Tables grid (kept within the rows) the current one.
  void ShowTableRow(int row);
  std::optional<int64_t> TableRowId(int row) const;
  void RefreshGeneral();
  void RefreshAppliedEdits();
  // The pit stop time `units` shown as `text` on both pages that edit it.
  void ShowPitStopTime(double units, const QString& text);
  void RefreshPitStops();
  // A box that shows the main window's option item `item` and whose click sets it and applies it.
  QCheckBox* MirrorBox(QGridLayout* grid, int row, int col, const QString& caption, const char* item);
  // An edit whose leaving (and Enter) runs `commit`; FieldEdit commits through FieldChanged.
  QLineEdit* CommitEdit(QLineEdit* edit, std::function<void()> commit);
  QLineEdit* FieldEdit(QLineEdit* edit);
  void ClickItem(QCheckBox* box, const char* item);
  QAction* MainItem(const char* name) const;
  // The session's time units per second.
  double UnitsPerSecond() const;
  // Seconds as fixed-point text with `decimals` decimals, rounded to `precision` significant digits.
  QString SecondsText(double units, int decimals, int precision) const;
  // A time as the pages show it: the session's decimals, 6 significant digits.
  QString TimeText(double units) const;
  // Edits that show a stored value rounded (setup_form_time_edits.cpp). ShowValue puts `text` for
  // `value` into the edit; while the user leaves that text as it is, ShownValue gives `value` back, so
  // that storing an edit nobody changed keeps its setting exactly, whatever decimals the text shows.
  void ShowValue(QLineEdit* edit, double value, const QString& text);
  void ShowTime(QLineEdit* edit, double units);
  std::optional<double> ShownValue(const QLineEdit* edit) const;
  // The time an edit holds in units: the one shown, else the seconds typed, rounded; none when the
  // text is not a number.
  std::optional<double> TimeEditUnits(const QLineEdit* edit) const;
  bool StoreTime(const QLineEdit* edit, int32_t& setting) const;
  bool StoreTime(const QLineEdit* edit, double& setting) const;
  // The pit time edit in units (seconds or minutes and seconds), as the fuel economy and the calculator
  // read it.
  int32_t PitTimeUnits() const;
  // A focus change that is not the user leaving an edit: the focus went to a pop-up or to a modal box
  // (such as the message an edit's own check shows), and comes back to the edit when it closes.
  static bool FocusMerelyLent(const QEvent* event);
  // Fuel values of the Pit Stops page in US units; none when one does not read.
  std::optional<double> EconomyEdit(QLineEdit* edit) const;
  std::optional<double> CapacityEdit() const;
  std::optional<double> TrackLengthEdit() const;
  QList<FuelEconomyRow> FuelEconomyGridRows() const;
  void FillFuelEconomyGrid(const QList<FuelEconomyRow>& rows);
  void ShowDerivedFuel(double green, double yellow);
  // Asks for a missing calculator input; false when the calculation ends.
  bool AskMissingCalculatorInputs();
  DistanceUnit ChosenUnit() const;
  QList<QStringList> SectionGridRows() const;
  void FillSectionsGrid();
  void FillTimelinesGrid();
  // After a change of the sections: files and session configuration follow, the table refills.
  void StoreTrack();
  QString ActiveSectionName() const;
  // The StartDateTime column of the Tables grid while it shows SessionInfo; -1 otherwise.
  int StartDateTimeColumn() const;
  void DeleteMatchingFiles(const QString& prefix, const QStringList& extensions);
  QStringList ServerItems() const;
  void SetServerItems(const QStringList& servers);

  QHash<QObject*, std::function<void()>> commits_;
  // Per edit of ShowValue: the text shown and the value it stands for.
  QHash<const QLineEdit*, std::pair<QString, double>> shownValues_;
  // The edit being typed into and its text when it was last confirmed (entered or stored).
  struct Typing {
    QLineEdit* edit = nullptr;
    QString confirmed;
  } typing_;
  bool closingWithoutStoring_ = false;
  QHash<QObject*, std::function<void()>> doubleClicks_;
  QHash<QObject*, std::function<void()>> clicks_;
  QHash<QObject*, std::function<void()>> leaves_;
  QHash<QString, QLabel*> generalColourLabels_;
  bool fillingTimelines_ = false;
  QList<MirroredItem> resultsMirrors_;
  QList<MirroredItem> liveSectionMirrors_;
  QList<SelectedField> selectedFields_;
  QList<GraphRadio> graphRadios_;
  QList<MirroredItem> graphBoxes_;
  QList<std::pair<QCheckBox*, QAction * TfrmCarTracker::*>> mapOptions_;
  QHash<QString, QLabel*> mapLabels_;
  std::map<QWidget*, ReportPage> reportPages_;  // node-based: the buttons keep a page's address
  QList<std::pair<QCheckBox*, TimeCardBox>> timeCardBoxes_;
  TfrmMain* main_ = nullptr;
  bool changed_ = false;
  int ActiveRow = -1;
  QString lastCustomQuery_;  // the custom query text last run
};

}  // namespace tarvik
