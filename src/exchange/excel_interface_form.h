#pragma once
// The spreadsheet export window "Excel Interface": the team live export, the lap-time columns of listed
// cars and the report exports, written into workbooks open in the office. The window holds the
// controls and the links; what is written is built by the window-free code of exchange/spreadsheet.
// Its code is spread over excel_interface_form.cpp (the tabs), excel_interface_settings.cpp (keeping
// the setup), excel_interface_link.cpp (linking the workbooks and filling the sheet lists) and
// excel_interface_exports.cpp (the live export and the reports).
#include <QWidget>
#include <functional>
#include <memory>

#include "exchange/spreadsheet/live_export_cycle.h"
#include "exchange/spreadsheet/report_export.h"
#include "platform/office/office_link.h"

class QCheckBox;
class QRect;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTimer;

namespace tarvik {

class IniFile;

class TfrmExcelInterface : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmExcelInterface(QWidget* parent = nullptr);
  ~TfrmExcelInterface() override;

  // Opens the workbook of a file for a slot; tests may put a fake workbook here. When none is set the
  // office link opens or attaches to it.
  using WorkbookOpener = std::function<std::unique_ptr<SpreadsheetBackend>(const QString& path)>;
  WorkbookOpener OpenWorkbook;
  OfficeLinkOptions OfficeOptions;

  // Settings: read at creation and whenever the main window loads a settings file.
  void FormCreate();
  void SaveSettings(QObject* sender);
  void mnuLoadSettingsClick();
  // The window's sections into the program's settings (the main window's save).
  void WriteSettings(IniFile& ini);

  // Linking the live or the report workbook (the slot follows the sender).
  void LoadWorkbook(QObject* sender);
  void SelectWorkBook(QLineEdit* pathBox);
  // Opening a sheet list links its workbook again and refills the lists.
  void LiveSheetDropDown();
  void ReportSheetDropDown();

  // The live export.
  void LiveUpdateCheck();
  void UpdateAllLaps(QObject* sender);
  void ToggleLiveUpdate();
  // The lap-time list's "Refresh".
  void RefreshLapTimes();
  void SetUpdateNewLaps() { cycle_.updateNewLaps = true; }
  bool GapAheadChecked() const;
  // A new session: the title row and the laps from lap 1 are written again.
  void ClearData() { cycle_.ClearData(); }
  const LiveExportCycle& Cycle() const { return cycle_; }
  // The live switch names the team car and its lap whenever the tab shows.
  void tabLiveExportShow();

  // The columns and the car list.
  void AutoPopulateCells();
  void ApplySheettoAllTeams();
  // A sheet picked in the Lap column's list: offered to every column.
  void cbxLapSheetSelect();
  void AddCarToList(const QString& number);
  void DeleteActiveCar();
  void ClearCarList();
  // The keyboard focus left the "Lap Times " tab: no row is the menu's row any more.
  void tabLapTimesExit();

  // The reports.
  void ExportReport(ReportKind kind);
  void btnExportAllClick();
  // "Track Map": the title into the start cell, the map's picture onto the clipboard to be pasted.
  void ExportTrackMap();
  // "Sector Times Log", and "Abort" while it runs.
  void ExportSectorTimesLog();

  QTabWidget* pgMain = nullptr;
  QWidget *tabLiveExport = nullptr, *tabLapTimes = nullptr, *tabReports = nullptr;
  QLineEdit *edtLiveWorkbook = nullptr, *edtReportWorkbook = nullptr;
  QPushButton *btnLoadLiveWorkbook = nullptr, *btnLoadReportWorkbook = nullptr;
  QCheckBox* ckLiveUpdate = nullptr;
  QPushButton *btnUpdateNew = nullptr, *btnUpdateAllLaps = nullptr, *btnExportAll = nullptr;
  QComboBox* cbxTrackMapSheet = nullptr;
  QLineEdit *edtTrackmapCell = nullptr, *edtSectorTimesLogCell = nullptr;
  QPushButton *btnExportTrackMap = nullptr, *btnExportSectorTimesLog = nullptr;
  // Each tab's last message, which the others never replace: the report exports', the live export's, and
  // the lap-time columns' ("Refresh", and the section cells whose section the track does not have). The
  // caption shows the message of the tab in front; a failure and a command's outcome show at once.
  QLabel* labReportStatus = nullptr;
  QLabel* labLiveStatus = nullptr;
  QLabel* labLapTimesStatus = nullptr;
  QTimer* liveupdatetimer = nullptr;
  QMenu *ppmTeamExport = nullptr, *ppmLapTimes = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct ReportControls {
    ReportKind kind;
    QComboBox* sheet;
    QLineEdit* cell;
    QPushButton* button;
  };
  using Workbook = std::shared_ptr<SpreadsheetBackend>;

