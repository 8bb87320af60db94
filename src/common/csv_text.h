#pragma once
// Cells and lines of the CSV files the program writes (grid and dataset exports, the results CSV):
// quoted as RFC 4180 says, and guarded so that a text from the timing feed is never taken for a
// formula by the spreadsheet that opens the file. Files are UTF-8 with CR LF line ends.
#include <QString>
#include <QStringList>
#include <optional>

namespace tarvik {

// A text cell always in double quotes, inner quotes doubled; a leading "=", "+", "-" or "@" gets an
// apostrophe in front first.
QString QuotedCsvText(const QString& text);

// A cell in double quotes only when it needs them (a comma, a double quote or a line break inside),
// inner quotes doubled. Numbers and times are written as they are.
QString CsvField(const QString& text);

// A cell of unknown kind (a grid cell): numbers and times ("-1.234", "-1:02.345", "+3") as CsvField,
// any other text guarded against formulas first.
QString CsvGridField(const QString& text);

// The text with an apostrophe in front when it starts with "=", "+", "-" or "@".
QString GuardedCsvText(const QString& text);

// True for a signed number or time text: digits with ".", "," and ":" between them.
bool IsNumberOrTimeText(const QString& text);

// Writes lines (each without its end) to a file as UTF-8 with CR LF after every line; replaces the
// file as a whole, so a failed write leaves the old file. The error text, or nothing when written.
std::optional<QString> WriteCsvFile(const QString& fileName, const QStringList& lines);

// Appends lines the same way; the file is created when missing. The error text, or nothing.
std::optional<QString> AppendCsvFile(const QString& fileName, const QStringList& lines);

// The file name with ".csv" added when it has no extension.
QString WithCsvExtension(const QString& fileName);

}  // namespace tarvik
