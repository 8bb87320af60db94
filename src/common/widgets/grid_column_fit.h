#pragma once
// Column widths fitted to the texts a grid shows: of a string grid, and of a table view over an
// in-memory table.

class QTableView;

namespace tarvik {

class StringGrid;

// Fits the widths of the columns wider than 0 to their widest text plus the margin; with shrink a
// column may get narrower (an all-empty one is hidden), and the header row counts when asked.
void AutoSizeGridColumns(StringGrid& grid, int margin, bool shrink, bool includeHeader);

// Sets each column to the widest of its field's texts (and its label, when titles count) plus the
// margin and 5 pixels; without shrink a column never gets narrower; a column left at 0 is hidden.
void AutoSizeDBGridColumns(QTableView& grid, int margin, bool shrink, bool titles);

}  // namespace tarvik
