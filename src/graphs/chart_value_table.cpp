#include "graphs/chart_value_table.h"

#include <QHash>
#include <algorithm>
#include <limits>

#include "common/csv_file.h"
#include "common/fixed_format.h"
#include "platform/number_conversion.h"

namespace tarvik {

namespace {

struct Table {
  QStringList Header;               // the series titles
  QList<QHash<int, double>> Cells;  // per series: row key -> value (the first point of the row)
  int FirstRow = 0;
  int LastRow = -1;
};

Table ValueTable(const ChartModel& chart) {
  Table table;
  int first = std::numeric_limits<int>::max();
  int last = std::numeric_limits<int>::min();
  for (const ChartSeries& series : chart.Series) {
    table.Header.append(series.Title);
    QHash<int, double>& cells = table.Cells.emplace_back();
    for (const ChartPoint& point : series.Points) {
      const int row = point.ValueRow();
      if (!cells.contains(row)) cells.insert(row, point.Y);
      first = std::min(first, row);
      last = std::max(last, row);
    }
  }
  if (first <= last) {
    table.FirstRow = first;
    table.LastRow = last;
  }
  return table;
}

struct Layout {
  QString Terminator;  // after every cell
  QString EmptyCell;   // a cell without a value, terminator included
  bool PointDecimals;  // "." whatever the program's separator
};

QString Number(double value, int decimals, bool pointDecimals) {
  QString text = FormatFixed(value, 6, decimals);
  if (pointDecimals) text.replace(DecimalSeparator(), u'.');
  return text;
}

QStringList Lines(const ChartModel& chart, int decimals, const Layout& layout,
                  QString (*quoteTitle)(const QString&)) {
  const Table table = ValueTable(chart);
  QString header = u'#' + layout.Terminator;
  for (const QString& title : table.Header) header += quoteTitle(title) + layout.Terminator;
  QStringList lines{header};
  for (int row = table.FirstRow; row <= table.LastRow; ++row) {
    QString line = QString::number(row) + layout.Terminator;
    for (const QHash<int, double>& cells : table.Cells) {
      const auto found = cells.constFind(row);
      line += found == cells.cend() ? layout.EmptyCell
                                    : Number(*found, decimals, layout.PointDecimals) + layout.Terminator;
    }
    lines.append(line);
  }
  return lines;
}

QString InDoubleQuotes(const QString& title) { return u'"' + title + u'"'; }

// A series title as a CSV cell: made formula-safe and quoted like any text cell, and in double quotes
// even when it needs none, as the clipboard's header has it.
QString QuotedCsvTitle(const QString& title) {
  const QString cell = CsvCell(title, true);
  return cell.startsWith(u'"') ? cell : InDoubleQuotes(cell);
}

}  // namespace

QStringList ChartCsvLines(const ChartModel& chart, int decimals) {
  return Lines(chart, decimals, {QStringLiteral(","), QStringLiteral(" ,"), true}, QuotedCsvTitle);
}

QString ChartClipboardText(const ChartModel& chart, int decimals) {
  const QStringList lines =
      Lines(chart, decimals, {QStringLiteral("\t"), QStringLiteral(" \t"), false}, InDoubleQuotes);
  return lines.join(u'\r') + u'\r';
}

}  // namespace tarvik
