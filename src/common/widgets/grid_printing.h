#pragma once
// The two table printers every report window uses, and their page settings. PrintStringGrid prints a
// string grid as a boxed table in the colours its own cell drawing gives each cell; PrintDBGrid prints
// the records behind a table view with a yellow header row. Both put a title and the header row at
// the top of every page, break pages at the bottom margin and shrink the font when the table is wider
// than the page. Neither starts or ends the print job: the caller opens a painter on the printer,
// prints its own header line, calls one or more printers (each returns or takes the y to go on from)
// and ends the job.
#include <QFont>
#include <QList>
#include <QString>

class QPainter;
class QPrinter;
class QTableView;

namespace tarvik {

class StringGrid;

// The printer every print command uses, so page settings chosen once stay for the run.
QPrinter& ProgramPrinter();

// The program printer's horizontal resolution (pixels per inch) and its physical offsets (pixels).
int PrinterPixelsPerInchX();
int PrinterOffsetY();
int PrinterOffsetX();

// A page being printed: the printer and the painter that is open on it.
struct PrintPage {
  QPrinter& Printer;
  QPainter& Canvas;
};

// How a string grid goes onto paper: the font, the scale from screen pixels to printer pixels, the
// row height and each column's width on paper (0 for hidden columns).
struct StringGridPrintLayout {
  QFont Font;
  double Scale = 1;
  int RowHeight = 0;
  QList<int> ColumnWidths;
};
StringGridPrintLayout LayOutStringGrid(const QPrinter& printer, const StringGrid& grid, int fontSize);

// Prints the grid under the title from startY (0: the top margin); fontSize 0 keeps the grid's.
// Returns the y below the last printed row.
int PrintStringGrid(PrintPage page, const StringGrid& grid, const QString& title, int startY, int fontSize);

// Prints the records of a table view over an in-memory table. Float fields print as times when
// floatsAsTimes is set (except speed fields) and always for "ElapsedTime" and "TOD". A failure shows
// "Error Printing!" and ends the printing; the job stays open for the caller.
void PrintDBGrid(PrintPage page, const QTableView& grid, const QString& title, int startY, int fontSize,
                 bool floatsAsTimes, int decimals);

// Asks for the four margins in turn ("Set Print Margins"); each answer is stored at once, a cancel
// keeps the value shown, and an answer that is not a number ends the questions.
void SetPrintMargins();

// The print title of a window: its caption, the session names and " (Printed at:" with the time.
QString PrintedAtText();

}  // namespace tarvik
