#pragma once
// The main window's session results grid (sgdSessionResults): one row per car in the chosen order,
// one column per field code, the feed alarm and in-pit banners, and the column sets and widths.
// The main window hosts it, installs its caption sink and feed-state source, and calls
// UpdateScoreboard from the display refresh.
#include <QLabel>
#include <array>
#include <functional>

#include "common/widgets/cell_text_cache.h"
#include "common/widgets/string_grid.h"
#include "grids/results_cell_style.h"
#include "grids/results_scoreboard.h"

namespace tarvik {

class SessionResultsGrid : public StringGrid {
  Q_OBJECT

 public:
  explicit SessionResultsGrid(QWidget* parent = nullptr);

  ResultsOptions Results;
  ScoreboardOptions Scoreboard;
  bool GridBorders = true;    // "Grid borders"
  bool ShadeRows = true;      // "Shade Rows"
  bool CarColorRows = false;  // "Car Color Rows"
  bool HeatMapCells = false;  // "Heat Map"
  int RowSpace = 0;           // pixels added to the row height

  // The banners over the track map; either may be absent.
  QLabel* txtCarsInPit = nullptr;
  QLabel* txtAnnouncements = nullptr;

  std::function<FeedState()> FeedStateSource = [] { return FeedState{}; };
  CaptionSink SetCaption = [](const QString&) {};
  // Refreshes the visible extra scoreboard windows after the grid.
  std::function<void()> RefreshTimingWindows = [] {};

  // Fills the grid from the view copy and updates both banners.
  void UpdateScoreboard();

  // Twelve columns for the session type; returns the header of the status grid's column 2.
  QString SetDefaultResultsColumns(const QString& runType);
  // True while the headers are one of the default column sets, as no user has changed them.
  bool ShowsDefaultColumns() const;

  // Row height from the font; with resetWidths every column first takes the default time width,
  // else hidden (width 0) columns stay hidden. Known headers get the width of their widest sample text.
  void SessionResultsColumnSizes(bool resetWidths);
  // A default column set given stored widths (a layout saved by an earlier version): every shown column
  // narrower than its widest value takes that width; hidden ones stay hidden.
  void WidenDefaultColumns();

 signals:
  // "Sort by QRank+" was asked for without a qualifying lap: the menu item is to be unchecked.
  void QualifyingLapSortSwitchedOff();
  // A digit key was pressed on the grid: the car search opens.
  void DigitTyped();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void PaintBodyCell(int col, int row, const QRect& rect, GridDrawState state, QPainter& painter) override;

 private:
  QStringList Headers() const;
  // The width of the column's header and widest sample text; 0 for a header without samples.
  int SampleWidth(int col) const;
  ColouringOptions Colouring() const;
  // Paints a cell by the colouring rules; a failure names the cell in the caption. A cell that starts
  // out of view is not painted (false).
  bool DrawResultsCell(int col, int row, const QRect& rect, QPainter& painter,
                       const ColouringOptions& colouring);
  void PaintCellStyle(const CellStyle& style, int col, int row, const QRect& rect, QPainter& painter);
  void PaintHeader(int col, const QRect& rect, QPainter& painter);
  void UseFont(const CellTextCache& texts, QPainter& painter);
  // Columns narrower than a picture they show take the picture's width.
  void FitPictureColumns();
  void UpdateFeedAlarm();
  // The cell fonts follow the grid's font and GrowFont.
  void RefreshCellFonts();
  CellTextCache& TextsFor(const CellStyle& style);
  const RowBase& RowBaseOf(int row);

  // The grid's font regular, italic, grown and grown italic, each with its laid-out texts.
  std::array<CellTextCache, 4> texts_;
  // The cache whose font the painter of the paint under way holds (setting a font costs a look-up of
  // the screen); none at the start of a paint.
  const CellTextCache* painterFont_ = nullptr;
  // The colouring of the body paint under way.
  ColouringOptions bodyColouring_;
  bool fontsValid_ = false;
  int fontsGrownBy_ = 0;
  // The base look of the row painted last: a row's cells are painted one after the other.
  struct RowMemo {
    int Row = -1;
    QString Number;
    RowBase Base;
  } rowMemo_;
};

}  // namespace tarvik
