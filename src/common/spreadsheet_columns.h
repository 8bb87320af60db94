#pragma once
// Spreadsheet column letters and cell references ("A" is column 1, "AA" column 27, "AB12" row 12).
#include <QString>
#include <cstdint>

namespace tarvik {

// Letters of a 1-based column number; an empty text for 0 and below.
QString ExcelColumnLetters(int32_t column);
// The 1-based column number of the letters in a text (other characters are skipped, case is
// ignored); 0 for a text without letters or letters past the 32-bit range.
int32_t ExcelColumnNumber(const QString& text);
// The row number after the leading letters of a cell reference; 0 when that is not a number.
int32_t ExcelRowNumber(const QString& text);

}  // namespace tarvik
