#pragma once
// The output commands the report windows share: print around the print dialog, or a grid or a table
// under the window's title with the program's header and footer lines; save a CSV file the user picks
// (a write failure shown to the user); copy a grid's text or a picture of it to the clipboard; choose
// a font. Every question goes through the Dialogs seam.
#include <QFont>
#include <QPagedPaintDevice>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "common/widgets/grid_cells.h"
#include "common/widgets/grid_printing.h"
#include "platform/mem_table.h"

class QPainter;
class QPrinter;
class QTableView;

namespace tarvik {

class StringGrid;

// The in-memory table a table view shows (none for another model), and its fields as the view shows
// them: hidden columns 0 wide, each with its label.
const MemTable* TableOf(const QTableView& grid);
QList<DBGridColumn> DBGridColumnsOf(const QTableView& grid);

// Shows the print dialog; when it is confirmed, `print` prints on the chosen printer.
void PrintWithDialog(QWidget* parent, const std::function<void(QPagedPaintDevice&)>& print);

// Asks for a file name with the save dialog (the title, the file types as "CSV|*.csv|All Files|*.*"
// and the default extension "csv"); when one is chosen, `save` writes it. A file that cannot be
// written is reported.
void SaveCsvWithDialog(const QString& title, const QString& fileTypes,
                       const std::function<void(const QString&)>& save);

// "Print": after the print dialog, a header line (the program's title, " - " and the caption), the
// body from the given y (printer pixels; returns nothing), and the header line again as a footer.
void PrintReport(const QString& caption, const std::function<void(QPrinter&, QPainter&, int top)>& body);
// The grid or table printed as a report under "<caption> <event>-<track> (Printed at:...)"; a table's
// cells as the grid shows them.
void PrintGridReport(const StringGrid& grid, const QString& caption);
void PrintTableReport(const QTableView& grid, const QString& caption, bool times, int decimals);

// "Save CSV": the save dialog ("Save CSV", "CSV|*.csv|All Files|*.*"), then the file; a failure is
// shown as an error.
void SaveGridCsvAs(const StringGrid& grid);
void SaveTableCsvAs(const QTableView& grid);

// "Copy to Clipboard": the grid's shown columns, tab-separated; the table's records as the grid shows
// them.
void CopyGridText(const StringGrid& grid);

// A grid whose drawing shows other texts than its cells hold (colour letters in front of a value)
// passes the texts as shown: what is printed, saved and copied is what the window shows.
void PrintGridReport(const StringGrid& grid, const QString& caption, const GridCells& shown);
void SaveGridCsvAs(const StringGrid& grid, const GridCells& shown);
void CopyGridText(const StringGrid& grid, const GridCells& shown);
void CopyTableText(const QTableView& grid, bool times, int decimals);
// "Copy Image To Clipboard": a picture of the widget.
void CopyPicture(QWidget& widget);

// The font dialog (through the Dialogs seam), opened on a font: the chosen font, or nothing when
// cancelled.
std::optional<QFont> ChooseFont(const QFont& initial);

}  // namespace tarvik
