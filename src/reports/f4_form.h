#pragma once
// The best laps analysis window (F4): a dockable pop-up whose string grid shows every car's best lap,
// its gap to a benchmark lap and the lap's sections with their gaps and ranks, live or from every
// session of the database, with the option menu, the commands that strike or restore best laps, and
// the outputs. The table, the grid fill and the cell looks are window-free (best_lap_*.h); this class
// wires them to the grid, the menu, the mouse and the dialogs.
#include "reports/analysis_form.h"
#include "reports/best_lap_grid.h"
#include "reports/best_lap_table.h"

namespace tarvik {

class TF4 : public TAnalysisForm {
  Q_OBJECT

 public:
  explicit TF4(QWidget* owner = nullptr);

  bool Follows(DataChange change) const override { return change == DataChange::BestLap; }
  // Shown, a best lap changed or a car was ticked: the rows are built again.
  void RefreshContents(DataChange change) override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;

  using TDockableForm::FormShow;
  // The build (rebuild: the table made anew for the track's sections now). A failure shows in the
  // caption.
  void FormShow(bool rebuild);
  void FillResultsGrid();
  void SetupGridColumns();
  void SetColumnWidths();
  void toggleMenuItem(QAction* sender) override;
  void ppmMenuPopup() override;
  void sgdResultsDblClick() override;
  void toggleFixedColumns(int col, int row);
  void mnuInvalidateFastLapClick();
  void ResetInvalidatedLaps();
  // A new session: the table goes, the next build makes a new one.
  void DeleteResultsTable() { Analysis.Delete(); }

  BestLapTable Analysis;

  QAction *mnuHideColumn, *mnuShowAllColumns, *mnuHideDeltas, *mnuHideSectionTimes, *mnuHideSectionRank,
      *mnuShowSpeed, *mnuStandardSections, *mnuIntermediateSections, *mnuTrapSpeedSections,
      *mnuCustomSections, *mnuEngine;
  QAction *mnuShowAll, *mnuShowByDrivers, *mnuRatings, *mnuAllRatings, *mnuRefresh, *mnuAutosize,
      *mnuDeltavsBestSectionTime, *mnuCarColorRows, *mnuExcludeOtherClasses, *mnuClasses, *mnuSetFont;
  QAction *mnuInvalidateFastLap, *mnuResetInvalidatedLaps, *mnuExcludeP2PLaps, *mnuHeatMap, *mnuPrint,
      *mnuSaveCSV, *mnuCopytoClipboard, *mnuCopyGraphicToClipBoard, *mnuClose, *mnuUseDatabase;

  BestLapOptions Options() const;
  BestLapGridOptions GridOptions() const;
  // The caption for the options and the view's session.
  QString Caption() const;

 private:
  void BuildMenu();
  void Build(bool rebuild);
  void DrawCell(int col, int row, const QRect& rect, QPainter& painter) const override;
  void FitWindowToGrid();
  QString ClickedCarNumber();

  int refill_count_ = 0;
};

}  // namespace tarvik
