#pragma once
// One refresh of the pit windows window, apart from the window: the table of the cars in running
// order (position, number, name, total pit lane time, fuel left, next stop with the stops still
// needed, then each past stop's lap and pit lane time, most recent first) and the chart elements of
// each car row. It reads and writes the view copy as the window does; the window shows the cells.
#include <QFont>
#include <QImage>
#include <QList>
#include <functional>

#include "common/widgets/grid_cells.h"
#include "strategy/pit_windows_chart.h"

namespace tarvik {

struct PitWindowsTable {
  GridCells* cells = nullptr;  // the table's cells (the window's grid, or a store of their own)
  QList<int> colWidths = QList<int>(8, 56);
  int rowHeight = 16;
  QFont font;
  // The table's and the chart's texts laid out in the font, and the chart's text boxes, kept from one
  // refresh to the next.
  PitChartTexts texts;
  // Where a table row stands on the chart: its top (below 1 when it is not visible) and height.
  std::function<PitChartRow(int row)> rowPlace;
};

struct PitWindowsRefreshOptions {
  PitChartOptions chart;
  bool showAllCars = true;
  bool fullName = true;
  QString onlyClass;  // when not empty: the cars of other classes are left out
};

// Header texts and widths: column 0 to 7 "", "Nr", "Name", "Total", "Fuel", "Next(#Rq)", "Stop N",
// "Pit Time", then "Stop -m" and "Pit Time" pairs; each column at least as wide as its widest text, heading
// included.
void SetTableHeaders(PitWindowsTable& table);

// Refreshes the table (its headings and column widths too) and paints the chart on `chart` from the view
// copy. Nothing when the view session has no track length. Rows below the last one filled are emptied.
// Returns whether a row was filled (the window checks "Show All Cars" again when none was).
bool RefreshPitWindows(PitWindowsTable& table, QImage& chart, const PitWindowsRefreshOptions& options,
                       TColor formColor);

}  // namespace tarvik
