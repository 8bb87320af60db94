#include "common/csv_file.h"

#include <QFileInfo>
#include <QSaveFile>

namespace tarvik {
namespace {

bool IsPlainNumber(const QString& text) {
  bool number = false;
  text.toDouble(&number);
  return number;
}

bool StartsLikeAFormula(const QString& text) {
  static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
  return !text.isEmpty() && kFormulaStarts.contains(text.front()) && !IsPlainNumber(text);
}

}  // namespace

QString CsvCell(const QString& text, bool textCell) {
  const QString safe = textCell && StartsLikeAFormula(text) ? QLatin1Char('\'') + text : text;
  if (!safe.contains(QLatin1Char(',')) && !safe.contains(QLatin1Char('"')) &&
      !safe.contains(QLatin1Char('\n')) && !safe.contains(QLatin1Char('\r')))
    return safe;
  QString quoted = safe;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvFileName(const QString& fileName) {
  return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".csv") : fileName;
}

void WriteCsvFile(const QString& fileName, const QStringList& lines) {
  const QString name = CsvFileName(fileName);
  QSaveFile file(name);
  QByteArray text;
  for (const QString& line : lines) text += line.toUtf8() + "\r\n";
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
    throw CsvFileError(QStringLiteral("Cannot write %1: %2").arg(name, file.errorString()).toStdString());
}

}  // namespace tarvik
