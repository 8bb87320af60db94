/*
 * Puts grids on the clipboard as text or as pictures. GridClipboardText works from a string grid's
 * cell store and DataSetClipboardText from the table behind a data grid; both only build a string,
 * and the two Copy functions hand it to the application's clipboard. Pictures take another path:
 * ImageToClipboard looks at the object it gets, finds the widget to grab, for a menu item by way
 * of the popup menu that holds it, and sets the image.
 */
#include "common/widgets/grid_clipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QImage>
#include <QMenu>

#include "common/locale_time_text.h"
#include "common/time_format.h"
#include "common/widgets/grid_csv.h"
#include "common/widgets/menu_command.h"
#include "common/widgets/string_grid.h"
#include "platform/date_time.h"
#include "platform/dialogs.h"
#include "platform/mem_table_model.h"

namespace tarvik {
namespace {

// Compares the whole header without regard to case: "Driver" is in the list, while "Driver 2" is
// not and so counts as marked.
bool MarkedColumn(const QString& header) {
  static const QStringList kUnmarked = {"NAME", "DRIVER", "DIFF", "GAP", "STATUS", "QSTATUS", "CLASS"};
  return !kUnmarked.contains(header.toUpper());
}

bool StartsOrEndsWithDigit(const QString& text) {
  return !text.isEmpty() && (text.front().isDigit() || text.back().isDigit());
}

// The `shown` texts are looked up by `recNo`, which counts from 1, and the table's values by
// `row`, so both must mean the same record. Special cases go by the column's label, not by the
// field's name.
QString DataSetValueText(const MemTable& table, int row, int recNo, const DBGridColumn& column, bool times,
                         int decimals, const DBGridCellTexts& shown) {
  const QString label = DBGridColumnLabel(table, column);
  if (shown) {
    const QString text = shown(recNo, column.Field);
    return label == QLatin1String("P") && text.trimmed().isEmpty() ? QString::number(recNo) : text;
  }
  const MemField& def = table.FieldDef(column.Field);
  const QVariant& value = table.Value(row, column.Field);
  // A date-time field holds days as a number.
  if (def.type == MemFieldType::kDateTime)
    return value.isNull() ? QString()
                          : FromTDateTime(value.toDouble())
                                .toString(WithDecimalSeparator(QStringLiteral("MM/dd/yyyy h:mm:ss.zzz")));
  if (def.type == MemFieldType::kFloat && !value.isNull()) {
    // The times option passes over labels that start with T or P or contain "speed" in any case.
    // The test below works without the option: "TOD" starts with T, so only that test makes it a
    // time.
    const bool timeLabel = !label.startsWith(QLatin1Char('T')) && !label.startsWith(QLatin1Char('P')) &&
                           !label.contains(QLatin1String("SPEED"), Qt::CaseInsensitive);
    if ((times && timeLabel) || label.contains(QLatin1String("Elapsed")) ||
        label.contains(QLatin1String("TOD")))
      return FormatSeconds(value.toDouble(), true, decimals);
  }
  // The field's own text: a float with the program's decimal separator.
  const QString text = MemTableModel::DefaultText(def.type, value);
  return label == QLatin1String("P") && text.isEmpty() ? QString::number(recNo) : text;
}

// The grid or window the item's popup menu was opened on.
void ImageOfPopupComponent(const QAction& item) {
  QMenu* menu = nullptr;
  // An action can belong to other objects than menus, so the first QMenu among them counts;
  // without one nothing is copied.
  for (QObject* owner : item.associatedObjects())
    if ((menu = qobject_cast<QMenu*>(owner))) break;
  QWidget* control = menu ? PopupComponent(*menu) : nullptr;
  if (!control) return;
  if (control->isWindow()) {
    if (control->isVisible()) ImageToClipboard(control->grab().toImage());
  } else if (qobject_cast<StringGrid*>(control) || control->inherits("QTableView")) {
    ImageToClipboard(control->grab().toImage());
  } else {
    ShowMessage(control->objectName());
  }
}

}  // namespace

QString StripCellMarks(const QString& text) {
  if (!StartsOrEndsWithDigit(text)) return text;
  QString stripped = text;
  for (const QChar mark : QStringLiteral("TWAXYR*PKC")) {
    // One occurrence of a mark goes, wherever it stands: "T12.345*" becomes "12.345", but "PP7"
    // becomes "P7".
    const qsizetype at = stripped.indexOf(mark);
    if (at >= 0) stripped.remove(at, 1);
  }
  return stripped;
}

QString GridClipboardText(const GridCells& cells, const QList<int>& colWidths, bool stripMarks,
                          const QString& separator) {
  const QString sep = separator.isEmpty() ? QStringLiteral("\t") : separator;
  QStringList rows;
  for (int row = 0; row < cells.RowCount(); ++row) {
    QString line;
    for (int col = 0; col < cells.ColCount(); ++col) {
      // A column without an entry in colWidths counts as 1 wide and is copied.
      if (colWidths.value(col, 1) <= 0) continue;
      const QString& text = cells.Cell(col, row);
      const bool strip = stripMarks && row > 0 && col > 0 && MarkedColumn(cells.Cell(col, 0));
      line += strip ? StripCellMarks(text) : text;
      // This looks at the column's place in the grid, not at whether a shown column follows: with
      // the last of three columns hidden, a row still ends in a separator.
      if (col < cells.ColCount() - 1) line += sep;
    }
    rows.append(line);
  }
  return rows.join(QLatin1Char('\r'));
}

QString DataSetClipboardText(const MemTable& table, const QList<DBGridColumn>& columns, bool times,
                             int decimals, const DBGridCellTexts& shown) {
  QStringList lines;
  QString header;
  for (const DBGridColumn& column : columns)
    if (column.ScreenWidth > 0) header += DBGridColumnLabel(table, column) + QLatin1Char('\t');
  lines.append(header);
  for (int recNo = 1; recNo <= table.RecordCount(); ++recNo) {
    const int row = table.RowOfRecord(recNo);
    QString line;
    for (const DBGridColumn& column : columns)
      if (column.ScreenWidth > 0)
        line += DataSetValueText(table, row, recNo, column, times, decimals, shown) + QLatin1Char('\t');
    lines.append(line);
  }
  return lines.join(QStringLiteral("\r\n"));
}

void CopyGridToClipboard(const StringGrid& grid, bool stripMarks, const QString& separator) {
  QApplication::clipboard()->setText(
      GridClipboardText(grid.Cells(), GridColumnWidths(grid), stripMarks, separator));
}

void CopyDBGridToClipboard(const MemTable& table, const QList<DBGridColumn>& columns, bool times,
                           int decimals, const DBGridCellTexts& shown) {
  QApplication::clipboard()->setText(DataSetClipboardText(table, columns, times, decimals, shown));
}

void ImageToClipboard(const QImage& image) {
  // A null image leaves the clipboard's content as it was.
  if (!image.isNull()) QApplication::clipboard()->setImage(image);
}

void ImageToClipboard(QObject* object) {
  if (auto* item = qobject_cast<QAction*>(object)) {
    ImageOfPopupComponent(*item);
  } else if (auto* control = qobject_cast<QWidget*>(object); control && control->isVisible()) {
    ImageToClipboard(control->grab().toImage());
  }
}

}  // namespace tarvik
