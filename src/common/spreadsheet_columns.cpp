/*
 * Converts between column numbers and letters in a base 26 whose digits run from A = 1 to Z = 26,
 * with no zero.
 */
#include "common/spreadsheet_columns.h"

#include <limits>

#include "common/text_tokens.h"

namespace tarvik {
namespace {

bool IsUpperLetter(QChar c) { return c >= u'A' && c <= u'Z'; }

}  // namespace

QString ExcelColumnLetters(int32_t column) {
  QString letters;
  // The extra -1 makes up for the missing zero: column 28 starts at n = 27, giving B, then n = 0,
  // giving A, so "AB".
  for (int64_t n = int64_t(column) - 1; n >= 0; n = n / 26 - 1)
    letters.prepend(QChar(char16_t(u'A' + n % 26)));
  return letters;
}

int32_t ExcelColumnNumber(const QString& text) {
  int64_t number = 0;
  for (QChar c : text.toUpper()) {
    if (!IsUpperLetter(c)) continue;
    number = number * 26 + (c.unicode() - u'A' + 1);
    // Checked after each letter, so the 64-bit number cannot overflow however long the text is.
    if (number > std::numeric_limits<int32_t>::max()) return 0;
  }
  return static_cast<int32_t>(number);
}

int32_t ExcelRowNumber(const QString& text) {
  const QString reference = text.trimmed().toUpper();
  qsizetype start = 0;
  while (start < reference.size() && IsUpperLetter(reference[start])) ++start;
  return TryDecimalDigitsToInt(QStringView(reference).mid(start)).value_or(0);
}

}  // namespace tarvik
