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
#include <optional>

#include "setup/fuel_economy.h"
#include "setup/track_editor.h"

class QAction;
class QButtonGroup;
class QGridLayout;

namespace tarvik {

class TfrmMain;

class TfrmSetup : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmSetup(QWidget* parent = nullptr);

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

  // Track Editor page (setup_form_track_editor.cpp). With no sender only the sections table.
  void tabTrackEditorShow(QObject* sender);
  void SaveTrackConfiguration(QObject* sender);
  void AddSection(QObject* sender);
  void deleteSection(QObject* sender);
  void DisableSectionClick(QObject* sender);
  void ApplyTimelinetoSections(QObject* sender);
  void RegenerateSectionTImes(QObject* sender);
  void setMaxTrackTime(QObject* sender);

  // Database page (setup_form_database.cpp).
  void tabDatabaseShow(QObject* sender);
  void cbxTablesChange(const QString& table);
  void UpdateCustomQuery(QObject* sender);
  void MergeSessions(QObject* sender);

  // Pages.
  QTabWidget* pgMain = nullptr;
  QWidget* tabGeneral = nullptr;
  QWidget* tabPitStops = nullptr;
  QWidget* tabTrackEditor = nullptr;
  QWidget* tabDatabase = nullptr;
  QStatusBar* StatusBar = nullptr;
  QLabel* StatusPanel0 = nullptr;
  QLabel* StatusPanel1 = nullptr;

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

  // Pit Stops.
  QLineEdit* edtFuelEconomy_G = nullptr;
  QLineEdit* edtFuelEconomy_Y = nullptr;
  QLineEdit* edtPerLap_G = nullptr;
  QLineEdit* edtPerLap_Y = nullptr;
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
  QLineEdit* edtPitStopRange = nullptr;
  QLineEdit* edtMinimumPitStopTime = nullptr;
  QLineEdit* edtPitStopDigits = nullptr;
  QLineEdit* edtWarnThreshold = nullptr;
  QLineEdit* edtAlertThreshold = nullptr;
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
  QMenu* ppmTrackEditor = nullptr;

  // Database.
  QComboBox* cbxTables = nullptr;
  QTableWidget* dbgSelectedTable = nullptr;
  QLineEdit* edtCustomQuery = nullptr;
  QTableWidget* dbgCustomQuery = nullptr;
  QPushButton* btnMergeSessions = nullptr;
  QTabWidget* pgDatabaseTables = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateGeneralPage();
  void CreatePitStopsPage();
  void CreateTrackEditorPage();
  void CreateDatabasePage();
  void RefreshGeneral();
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
  QString SecondsText(double units, int decimals) const;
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
  void DeleteMatchingFiles(const QString& prefix, const QStringList& extensions);
  QStringList ServerItems() const;
  void SetServerItems(const QStringList& servers);

  QHash<QObject*, std::function<void()>> commits_;
  TfrmMain* main_ = nullptr;
  bool changed_ = false;
  int ActiveRow = -1;
};

}  // namespace tarvik
