#pragma once
// The drive times report window: the drive times table in a data grid, with the options that choose
// the cars, drivers and columns, the rating items made from the drivers' ratings, and the drive window
// limits kept in its settings section "frmDriveTimesReport".
#include <QAction>
#include <QMenu>

#include "common/widgets/dockable_form.h"
#include "strategy/drive_times_table.h"
#include "strategy/report_filter_menus.h"
#include "strategy/report_table_view.h"

namespace tarvik {

class TfrmDriveTimesReport : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmDriveTimesReport(QWidget* owner = nullptr);
  // The grid lets go of the table before the table goes.
  ~TfrmDriveTimesReport() override;

  void RefreshContents(DataChange change) override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;

  // An option item (or none, from the main window after the team cars changed): rebuild the car list,
  // save the settings and build the table anew.
  void toggleMenuItem(QObject* sender);
  void ResetColumns();
  // The captions of the four value items ("Set Drive Window (6h)" ...).
  void SetValueCaptions();

  DriveTimesReport Report;
  ReportTableView* dbgResults = nullptr;
  QMenu* ppmMenu = nullptr;
  QMenu* mnuRatingsMenu = nullptr;
  QMenu* mnuClassesMenu = nullptr;
  QAction *mnuHideColumn, *mnuResetColumns, *mnuShowAll, *mnuRatings, *mnuAllRatings, *mnuByCar,
      *mnuExcludeOtherClasses, *mnuClasses, *mnuAllClasses, *mnuReverseStints, *mnuHidePreviousStints,
      *mnuShowHours, *mnuTOD, *mnuWindowFuture, *mnuLastWindow, *mnuExpandTotalTime, *mnuHoldCarList,
      *mnuCarColorRows, *mnuSetFont, *mnuSetMaximumTime, *mnuSetMinimumTime, *mnuSetDriveWindow,
      *mnuSetMaxInWindow, *mnuRefresh, *mnuSaveCSV, *mnuCopyToClipboard, *Savelayout1, *LoadLayout1,
      *mnuPrint, *mnuSaveDriverClassifications, *mnuClose, *mnuCleanDuplicates, *mnuExcludeRedTimes,
      *mnuFilter90percent, *mnuResetStints;

 private:
  void BuildMenu();
  // A value item: asks for the time, shows it in the caption, saves it and builds the table anew.
  void SetValue(QAction& item, const char* caption, int32_t DriveTimesReport::*value);
  // "Set Maximum Time" / "Set Minimum Time": asks for the limit of the chosen row's class (the team
  // car's class when no row is chosen), keeps it in ClassColors.ini under `section` and builds the table
  // anew.
  void SetClassLimit(const char* caption, const char* section);
  // The class of the grid's current row, else the team car's class; empty when neither has one.
  QString ChosenClass() const;
  // "Save layout": the settings and the grid's columns; "Load Layout" brings those columns back.
  void SaveLayout();
  void LoadLayout();
  // "Save Driver Classifications": every reported driver gets an entry in the drivers file's ratings
  // (an existing rating is kept, a missing one is written empty to be filled in), written at once.
  void SaveDriverClassifications();
  // "Clean Duplicates": the stints recorded twice for a car of the report are removed.
  void CleanDuplicates();
  // "Reset Stints": the table is made again with only as many stint columns as the drivers need now.
  void ResetStints();
  // Drops the result table and builds it anew with the current options.
  void Rebuild();
  DriveTimesOptions Options();
  FilterMenus Menus();
  void Refresh();
  void FillClasses();
};

}  // namespace tarvik
