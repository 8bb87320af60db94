/*
 * Exports a string grid as clipboard text, CSV file or picture, and fits its columns. The text and
 * CSV builders take the cell store and a list of widths, which ColumnWidths reads from the grid
 * for the copy and save commands. StripGridMarks decides per cell whether marks go, so
 * GridClipboardText only has to ask it. The picture functions end in the QImage overload, which
 * alone touches the clipboard for images.
 */
#include "common/widgets/grid_export.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QWidget>

#include "common/csv_text.h"
#include "common/widgets/popup_component.h"
#include "common/widgets/string_grid.h"
#include "platform/dialogs.h"

namespace tarvik {

namespace {

// Takes the ASCII digits only; QChar::isDigit would accept the digits of other scripts too.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool KeepsMarks(const QString& header) {
  static const QStringList kTextColumns = {"NAME", "DRIVER", "DIFF", "GAP", "STATUS", "QSTATUS", "CLASS"};
  return kTextColumns.contains(header.toUpper());
}

// A column without an entry counts as hidden, so `widths` must cover the columns that are to be
// exported.
int WidthOf(const QList<int>& widths, int col) { return col < widths.size() ? widths[col] : 0; }

void PutWindowImage(QWidget& window) {
  if (window.isVisible()) ImageToClipboard(window.grab().toImage());
}

}  // namespace

void ImageToClipboard(const QImage& image) {
  if (!image.isNull()) QApplication::clipboard()->setImage(image);
}

QString StripGridMarks(const GridCells& cells, int col, int row) {
  QString text = cells.Cell(col, row);
  // The header row and column 0 are left alone, and so are columns whose header is in the list,
  // where a letter such as "P" can be part of the text.
  if (row == 0 || col == 0 || text.isEmpty() || KeepsMarks(cells.Cell(col, 0))) return text;
  if (!IsDigit(text.front()) && !IsDigit(text.back())) return text;
  for (QChar mark : {u'T', u'W', u'A', u'X', u'Y', u'R', u'*', u'P', u'K', u'C'}) {
    // Only the first occurrence of a mark goes: "12.5PP" becomes "12.5P".
    const qsizetype at = text.indexOf(mark);
    if (at >= 0) text.remove(at, 1);
  }
  return text;
}

QString GridClipboardText(const GridCells& cells, const QList<int>& widths, bool stripMarks,
                          const QString& separator) {
  const QString between = separator.isEmpty() ? QStringLiteral("\t") : separator;
  QStringList rows;
  for (int row = 0; row < cells.RowCount(); ++row) {
    QString line;
    for (int col = 0; col < cells.ColCount(); ++col) {
      if (WidthOf(widths, col) <= 0) continue;
      line += stripMarks ? StripGridMarks(cells, col, row) : cells.Cell(col, row);
      // Depends on the column's index alone, so a hidden last column leaves a separator at the end
      // of the line.
      if (col < cells.ColCount() - 1) line += between;
    }
    rows.append(line);
  }
  return rows.join(u'\r');
}

QStringList GridCsvLines(const GridCells& cells, const QList<int>& widths) {
  QStringList lines;
  for (int row = 0; row < cells.RowCount(); ++row) {
    // Column 0 is written without a look at its width, which also lets the further columns begin
    // with their comma.
    QString line = CsvGridField(cells.Cell(0, row));
    for (int col = 1; col < cells.ColCount(); ++col) {
      if (WidthOf(widths, col) > 0) line += u',' + CsvGridField(cells.Cell(col, row));
    }
    lines.append(line);
  }
  return lines;
}

QList<int> ColumnWidths(const StringGrid& grid) {
  QList<int> widths;
  for (int col = 0; col < grid.ColCount(); ++col) widths.append(grid.ColWidth(col));
  return widths;
}

void CopyGridToClipboard(const StringGrid& grid, bool stripMarks, const QString& separator) {
  QApplication::clipboard()->setText(
      GridClipboardText(grid.Cells(), ColumnWidths(grid), stripMarks, separator));
}

std::optional<QString> SaveGridToCSV(const StringGrid& grid, const QString& fileName) {
  return WriteCsvFile(WithCsvExtension(fileName), GridCsvLines(grid.Cells(), ColumnWidths(grid)));
}

void AutoSizeGridColumns(StringGrid& grid, int margin, bool shrink, bool includeHeader) {
  const QFontMetrics metrics(grid.font());
  for (int col = 0; col < grid.ColCount(); ++col) {
    if (grid.ColWidth(col) <= 0) continue;
    // Without shrink the text width starts at the present width less the margin, so adding the
    // margin again cannot narrow the column.
    int width = shrink ? 0 : grid.ColWidth(col) - margin;
    for (int row = includeHeader ? 0 : 1; row < grid.RowCount(); ++row) {
      width = std::max(width, metrics.horizontalAdvance(grid.Cell(col, row)));
    }
    grid.SetColWidth(col, width <= 0 ? 0 : width + margin);
  }
}

void ImageToClipboard(QObject* object) {
  // A widget that is not a window falls through to the action test, fails it and copies nothing.
  if (auto* window = qobject_cast<QWidget*>(object); window && window->isWindow()) {
    PutWindowImage(*window);
    return;
  }
  auto* item = qobject_cast<QAction*>(object);
  if (!item) return;
  QMenu* menu = nullptr;
  for (QObject* owner : item->associatedObjects()) {
    if ((menu = qobject_cast<QMenu*>(owner))) break;
  }
  QWidget* control = menu ? PopupComponent(*menu) : nullptr;
  if (!control) return;
  if (control->isWindow()) {
    PutWindowImage(*control);
  } else if (qobject_cast<StringGrid*>(control) || control->inherits("QTableView")) {
    // A grid is grabbed as a whole widget, without the visibility test that windows get.
    ImageToClipboard(control->grab().toImage());
  } else {
    ShowMessage(control->objectName());
  }
}

}  // namespace tarvik
