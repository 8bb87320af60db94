#pragma once
// The trap speeds analysis window (F2): a dockable pop-up whose string grid shows every car's (or
// driver's) best speed through each speed trap, its deficit to the fastest, its rank, where it was set,
// the top speed and the best lap, with the option menu that chooses them. The table, the grid fill and
// the cell looks are window-free (trap_speed_*.h); this class wires them to the grid, the menu, the
// mouse and the dialogs.
#include "reports/analysis_form.h"
#include "reports/trap_speed_grid.h"
#include "reports/trap_speed_table.h"

namespace tarvik {

class TF2 : public TAnalysisForm {
  Q_OBJECT

 public:
  explicit TF2(QWidget* owner = nullptr);

  bool Follows(DataChange change) const override { return change == DataChange::BestSplit; }
  // Shown, a best split changed or a car was ticked: the rows are built again.
  void RefreshContents(DataChange change) override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;

  using TDockableForm::FormShow;
  // The build (rebuild: the fields for the track's traps now, and the sort applied again).
  void FormShow(bool rebuild);
  void FillResultsGrid();
  void ColumnSizes();
  void toggleMenuItem(QAction* sender) override;
  void ppmMenuPopup() override;
  void sgdResultsDblClick() override;
  // A new session: the table goes, the next build makes one for the new track's traps.
  void DeleteResultsTable() { Analysis.Delete(); }

  TrapSpeedTable Analysis;
  QList<TrapSpeedColumn> Columns;

  QMenu* mnuRatingsMenu = nullptr;
  QAction *mnuPrint, *mnuSaveCSV, *mnuCopytoClipboard, *mnuCopyImageToClipboard, *mnuClose, *mnuRefresh;
  QAction *mnuShowPitTraps, *mnuShowAll, *mnuShowByDrivers, *mnuIncludeLap, *mnuIncludeElapsedTime,
      *mnuIncludeTOD, *mnuEngine, *mnuRatings, *mnuAllRatings;
  QAction *mnuCarColorRows, *mnuExcludeOtherClasses, *mnuClasses, *mnuSetFont, *mnuSortByTime,
      *mnuIncludeInvalidatedLaps;

  TrapSpeedOptions Options();
  TrapSpeedGridOptions GridOptions() const;

 private:
  void BuildMenu();
  bool DriverCounts(const QString& driver);
  void DrawCell(int col, int row, const QRect& rect, QPainter& painter) const override;
  void FitWindowToGrid();

  int refill_count_ = 0;
};

}  // namespace tarvik
