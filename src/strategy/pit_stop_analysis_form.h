#pragma once
// The pit stop analysis window (created on first use): the pit stop table in a data grid, coloured by
// team car, flag, tyre and minimum pit time, with the analysis options, a custom filter and the output
// commands in its menu. The table is built by RefreshPitStopRows from the live model.
#include <QAction>
#include <QMenu>
#include <QTableView>
#include <memory>

#include "common/widgets/dockable_form.h"
#include "platform/mem_table.h"
#include "platform/mem_table_model.h"
#include "strategy/pit_stop_table.h"

namespace tarvik {

class TfrmPitStopAnalysis : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmPitStopAnalysis(QWidget* owner = nullptr);
  ~TfrmPitStopAnalysis() override;

  void RefreshContents(DataChange change) override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;

  // Builds the table from the live model into the existing table (a new one when there is none).
  void RefreshPitStops();
  void ResetColumns();
  // A column choice from the menu: the table again, its columns reset; the section, lap-time and engine
  // choices are saved at once.
  void ResetColumnsClick(QAction* sender);
  // An option from the menu ("Timelost vs. Leader", "Show All Cars", "Car Color Rows"): saved at once,
  // then the table again.
  void updateMenuItem();
  // "Save layout": the window's settings, and the grid's columns in PitStopLayoutFile() for "Load Layout".
  void Savelayout();
  // "Load Layout": the grid's columns from PitStopLayoutFile() when it exists, then the options applied,
  // or the columns reset when the grid has no more than 5 columns.
  void LoadLayout();
  // Orders by the clicked column; a second click on it reverses the order.
  void SelectIndex(int column);
  // "Set Base Laptime" for the current row: seconds, or a clock text such as "1:32.5".
  void SetBaseLaptime(const QString& answer);
  // "Custom Filter": the filter text; one that cannot be read is refused with a message.
  void setCustomFilter(const QString& answer);
  // "Delete Empty PITLANE stops": after the user agreed, removes the stops without a pit-lane time
  // from every car of the live model.
  void DeleteEmptyPitStops();

  const MemTable* PitStopTable() const { return table_.get(); }
  QString CustomFilter;
  QString SortField;
  QString PreviousSortField;
  int ColumnToHide = -1;

  QTableView* dbgResults = nullptr;
  QMenu* ppmMenu = nullptr;
  QAction *mnuSetBaseLaptime, *mnuRefresh, *mnuPrint, *mnuSaveCSV, *mnuCopyToClipboard,
      *mnuCopyImageToClipboard, *mnuClose, *mnuTimelostvsLeader, *mnuHideColumn, *mnuResetColumns,
      *mnuShowAllLogicalSections, *mnuShowPhysicalSections, *mnuShowIntermediateSections,
      *mnuShowCustomSections, *mnuShowPrePitLaptimes, *mnuShowPostPitLaptimes, *mnuShowAllCars,
      *mnuAddPitStopAtChecker, *mnuEngine, *mnuExcludeOtherClasses, *mnuClasses, *mnuCarColorRows,
      *mnuSavelayout, *mnuLoadLayout, *mnuSetFont, *mnuExcludenonGreenStops, *mnuCustomFilter,
      *mnuDeleteEmptyPitStops;

 private:
  QAction* Item(const char* name, const QString& caption, const QString& shortcut = {},
                bool checkable = false, bool checked = false);
  void BuildMenu();
  PitStopOptions Options() const;
  PitStopColumnOptions ColumnOptions() const;
  void ApplyFilter();
  int ResolveField(const QString& name) const;
  QString CellText(const MemTable& table, int row, int field, const QVariant& value) const;

  std::unique_ptr<MemTable> table_;
  MemTableModel* model_ = nullptr;
};

}  // namespace tarvik
