/*
 * Cuts a text into lines in one pass, returning views that stay valid only as long as the caller's
 * characters do.
 */
#include "common/text_lines.h"

namespace tarvik {

QList<QStringView> SplitTextLines(QStringView text) {
  QList<QStringView> lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.append(text.mid(start, i - start));
    // Steps over the LF of a pair, so "a\r\nb" gives two lines, not an empty third between them.
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.append(text.mid(start));
  return lines;
}

}  // namespace tarvik
