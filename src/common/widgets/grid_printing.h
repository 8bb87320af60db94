#pragma once
// The two table printers of the report windows and the page they print on. PrintDBGrid prints the
// records of a table behind a data grid as a boxed table with a yellow header row; PrintStringGrid
// prints a string grid's cells as a boxed table in the colours the grid shows (taken from the grid's
// own cell-colouring rule). Both write a title line and the header row at the top of every page,
// break pages at the bottom margin and shrink the font when the table is wider than the page (the
// string grid printer no smaller than readable, going on in bands of columns beyond); neither starts
// or ends the print job. PrintReport is a report window's Print command after its dialog: the
// header line, the title, one of the printers and the footer line, on a printer or a PDF writer.
#include <QFont>
#include <QList>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>
#include <functional>

#include "common/colours.h"
#include "common/widgets/grid_cells.h"
#include "platform/mem_table.h"

class QPrinter;

namespace tarvik {

class StringGrid;

// The printer every print command uses, so page settings chosen once stay for the run.
QPrinter& ProgramPrinter();

// The printer's horizontal resolution (pixels per inch) and its physical left and top offsets in pixels.
int PrinterPixelsPerInchX(const QPagedPaintDevice& printer);
int PrinterOffsetX(const QPagedPaintDevice& printer);
int PrinterOffsetY(const QPagedPaintDevice& printer);

// A margin in inches as printer pixels: across the page by the horizontal resolution, down the page by
// the vertical one.
int MarginPixelsX(double inches, const QPagedPaintDevice& printer);
int MarginPixelsY(double inches, const QPagedPaintDevice& printer);

// Names the next document begun on the device (a printer's job, a PDF file's title).
void SetDocumentTitle(QPagedPaintDevice& device, const QString& title);

// Begins painting a document on a printer or a PDF writer; false, the user told why, when it cannot. A
// printer with nowhere to print (no printer installed, no file chosen) is not begun at all: Qt would
// leave it taken, refusing every later print.
bool BeginPrinting(QPainter& painter, QPagedPaintDevice& device);

// The header and footer line of a printed report: the program's title, " - " and the notice, in black
// at size 10 on white. The header is written at (x, y) and returns the y below it and, in `endX`, where
// its text ends; the footer stands one line above the page's foot (page height - PrinterOffsetY).
int PrintHeaderLine(QPainter& painter, QPagedPaintDevice& printer, int x, int y, int* endX = nullptr);
void PrintFooterLine(QPainter& painter, QPagedPaintDevice& printer, int x);
// The height of that line on the printer.
int PrintLineHeight(QPainter& painter, QPagedPaintDevice& printer);

// A field of the grid's table, its column's width on screen (0 or less: not shown) and its display
// label (empty: the field's name).
struct DBGridColumn {
  int Field = 0;
  int ScreenWidth = 0;
  QString Label{};
};

// The label a column shows.
QString DBGridColumnLabel(const MemTable& table, const DBGridColumn& column);

// The text a data grid shows in the cell of a record (numbered from 1 in the grid's order) and field.
using DBGridCellTexts = std::function<QString(int recNo, int field)>;

struct DBGridPrint {
  const MemTable* Table = nullptr;
  QList<DBGridColumn> Columns;
  QFont Font;        // the grid's font
  int FontSize = 0;  // 0: the grid font's size
  bool FloatsAsTimes = false;
  int Decimals = 3;
  // The cells as the grid shows them; without it the values are formatted by the two options above.
  DBGridCellTexts ShownText;
};

// Prints from y (0: the top margin). An error while printing the records shows "Error Printing!".
void PrintDBGrid(QPainter& painter, QPagedPaintDevice& printer, const DBGridPrint& grid, const QString& title,
                 int startY);

struct StringGridPrint {
  const GridCells* Cells = nullptr;
  QList<int> ColWidths;  // screen widths; a column of 0 or less is not printed
  int FixedCols = 0;     // the columns that lead every band of a table wider than the page
  int RowHeight = 0;     // 0: the screen height of "X" in the font
  QFont Font;
  int FontSize = 0;  // 0: the grid font's size, made smaller (down to a readable one) to fit the page
  std::function<TColor(int col, int row)> CellColor;  // the background the grid shows the cell with
  // The title line above the header row of every page; without it the title only names the document.
  bool TitleOnPage = true;
};

// A string grid as it is printed: its cells, column widths and font, each cell in the colour the grid's
// own drawing gives it.
StringGridPrint StringGridPrintOf(const StringGrid& grid);

// Prints from y (0: the top margin) and returns the y below the last printed row and, in `rightX`, the
// x right of the printed table. Every column is printed as wide as its widest text at least; a table
// wider than the page at a readable size goes on in bands of columns, each led by the fixed columns,
// one band after the other; a table starts on a new page when it would fit on one but not in what is
// left of this one, or when not even its header and first rows fit here.
int PrintStringGrid(QPainter& painter, QPagedPaintDevice& printer, const StringGridPrint& grid,
                    const QString& title, int startY, int* rightX = nullptr);

// Asks for the four margins in turn ("Set Print Margins"); each answer is stored at once, a cancel
// keeps the value shown, and an answer that is not a number ends the questions.
void SetPrintMargins();

// The title of a printed report: caption (when there is one) and a blank, event and track of the live
// session and the print time.
QString PrintTitle(const QString& caption);

// Runs the Print command of a report window on a printer: the header line (application title and the
// notice), `printTable` (given the painter, the title and the y below the header), and the footer. The
// title names the document.
void PrintReport(QPagedPaintDevice& printer, const QString& caption,
                 const std::function<void(QPainter&, const QString& title, int y)>& printTable);

}  // namespace tarvik
