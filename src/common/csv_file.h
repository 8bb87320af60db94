#pragma once
// CSV output shared by every export (report grids and tables, the results CSV and the live CSV): cells
// quoted as RFC 4180 asks, texts made safe from being run as spreadsheet formulas, and files written
// as UTF-8 with CR LF line ends.
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace tarvik {

// A CSV file that cannot be created or written.
class CsvFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One cell of a CSV line. A cell holding a comma, a double quote or a line break is quoted (its quotes
// doubled). A text cell that a spreadsheet would read as a formula (it starts with "=", "+", "-", "@",
// a tab or a CR) and that is not a number or a time ("-0.123", "-1:02.345", "+3") gets a leading
// apostrophe first; numbers and times stay as they are, so a negative delta is still a number.
QString CsvCell(const QString& text, bool textCell);

// A text cell always in double quotes (inner quotes doubled), with the apostrophe in front of any
// formula start, a number's sign included: the fields the results CSV writes as text.
QString QuotedCsvText(const QString& text);

// The name a CSV file is written under: the name itself, with ".csv" added when it has no extension.
QString CsvFileName(const QString& fileName);

// Writes the lines (each ended with CR LF) as UTF-8 text to CsvFileName(fileName), replacing a file
// that exists as a whole, so a failed write leaves the old file. Raises CsvFileError.
void WriteCsvFile(const QString& fileName, const QStringList& lines);

// Appends the lines the same way to the file as named; the file is created when missing. Raises
// CsvFileError.
void AppendCsvFile(const QString& fileName, const QStringList& lines);

}  // namespace tarvik
