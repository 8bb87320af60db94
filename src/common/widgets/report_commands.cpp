/*
 * Connects the grid and table views to the printing, CSV and clipboard writers. The print commands
 * show the print dialog on the shared printer, then describe what the view shows and hand
 * PrintReport a callback that draws the table below the header line. The CSV commands ask for a
 * file name first and build the lines afterwards. Where a string grid's shown texts differ from
 * its cells, the texts come from the caller while widths, font and colours still come from the
 * grid.
 */
#include "common/widgets/report_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QPrinter>
#include <QTableView>

#include "common/csv_file.h"
#include "common/widgets/grid_clipboard.h"
#include "common/widgets/grid_csv.h"
#include "common/widgets/grid_printing.h"
#include "common/widgets/string_grid.h"
#include "platform/dialogs.h"
#include "platform/mem_table_model.h"

namespace tarvik {
namespace {

const QString kSaveCsvTitle = QStringLiteral("Save CSV");
const QString kCsvFileTypes = QStringLiteral("CSV|*.csv|All Files|*.*");

// The texts of a data grid's cells as its model shows them (rows in the grid's order).
DBGridCellTexts ShownCellTexts(const QTableView& grid) {
  // The returned function keeps the bare model pointer, so it must not be called after the model
  // is gone. Records count from 1 and model rows from 0: record 1 reads row 0.
  const QAbstractItemModel* model = grid.model();
  return [model](int recNo, int field) { return model->index(recNo - 1, field).data().toString(); };
}

}  // namespace

const MemTable* TableOf(const QTableView& grid) {
  const auto* model = qobject_cast<const MemTableModel*>(grid.model());
  return model ? model->Table() : nullptr;
}

QList<DBGridColumn> DBGridColumnsOf(const QTableView& grid) {
  QList<DBGridColumn> columns;
  const QAbstractItemModel* model = grid.model();
  const MemTable* table = TableOf(grid);
  // Without a MemTable behind the view the count is 0, so the list stays empty and `model` is not
  // used.
  for (int field = 0; field < (table ? table->FieldCount() : 0); ++field)
    columns.append({field, grid.isColumnHidden(field) ? 0 : grid.columnWidth(field),
                    model->headerData(field, Qt::Horizontal, Qt::DisplayRole).toString()});
  return columns;
}

void PrintWithDialog(QWidget*, const std::function<void(QPagedPaintDevice&)>& print) {
  QPrinter& printer = ProgramPrinter();
  if (AppDialogs().ShowPrintDialog(printer)) print(printer);
}

void SaveCsvWithDialog(const QString& title, const QString& fileTypes,
                       const std::function<void(const QString&)>& save) {
  FileDialogOptions options;
  options.title = title;
  options.filter = fileTypes;
  options.defaultExt = QStringLiteral("csv");
  const QString fileName = AppDialogs().SaveFileName(options);
  // An empty name ends the command here, before `save` has built or written a thing.
  if (fileName.isEmpty()) return;
  try {
    // Only a CsvFileError becomes a message to the user; another exception passes on to the
    // caller.
    save(fileName);
  } catch (const CsvFileError& error) {
    ShowError(QString::fromUtf8(error.what()));
  }
}

void PrintReport(const QString& caption, const std::function<void(QPrinter&, QPainter&, int top)>& body) {
  QPrinter& printer = ProgramPrinter();
  if (!AppDialogs().ShowPrintDialog(printer)) return;
  // The overload taking a device does the header, title and footer; the lambda drops the title
  // text and passes the printer on, which the body needs for its measures.
  PrintReport(printer, caption,
              [&](QPainter& painter, const QString&, int top) { body(printer, painter, top); });
}

void PrintGridReport(const StringGrid& grid, const QString& caption) {
  PrintGridReport(grid, caption, grid.Cells());
}

void PrintGridReport(const StringGrid& grid, const QString& caption, const GridCells& shown) {
  PrintWithDialog(nullptr, [&](QPagedPaintDevice& printer) {
    StringGridPrint print = StringGridPrintOf(grid);
    // Only the texts are exchanged. The description holds a pointer to `shown`, which must
    // therefore live until the printing is done; PrintWithDialog runs this lambda before it
    // returns.
    print.Cells = &shown;
    PrintReport(printer, caption, [&](QPainter& painter, const QString& title, int y) {
      PrintStringGrid(painter, printer, print, title, y);
    });
  });
}

void PrintTableReport(const QTableView& grid, const QString& caption, bool times, int decimals) {
  PrintWithDialog(nullptr, [&](QPagedPaintDevice& printer) {
    DBGridPrint print;
    print.Table = TableOf(grid);
    print.Columns = DBGridColumnsOf(grid);
    print.Font = grid.font();
    print.FloatsAsTimes = times;
    print.Decimals = decimals;
    print.ShownText = ShownCellTexts(grid);
    PrintReport(printer, caption, [&](QPainter& painter, const QString& title, int y) {
      PrintDBGrid(painter, printer, print, title, y);
    });
  });
}

void SaveGridCsvAs(const StringGrid& grid) { SaveGridCsvAs(grid, grid.Cells()); }

void SaveGridCsvAs(const StringGrid& grid, const GridCells& shown) {
  SaveCsvWithDialog(kSaveCsvTitle, kCsvFileTypes, [&](const QString& fileName) {
    WriteCsvFile(fileName, GridCsvLines(shown, GridColumnWidths(grid)));
  });
}

void SaveTableCsvAs(const QTableView& grid) {
  SaveCsvWithDialog(kSaveCsvTitle, kCsvFileTypes, [&grid](const QString& fileName) {
    if (const MemTable* table = TableOf(grid))
      WriteCsvFile(fileName, TableCsvLines(*table, DBGridColumnsOf(grid), ShownCellTexts(grid)));
  });
}

void CopyGridText(const StringGrid& grid) { CopyGridToClipboard(grid, false, QStringLiteral("\t")); }

void CopyGridText(const StringGrid& grid, const GridCells& shown) {
  QApplication::clipboard()->setText(
      GridClipboardText(shown, GridColumnWidths(grid), false, QStringLiteral("\t")));
}

void CopyTableText(const QTableView& grid, bool times, int decimals) {
  if (const MemTable* table = TableOf(grid))
    CopyDBGridToClipboard(*table, DBGridColumnsOf(grid), times, decimals, ShownCellTexts(grid));
}

void CopyPicture(QWidget& widget) { ImageToClipboard(&widget); }

std::optional<QFont> ChooseFont(const QFont& initial) { return AppDialogs().ChooseFont(initial); }

}  // namespace tarvik
