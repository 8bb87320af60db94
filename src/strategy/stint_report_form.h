#pragma once
// The stint report window: the stint times table in a data grid with the stint commands (edit by
// double click, insert with Shift held, delete), the car options, printing, CSV and clipboard output,
// its column layout file and one settings section "frmStintReport".
#include <QAction>
#include <QMenu>
#include <memory>

#include "common/widgets/dockable_form.h"
#include "strategy/report_table_view.h"
#include "strategy/stint_times_table.h"

namespace tarvik {

class TfrmStintReport : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmStintReport(QWidget* owner = nullptr);
  // The grid lets go of the table before the table goes.
  ~TfrmStintReport() override;

  void RefreshContents(DataChange change) override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;

  // The table refilled from the model (the window's table rebuilt first when `rebuild`).
  void RefreshStintTimes(bool rebuild = false);
  void ResetColumns();
  // A double click on a cell of the grid (grid row and column), with Shift held or not.
  void dbgResultsDblClick(int row, int column, bool shift);
  void EditStint();
  void InsertStint();
  void DeleteStint();
  // "Exclude empty PITLANE stops": after the user agreed, the stops without a pit lane time go from
  // every car of the live model.
  void DeleteEmptyPitStops();
  void SaveLayout();
  void LoadLayout();

  const MemTable* StintTimesTable() const { return table_.get(); }
  QString CarList;

  ReportTableView* dbgResults = nullptr;
  QMenu* ppmMenu = nullptr;
  QAction *mnuRefresh, *mnuPrint, *mnuSaveCSV, *mnuCopyImageToClipboard, *mnuCopyToClipboard, *mnuClose,
      *mnuHideColumn, *mnuResetColumns, *mnuSavelayout, *mnuLoadLayout, *mnuSetFont, *mnuIncludeFollowCars,
      *mnuIncludeAllCars, *mnuDeleteEmptyPitStops, *mnuDeleteStint, *mnuEditStint, *mnuInsertStint;

 private:
  void BuildMenu();
  // The selected row's stint; false when no row is selected.
  bool Selected(struct StintRowKey& key) const;
  void AfterEdit(bool changed);

  std::unique_ptr<MemTable> table_;
};

// The column layout file of the stint report, in the data folder.
QString StintReportColumnFile();

}  // namespace tarvik
