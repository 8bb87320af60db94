#pragma once
// CSV output shared by the report exports: cells quoted as RFC 4180 asks, text cells made safe from
// being run as spreadsheet formulas, and the file written with CR LF line ends.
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
// a tab or a CR) and that is not a plain number gets a leading apostrophe first; numbers stay as they
// are, so a negative delta is still a number.
QString CsvCell(const QString& text, bool textCell);

// The name a CSV file is written under: the name itself, with ".csv" added when it has no extension.
QString CsvFileName(const QString& fileName);

// Writes the lines (each ended with CR LF) as UTF-8 text to CsvFileName(fileName), replacing a file
// that exists. Raises CsvFileError when the file cannot be written.
void WriteCsvFile(const QString& fileName, const QStringList& lines);

}  // namespace tarvik
