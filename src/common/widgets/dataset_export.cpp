/*
 * Turns the table behind a grid into clipboard text or CSV lines and fits the grid's columns to
 * it. Work that starts from a grid goes through TableModelOf first, which gives nothing unless the
 * grid shows a model with a table. The clipboard path follows the grid, taking its shown columns
 * under the model's labels, while the CSV path follows the table, taking each field under its own
 * name even where its column is hidden.
 */
#include "common/widgets/dataset_export.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QTime>

#include "common/csv_text.h"
#include "common/time_format.h"
#include "platform/date_time.h"
#include "platform/mem_table_model.h"

namespace tarvik {

namespace {

constexpr double kSecondsPerDay = 86400;

QString Label(const MemTableModel& model, int field) {
  return model.headerData(field, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString CellText(const MemTableModel& model, int record, int field) {
  return model.data(model.index(record, field), Qt::DisplayRole).toString();
}

bool ReadsAsTime(const QString& label, bool times) {
  if (label.contains(QStringLiteral("Elapsed")) || label.contains(QStringLiteral("TOD"))) return true;
  return times && !label.startsWith(u'T') && !label.startsWith(u'P') &&
         !label.contains(QStringLiteral("SPEED"), Qt::CaseInsensitive);
}

// Date-times and integers are formatted from the raw value, with null giving an empty cell. Floats
// that do not read as times, null floats and the remaining types end in the model's display text.
QString ClipboardValue(const MemTableModel& model, int record, int field, bool times, int decimals) {
  const MemTable& table = *model.Table();
  // Model rows count from 0 and the table's records from 1, hence the + 1.
  const QVariant& value = table.Value(table.RowOfRecord(record + 1), field);
  const QString label = Label(model, field);
  switch (table.FieldDef(field).type) {
    case MemFieldType::kDateTime:
      if (value.isNull()) return {};
      return FromTDateTime(value.toDouble()).toString(QStringLiteral("MM/dd/yyyy h:mm:ss.zzz"));
    case MemFieldType::kInteger:
      return value.isNull() ? QString() : QString::number(value.toInt());
    case MemFieldType::kFloat:
      if (!value.isNull() && ReadsAsTime(label, times))
        return FormatSeconds(value.toDouble(), true, decimals);
      break;
    default:
      break;
  }
  const QString text = CellText(model, record, field);
  if (label == u"P" && text.isEmpty()) return QString::number(record + 1);
  return text;
}

// A "TOD" value (seconds of the day) as a time of day; nothing when it is not a number.
std::optional<QString> TimeOfDayText(const QVariant& value) {
  // Stays false for a null, so null and non-numeric values both return nothing and the caller
  // falls back to the display text.
  bool ok = false;
  const double seconds = value.isNull() ? 0 : value.toDouble(&ok);
  if (!ok) return std::nullopt;
  const double dayFraction = seconds / kSecondsPerDay;
  // The whole days are dropped: 90000.5 s is 1 day and 3600.5 s, written as 01:00:00.500, and -1 s
  // becomes 23:59:59.000. The final remainder turns a value rounded up to 86400000 into 0, because
  // QTime has no such time.
  const int64_t milliseconds =
      int64_t(std::llround((dayFraction - std::floor(dayFraction)) * kSecondsPerDay * 1000)) % 86400000;
  return QTime::fromMSecsSinceStartOfDay(int(milliseconds)).toString(QStringLiteral("hh:mm:ss.zzz"));
}

}  // namespace

// A model without a table counts as none, so callers may dereference Table() on any result that is
// not null.
const MemTableModel* TableModelOf(const QTableView& grid) {
  const auto* model = qobject_cast<const MemTableModel*>(grid.model());
  return model && model->Table() ? model : nullptr;
}

QString DataSetClipboardText(const QTableView& grid, bool times, int decimals) {
  const MemTableModel* model = TableModelOf(grid);
  if (!model) return {};
  QList<int> fields;
  for (int field = 0; field < model->columnCount(); ++field) {
    // A hidden column reports a width of 0, so it is left out of the header and the lines alike.
    if (grid.columnWidth(field) > 0) fields.append(field);
  }
  QStringList lines;
  QString header;
  for (int field : fields) header += Label(*model, field) + u'\t';
  lines.append(header);
  for (int record = 0; record < model->rowCount(); ++record) {
    QString line;
    for (int field : fields) line += ClipboardValue(*model, record, field, times, decimals) + u'\t';
    lines.append(line);
  }
  return lines.join(QStringLiteral("\r\n"));
}

void CopyDBGridToClipboard(const QTableView& grid, bool times, int decimals) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QApplication::clipboard()->setText(DataSetClipboardText(grid, times, decimals));
  QApplication::restoreOverrideCursor();
}

// The two arguments must describe the same table: raw values come from table and display texts
// from texts, under the same record and field numbers.
QStringList DataSetCsvLines(const MemTable& table, const MemTableModel& texts) {
  QStringList lines;
  QString header;
  for (int field = 0; field < table.FieldCount(); ++field)
    header += CsvField(table.FieldDef(field).name) + u',';
  lines.append(header);
  for (int record = 0; record < table.RecordCount(); ++record) {
    const int row = table.RowOfRecord(record + 1);
    QString line;
    for (int field = 0; field < table.FieldCount(); ++field) {
      const MemField& def = table.FieldDef(field);
      std::optional<QString> text;
      if (def.name == u"TOD") text = TimeOfDayText(table.Value(row, field));
      if (!text) text = CellText(texts, record, field);
      line += (def.type == MemFieldType::kString ? CsvGridField(*text) : CsvField(*text)) + u',';
    }
    lines.append(line);
  }
  return lines;
}

std::optional<QString> SaveDataSetToCSV(const QTableView* grid, const QString& fileName) {
  const MemTableModel* model = grid ? TableModelOf(*grid) : nullptr;
  if (!model) return std::nullopt;
  return WriteCsvFile(WithCsvExtension(fileName), DataSetCsvLines(*model->Table(), *model));
}

void AutoSizeDBGridColumns(QTableView& grid, int margin, bool shrink, bool titles) {
  const MemTableModel* model = TableModelOf(grid);
  const int columns = grid.model() ? grid.model()->columnCount() : 0;
  const QFontMetrics metrics(grid.font());
  QList<int> widths(columns, 0);
  for (int col = 0; col < columns; ++col) {
    const int labelWidth =
        metrics.horizontalAdvance(grid.model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString());
    // Shrinking forgets the present width and starts from the label or from 0; the record loop
    // below then widens the column to its longest text.
    if (shrink) {
      widths[col] = titles ? labelWidth : 0;
    } else if (model && grid.columnWidth(col) > 0) {
      // The margin and the 5 pixels come off here because the last loop adds them again. With
      // margin 10, a column 105 wide starts at 90 and is set back to 105 unless its label or a
      // text is wider than 90.
      widths[col] = std::max(labelWidth, grid.columnWidth(col) - margin - 5);
    }
  }
  if (model) {
    const MemTable& table = *model->Table();
    for (int record = 1; record <= table.RecordCount(); ++record) {
      const int row = table.RowOfRecord(record);
      for (int col = 0; col < columns; ++col) {
        if (grid.columnWidth(col) <= 0) {
          widths[col] = 0;
          continue;
        }
        const QString text = MemTableModel::DefaultText(table.FieldDef(col).type, table.Value(row, col));
        widths[col] = std::max(widths[col], metrics.horizontalAdvance(text));
      }
    }
  }
  for (int col = 0; col < columns; ++col)
    grid.setColumnWidth(col, widths[col] < 1 ? 0 : widths[col] + margin + 5);
}

}  // namespace tarvik
