#pragma once
// Splitting a text into lines as a string list takes it: a line ends at CR LF, a lone CR or a lone LF,
// and a line break at the very end adds no empty line.
#include <QList>
#include <QStringView>

namespace tarvik {

QList<QStringView> SplitTextLines(QStringView text);

}  // namespace tarvik