  void AddWorkbookRow(QGridLayout* grid, QWidget* tab, const QString& slot, QLineEdit*& pathBox,
                      QPushButton*& load);
  void BuildLiveTab();
  void BuildLapTimesTab();
  void BuildReportsTab();
  int AddMapAndLogRows(QGridLayout* grid, int row);
  QCheckBox* AddCheckBox(QWidget* tab, const QString& name, const QString& caption, bool checked);
  QLineEdit* AddEdit(QWidget* tab, const QString& name, const QString& text);
  // A sheet box; `dropDown` runs before its list opens.
  QComboBox* AddSheetBox(QWidget* tab, const QString& name, std::function<void()> dropDown = {});
  QCheckBox* Check(const QString& name) const;
  QLineEdit* Edit(const QString& name) const;
  QComboBox* Combo(const QString& name) const;

  LiveExportSettings LiveSettings() const;
  ReportOptions ReportSettings() const;
  void ShowLiveSettings(const LiveExportSettings& settings);
  void PopulateWorkSheets(bool live, const QStringList& names);
  void PlaceOnDesktop(QRect place);
  // Every named check box, combo box and edit from the "Excel" section; a missing check box key gives
  // its current state, or unchecked when `checkBoxDefault` is false.
  void ReadControls(const IniFile& ini, bool checkBoxDefault);
  // The layout section; the sheet lists are the workbooks' worksheets as they were last linked.
  void RestoreLayout(const IniFile& ini);
  void WatchSetupChanges();
  // A setting changed: saved to the program's settings a moment later (not while they are read).
  void SetupChanged();
  void LoadCarList(const IniFile& ini);
  // The settings read again switched the live export off: the engineer is told, with the team car the
  // settings hold when it is not the one the export followed.
  void SayLiveExportStopped();
  void RebuildLapTimeRows();

  // The workbook of a file, linked while the window goes on handling events: the office may take many
  // seconds to start, and the timing must not wait for it. Throws SpreadsheetError.
  std::unique_ptr<SpreadsheetBackend> LinkWithoutBlocking(const QString& path);
  // The live workbook linked again without a dialog (a tick may not open one).
  void RelinkLiveWorkbook();
  OfficeLink& Office();

  // Runs a live export call with the live workbook held for its whole duration; `command` for a button
  // or menu command, whose outcome the caption shows whatever the tab.
  void RunCycle(const std::function<void()>& call, bool command = false);
  void ShowCycleState(bool command);
  // The caption of the tab in front: its last message.
  void ShowTabMessage();
  QString LapTimesMessage() const;
  void ShowReportOutcome(const ReportOutcome& outcome);
  // A report's worksheet that the linked report workbook does not hold (or no workbook linked): the
  // workbook of the path box is linked again ("Load"), once, before the report looks again.
  void LinkReportSheets(const QStringList& sheets);
  void ForgetLostWorkbooks();

  LiveExportCycle cycle_;
  std::unique_ptr<OfficeLink> office_;
  Workbook liveWorkbook_, reportWorkbook_;
  QStringList liveSheets_, reportSheets_;
  QGridLayout* lapTimeRows_ = nullptr;
  int activeRow_ = -1;  // ActiveObject: the row whose check box was last right-clicked
  QTimer* settingsSave_ = nullptr;
  bool loading_ = true;  // the window is being built or its settings are being read
  QList<ReportControls> reports_;
  bool linking_ = false;       // a workbook is being linked (the office may be starting)
  bool cycleRunning_ = false;  // a live export call runs (a message it shows may let a tick in)
  QString cycleCaption_;       // the live export's caption shown last
  QString lapTimesCaption_;    // the outcome of the last "Refresh"
  QString reportCaption_;      // the caption of the last report's outcome
  QString followedTeamCar_;    // the team car the live export wrote last
};

}  // namespace tarvik
