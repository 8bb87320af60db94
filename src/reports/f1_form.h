#pragma once
// The best splits analysis window (F1): a dockable pop-up whose string grid shows every car's best,
// rolling or averaged section times, theoretical lap, ranks and deltas, with the option menu that
// chooses them. The table, the grid fill, the widths and the cell looks are window-free
// (best_splits_*.h); this class wires them to the grid, the menu, the mouse and the dialogs.
#include <QAction>
#include <QFont>
#include <QMenu>
#include <QPagedPaintDevice>
#include <optional>

#include "reports/analysis_form.h"
#include "reports/best_splits_grid.h"
#include "reports/best_splits_look.h"
#include "reports/best_splits_table.h"

namespace tarvik {

class TF1 : public TAnalysisForm {
  Q_OBJECT

 public:
  explicit TF1(QWidget* owner = nullptr);

  bool Follows(DataChange change) const override { return change == DataChange::BestSplit; }
  // Shown or a best split changed: the rows are built again; "Refresh" and the options also rebuild
  // the table's fields and the header.
  void RefreshContents(DataChange change) override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;

  // The build (rebuild: new fields and header for the track's sections and the modes now).
  void FormShow(bool rebuild);
  void FillResultsGrid();
  void SizeResultColumns(bool reset);
  // The option items' shared handler: the special cases of an item, then a rebuild.
  void toggleMenuItem(QAction* sender) override;
  void sgdResultsMouseUp(int col, int row) override;
  void sgdResultsDblClick() override;
  void ppmMenuPopup() override;
  void Recalculate();
  // A new session: the table goes, the next build makes a new one.
  void DeleteResultsTable() { Analysis.Delete(); }
  // Print: the grid in the colours it shows, its title line above it.
  void PrintTo(QPagedPaintDevice& printer) override;

  BestSplitsTable Analysis;
  int SectionColumns = 6;
  int RefillCount = 0;

  QAction *mnuHideColumn, *mnuShowAllColumns, *mnuHideDeltas, *mnuHideSectionRank, *mnuHideSectionTimes,
      *mnuIncludeLap, *mnuIncludeElapsedTime, *mnuIncludeTOD, *mnuEngine;
  QAction *mnuStandardSections, *mnuIntermediateSections, *mnuLogicalSections, *mnuSpeedTraps,
      *mnuPitSections, *mnuCustomSections;
  QAction *mnuShowAll, *mnuShowbyDrivers, *mnuDriverRatings, *mnuExcludeOtherClasses, *mnuClasses,
      *mnuSortByIndividualSections;
  QAction *mnuVsOptimal, *mnuVsP1, *mnuVsCar, *mnuAverageTimes, *mnuBestRollingLap, *mnuShowAsSpeed,
      *mnuCarColorRows, *mnuIgnoreInLapSectionTimes, *mnuHeatMap, *mnuUseDatabase;
  QAction *mnuPrint, *mnuSaveCSV, *mnuCopyToClipboard, *mnuCopyGraphicToClipboard, *mnuSetFont, *mnuRefresh,
      *mnuClose, *mnuRecalculate;

  BestSplitsOptions Options() const;
  BestSplitsGridOptions GridOptions() const;

 protected:
  // A paint of the grid starts: the looks of the paint before are dropped.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenu();
  BestSplitsPaintOptions PaintOptions() const;
  void DrawCell(int col, int row, const QRect& rect, QPainter& painter) const override;
  void AskForAverage();
  void SortByColumn(int col);
  void FitWindowToGrid();

  // The cell looks of the paint running, made at its first cell with the options read once.
  mutable std::optional<BestSplitsCellLooks> paint_looks_;
};

}  // namespace tarvik
