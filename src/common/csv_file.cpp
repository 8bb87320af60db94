/*
 * Turns texts into CSV cells and puts finished lines on disk. CsvCell and QuotedCsvText both put
 * the apostrophe on first and the quotes second, so the apostrophe ends up inside the quotes.
 * WriteCsvFile and AppendCsvFile encode through FileBytes and turn a failure into an exception
 * through Fail. The first builds a separate file that takes the target's place on commit, the
 * second adds to the target itself.
 */
#include "common/csv_file.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace tarvik {
namespace {

bool StartsLikeAFormula(const QString& text) {
  static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
  return !text.isEmpty() && kFormulaStarts.contains(text.front());
}

// A signed number or time: digits with ".", "," and ":" between them, or a number as C reads it.
bool IsNumberOrTime(const QString& text) {
  static const QRegularExpression kNumberOrTime(QStringLiteral("^[+-]?[0-9.,:]*[0-9][0-9.,:]*$"));
  bool number = false;
  text.toDouble(&number);
  return number || kNumberOrTime.match(text).hasMatch();
}

QString Guarded(const QString& text) { return StartsLikeAFormula(text) ? QLatin1Char('\'') + text : text; }

QString Quoted(const QString& text) {
  QString doubled = text;
  doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QByteArray FileBytes(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
  return bytes;
}

[[noreturn]] void Fail(const QString& fileName, const QString& reason) {
  throw CsvFileError(QStringLiteral("Cannot write %1: %2").arg(fileName, reason).toStdString());
}

}  // namespace

QString CsvCell(const QString& text, bool textCell) {
  // "-1:02.345" passes unchanged, while "-abc" becomes "'-abc". The quoting test then runs on the
  // guarded text.
  const QString safe = textCell && !IsNumberOrTime(text) ? Guarded(text) : text;
  static const QRegularExpression kNeedsQuotes(QStringLiteral("[,\"\\r\\n]"));
  return safe.contains(kNeedsQuotes) ? Quoted(safe) : safe;
}

QString QuotedCsvText(const QString& text) { return Quoted(Guarded(text)); }

QString CsvFileName(const QString& fileName) {
  return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".csv") : fileName;
}

void WriteCsvFile(const QString& fileName, const QStringList& lines) {
  const QString name = CsvFileName(fileName);
  QSaveFile file(name);
  // Kept in a variable so that write's result can be compared with its size. When a step fails,
  // the file is never committed and the old target stays.
  const QByteArray bytes = FileBytes(lines);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    Fail(name, file.errorString());
}

void AppendCsvFile(const QString& fileName, const QStringList& lines) {
  QFile file(fileName);
  const QByteArray bytes = FileBytes(lines);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
      !file.flush())
    Fail(fileName, file.errorString());
}

}  // namespace tarvik
