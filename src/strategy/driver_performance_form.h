#pragma once
// The driver performance report window: one row per driver and car with laps, green laps, fastest lap
// and the averages of the best laps for two counts, with the car and rating filters, the counts to
// compare, printing, CSV and clipboard output, its column file and settings section.
#include <QAction>
#include <QMenu>

#include "common/widgets/dockable_form.h"
#include "strategy/driver_performance_table.h"
#include "strategy/report_filter_menus.h"
#include "strategy/report_table_view.h"

namespace tarvik {

class TfrmDriverPerformance : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmDriverPerformance(QWidget* owner = nullptr);
  // The grid lets go of the table before the table goes.
  ~TfrmDriverPerformance() override;

  void RefreshContents(DataChange change) override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;

  void RefreshReport();
  void toggleMenuItem(QObject* sender);
  // "Set # Laps To Compare": asks for the two counts.
  void SetLapsToCompare();
  // "Update Car List": the cars typed (comma list) are added to the list and reported.
  void UpdateCarList();
  void ResetColumns();

  DriverPerformanceReport Report;
  ReportTableView* dbgResults = nullptr;
  QMenu* ppmMenu = nullptr;
  QMenu* mnuRatingsMenu = nullptr;
  QMenu* mnuClassesMenu = nullptr;
  QAction *mnuHideColumn, *mnuResetColumns, *mnuShowAll, *mnuRatings, *mnuAllRatings, *mnuExcludeOtherClasses,
      *mnuClasses, *mnuAllClasses, *mnuCarColorRows, *mnuSetLapsToCompare, *mnuSetFont, *mnuUpdateCarList,
      *mnuRefresh, *mnuSaveCSV, *mnuCopyToClipboard, *mnuPrint, *Savelayout1, *LoadLayout1, *mnuClose;

 private:
  void BuildMenu();
  DriverPerformanceOptions Options();
  FilterMenus Menus();
  void DropTable();
};

// "DriverPerformanceReport.dbg" in the data folder.
QString DriverPerformanceColumnFile();

}  // namespace tarvik
