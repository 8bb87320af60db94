#pragma once
// The export commands of the report windows whose grid shows an in-memory table (a table view over a
// MemTableModel): its records as tab-separated clipboard text, the whole table as a CSV file, and
// column widths fitted to the texts. CSV cells are quoted as RFC 4180 says; string fields are
// guarded against formulas, numbers and times are not.
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/mem_table.h"

class QTableView;

namespace tarvik {

class MemTableModel;

// The clipboard text of a table view: a line of the shown columns' labels, then one line per record,
// every value followed by a tab, lines joined by CR LF. Float fields read as times (FormatSeconds,
// compact, `decimals`) when `times` is set and the label neither starts with "T" or "P" nor contains
// "SPEED" (any case), and always when the label contains "Elapsed" or "TOD"; date-times read as
// "MM/dd/yyyy h:mm:ss.zzz"; an empty cell of a column labelled "P" reads as the record's line number.
QString DataSetClipboardText(const QTableView& grid, bool times, int decimals);
void CopyDBGridToClipboard(const QTableView& grid, bool times, int decimals);

// Every field by name, then every record, each value followed by a comma; a field named "TOD" holds
// seconds of the day and is written as "hh:mm:ss.zzz".
QStringList DataSetCsvLines(const MemTable& table, const MemTableModel& texts);

// Writes the dataset CSV (".csv" added when the name has no extension); no table writes nothing. The
// error text, or nothing.
std::optional<QString> SaveDataSetToCSV(const QTableView* grid, const QString& fileName);

// The model of a table view showing an in-memory table, or none.
const MemTableModel* TableModelOf(const QTableView& grid);

// Sets each column to the widest of its field's texts (and its label, when titles count) plus the
// margin and 5 pixels; without shrink a column never gets narrower; a column left at 0 is hidden.
void AutoSizeDBGridColumns(QTableView& grid, int margin, bool shrink, bool titles);

}  // namespace tarvik
