#include "shell/class_menu_names.h"

#include "common/file_names.h"

namespace tarvik {

QString ClassItemName(const QString& className) {
  QString name = className;
  name.replace(u'-', u'_');
  name.remove(u' ');
  return ValidFileName("mnu" + name);
}

QString ClassMenuKey(const QString& className) {
  // Blanks before `first` and from `last` on sit at the ends, where an ini file would trim them.
  qsizetype first = 0;
  while (first < className.size() && className[first].isSpace()) ++first;
  qsizetype last = className.size();
  while (last > first && className[last - 1].isSpace()) --last;
  QString key;
  for (qsizetype i = 0; i < className.size(); ++i) {
    const QChar c = className[i];
    const bool special = c == u'%' || c == u'=' || c == u'[' || c == u']' || c == u';' || c.unicode() < 0x20;
    if (special || i < first || i >= last) {
      key += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper();
    } else {
      key += c;
    }
  }
  return key;
}

}  // namespace tarvik
