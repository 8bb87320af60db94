#pragma once
// The chart's values as a table ("Save CSV", "Copy Data to Clipboard"): a row number column, then one
// column per series headed by its title in double quotes; one row for every row key from the smallest
// to the largest (a lap, also on a time axis, or a sorted point's place), each cell the series' value
// in that row or a blank. Numbers are fixed-point, 6 significant digits, with the given decimals.
#include <QString>
#include <QStringList>

#include "graphs/chart_model.h"

namespace tarvik {

// The CSV file's lines (without line ends): every cell ends with ",", numbers with "." as the decimal
// mark, titles quoted as RFC 4180 says and guarded against being read as formulas.
QStringList ChartCsvLines(const ChartModel& chart, int decimals);

// The clipboard text: every cell ends with a tab, every row (the header too) with a lone CR, numbers
// with the program's decimal separator.
QString ChartClipboardText(const ChartModel& chart, int decimals);

}  // namespace tarvik
