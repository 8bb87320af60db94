#pragma once
// The lap chart grid window: one column per lap, one row per position, each cell the car that held
// that position at the end of that lap, coloured by the lap's flag and marked for pit laps and cars
// down on laps. Selecting a cell shows that car's lap over the grid; a double click opens its time
// card. It follows completed laps in a race only; the contents come from LapChartGrid.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <array>

#include "common/widgets/cell_text_cache.h"
#include "common/widgets/dockable_form.h"
#include "common/widgets/string_grid.h"
#include "graphs/lap_chart_fill.h"

namespace tarvik {

class TfrmLapChart : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmLapChart(QWidget* owner = nullptr);

  bool Follows(DataChange change) const override;
  void RefreshContents(DataChange change) override;
  void LoadOwnSettings(const IniFile& ini, const QString& section) override;
  void SaveOwnSettings(IniFile& ini, const QString& section) const override;

  // The refresh with the item that asked for it: "Refresh" rebuilds the lap chart table first, any
  // menu item empties the rows before the fill.
  void FormShow(QAction* sender);
  void sgdResultsSelectCell(int col, int row);
  void sgdResultsDblClick();
  void HighlightCarAt(int col, int row);  // the mouse-over highlight

  const LapChartGrid& Chart() const { return chart_; }

  QWidget* pnlCrossingDetails = nullptr;
  QLabel *labNr, *labLap, *labLapTime, *labLeader, *labBehindLeader, *labElapsedTime, *labCarInFront,
      *labGapBehind, *labDriver;
  StringGrid* sgdResults = new StringGrid(this);
  QMenu* ppmMenu = nullptr;
  QAction *mnuUseClassColors, *mnuExcludeOtherClasses, *mnuClasses, *mnuAllClasses, *mnuCarColors,
      *mnuDynamicHighlight, *mnuHighlightTeamCars, *mnuTireType, *mnuHighlightP2PLaps, *mnuPrint,
      *mnuCopytoClipboard, *mnuSaveCSV, *mnuCopyImageToClipboard, *mnuRefresh, *mnuAutoSize, *mnuClose,
      *mnuSetFont;

  int SelectedCol = 0;
  int SelectedRow = 0;
  QString HighlightedCar;

 protected:
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildDetailsPanel();
  void BuildMenu();
  QAction* Command(const char* name, const QString& caption, const QString& shortcut);
  void FillLapChartGrid();
  void FollowNewColumn(int firstNewColumn, int leftColumn);
  void AutoSize();
  void ClearDetails();
  void sgdResultsDrawCell(int col, int row, const QRect& rect, GridDrawState state, QPainter& painter);
  CellTextCache& CarNumberTexts(bool bold);
  void SetFont();
  void PrintChart();
  void SaveCSV();

  LapChartGrid chart_{sgdResults->Cells()};
  QAction* refresh_sender_ = nullptr;
  // The car numbers' laid-out texts in the grid's font, plain and bold, and the font they were made for.
  QFont carNumberFont_;
  std::array<CellTextCache, 2> carNumberTexts_;
};

}  // namespace tarvik
