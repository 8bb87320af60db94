#pragma once
// The export commands every report window offers on its string grid: copy the grid's text to the
// clipboard, save it as a CSV file, copy a picture of a grid or window, and fit the column widths to
// their texts. The text builders work on the cell store and the column widths alone, so they are
// tested without a window; the CSV cells are quoted as RFC 4180 says and guarded against formulas.
#include <QList>
#include <QString>
#include <optional>

#include "common/widgets/grid_cells.h"

class QImage;
class QObject;

namespace tarvik {

class StringGrid;

// A cell's text without the results grid's marks ("T", "W", "A", "X", "Y", "R", "*", "P", "K", "C",
// the first of each), when the cell is a data cell of a column whose header is not a name, gap, status
// or class column, and its text starts or ends with a digit. Other cells come back unchanged.
QString StripGridMarks(const GridCells& cells, int col, int row);

// Every row (the header row too); every column wider than 0, each cell followed by the separator
// (a tab when empty) unless it is in the grid's last column; rows joined by a lone CR.
QString GridClipboardText(const GridCells& cells, const QList<int>& widths, bool stripMarks,
                          const QString& separator);

// One line per row: column 0 always, then every further column wider than 0.
QStringList GridCsvLines(const GridCells& cells, const QList<int>& widths);

// The grid's column widths, column by column.
QList<int> ColumnWidths(const StringGrid& grid);

void CopyGridToClipboard(const StringGrid& grid, bool stripMarks, const QString& separator);

// Writes the grid CSV (".csv" added when the name has no extension). The error text, or nothing.
std::optional<QString> SaveGridToCSV(const StringGrid& grid, const QString& fileName);

// Fits the widths of the columns wider than 0 to their widest text plus the margin; with shrink a
// column may get narrower (an all-empty one is hidden), and the header row counts when asked.
void AutoSizeGridColumns(StringGrid& grid, int margin, bool shrink, bool includeHeader);

// A picture on the clipboard: a visible window's client area, an image, or, for an item of a pop-up
// menu, the grid or window the menu was opened on (any other control names itself in a message).
void ImageToClipboard(QObject* object);
void ImageToClipboard(const QImage& image);

}  // namespace tarvik
