#pragma once
// The line chart window: for every lap block and every timing line, the cars in the order they crossed
// that line, one column per line of each block, with the blocks' laps and times of day in the index
// grid beside it. The contents are LineChart's; the grids draw them, following the newest block and
// rows while the view shows them. The main window refreshes it after line crossings while its Options
// item "Update LineChart" is checked. Once it has read the log, it goes on reading the new crossings
// every few seconds while it is hidden, so that showing it again late in a race places only the last
// few instead of every crossing logged meanwhile.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include "common/widgets/dockable_form.h"
#include "common/widgets/string_grid.h"
#include "graphs/line_chart.h"

namespace tarvik {

class TfrmLineChart : public TDockableForm {
  Q_OBJECT

 public:
  explicit TfrmLineChart(QWidget* owner = nullptr);

  bool Follows(DataChange change) const override;
  void RefreshContents(DataChange change) override;

  // The refresh with the item that asked for it: "Refresh" reads the crossing log from its start.
  void FormShow(QAction* sender);

  const LineChart& Chart() const { return chart_; }

  QWidget* pnlCrossingDetails = nullptr;
  QLabel *labNr, *labLap, *labDriver, *labElapsedTime, *labTOD, *labCarInFront, *labCarBehind, *labGapBehind,
      *labGapLead;
  QPushButton *btnPageLeft, *btnPause, *btnPageRight;
  StringGrid* sgdIndex = new StringGrid(this);
  StringGrid* sgdResults = new StringGrid(this);
  StringGrid* sgdDetails = new StringGrid(this);
  QMenu* ppmMenu = nullptr;
  QAction *mnuUseClassColors, *mnuHighlightMouseOverCar, *mnuHighlightCar, *mnuLockTop, *mnuAddToLapTimeChart,
      *mnuPrint, *mnuSaveCSV, *mnuClose, *mnuRefresh;

 private:
  void BuildDetailsPanel();
  void BuildMenu();
  // The chart's texts as the grid draws them: what "Print" and "Save CSV" put out.
  GridCells ShownCells() const;
  void ShowChart(bool followRows, bool followColumns);
  void sgdResultsDrawCell(int col, int row, const QRect& rect, GridDrawState state, QPainter& painter);
  void sgdIndexDrawCell(int col, int row, const QRect& rect, GridDrawState state, QPainter& painter);
  // Hides the columns of the lines that are not shown, for the columns added since the last call.
  void SizeNewColumns();
  // The index grid's panel as wide as its two columns.
  void FitIndexPanel();

  // Reads the crossings logged since the last read while the window is hidden.
  void ReadWhileHidden();

  LineChart chart_;
  QTimer* tmrHidden_ = nullptr;
  QAction* refresh_sender_ = nullptr;
  QWidget* pnlIndex = nullptr;
  // The columns sized so far, for the track's number of lines then.
  int sized_columns_ = 0;
  int sized_lines_ = 0;
};

}  // namespace tarvik
