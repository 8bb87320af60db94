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
  DriveTimesOptions Options();
  FilterMenus Menus();
  void Refresh();
  void FillClasses();
};

}  // namespace tarvik
