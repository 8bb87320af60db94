#include "common/driver_names.h"

#include <QStringList>

namespace tarvik {
namespace {

bool IsSeparator(QChar c) { return c.unicode() <= u' '; }

// Words at runs of blanks and control characters; a part in double quotes is one word without its
// quotes.
QStringList SplitWords(const QString& name) {
  QStringList words;
  qsizetype i = 0;
  const qsizetype size = name.size();
  while (i < size) {
    if (IsSeparator(name[i])) {
      ++i;
    } else if (name[i] == u'"') {
      const qsizetype close = name.indexOf(u'"', i + 1);
      const qsizetype end = close < 0 ? size : close;
      words += name.mid(i + 1, end - i - 1);
      i = end + 1;
    } else {
      const qsizetype start = i;
      while (i < size && !IsSeparator(name[i]) && name[i] != u'"') ++i;
      words += name.mid(start, i - start);
    }
  }
  return words;
}

bool IsNameSuffix(const QString& word) {
  // "IIX" stands where "VIII" would be expected; the list is kept as names were entered with it.
  static const QStringList kSuffixes = {"JR",  "SR", "III", "IV", "V",   "VI",  "VII",
                                        "IIX", "IX", "X",   "XI", "XII", "(R)", "(P)"};
  return kSuffixes.contains(word.toUpper());
}

// How many words at the end make up the last name: two when the last of three or more is a suffix.
qsizetype LastNameWords(const QStringList& words) {
  return words.size() >= 3 && IsNameSuffix(words.last()) ? 2 : 1;
}

}  // namespace

QString DriverFirstName(const QString& name) {
  const QStringList words = SplitWords(name);
  if (words.size() < 2) return QStringLiteral(" ");
  return words.first(words.size() - LastNameWords(words)).join(u' ');
}

QString DriverLastName(const QString& name) {
  const QStringList words = SplitWords(name);
  if (words.size() < 2) return name;
  return words.last(LastNameWords(words)).join(u' ');
}

}  // namespace tarvik
