#pragma once
// The Copy commands of the report windows: a string grid or the table behind a data grid as text on
// the clipboard, and the picture of a grid. The texts are built without a window.
#include <QList>
#include <QString>
#include <QWidget>

#include "common/widgets/grid_cells.h"
#include "common/widgets/grid_printing.h"
#include "platform/mem_table.h"

class QImage;
class QObject;

namespace tarvik {

class StringGrid;

// A cell without its marks ("T", "W", "A", "X", "Y", "R", "*", "P", "K", "C", the first of each), for a
// cell that starts or ends with a digit.
QString StripCellMarks(const QString& text);

// Every row (rows joined by a CR); every column wider than 0, each cell followed by the separator
// (a tab when empty) unless it is in the grid's last column. With stripMarks, body cells outside
// column 0 and outside the name, driver, gap, status and class columns lose their marks.
QString GridClipboardText(const GridCells& cells, const QList<int>& colWidths, bool stripMarks,
                          const QString& separator);

// The labels, then one line per record (lines joined by CR LF, each value followed by a tab) of the
// shown columns: the texts the grid shows when given, else floats as times by their label and the times
// option; an empty "P" as the line number.
QString DataSetClipboardText(const MemTable& table, const QList<DBGridColumn>& columns, bool times,
                             int decimals, const DBGridCellTexts& shown = {});

void CopyGridToClipboard(const StringGrid& grid, bool stripMarks, const QString& separator);
void CopyDBGridToClipboard(const MemTable& table, const QList<DBGridColumn>& columns, bool times,
                           int decimals, const DBGridCellTexts& shown = {});
// A picture on the clipboard: of a visible control or window (nothing for a hidden one), of an image,
// or, for an item of a popup menu, of the grid or window the menu was opened on (any other control
// names itself in a message).
void ImageToClipboard(QObject* object);
void ImageToClipboard(const QImage& image);

}  // namespace tarvik
