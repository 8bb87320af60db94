/*
 * Builds CSV cells in three strengths (quoted when needed, guarded then quoted when needed,
 * guarded and always quoted) and writes finished lines to disk. The cell functions are stacked:
 * CsvGridField picks whether to guard and hands over to CsvField, which decides about quotes. The
 * two writers share FileBytes and return the error text instead of throwing, so a caller has to
 * look at the result.
 */
#include "common/csv_text.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace tarvik {

namespace {

bool StartsLikeFormula(const QString& text) {
  if (text.isEmpty()) return false;
  const QChar first = text.front();
  return first == u'=' || first == u'+' || first == u'-' || first == u'@';
}

QString Quoted(const QString& text) {
  QString doubled = text;
  doubled.replace(u'"', QStringLiteral("\"\""));
  return u'"' + doubled + u'"';
}

QByteArray FileBytes(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes += line.toUtf8();
    bytes += "\r\n";
  }
  return bytes;
}

}  // namespace

QString GuardedCsvText(const QString& text) { return StartsLikeFormula(text) ? u'\'' + text : text; }

QString QuotedCsvText(const QString& text) { return Quoted(GuardedCsvText(text)); }

QString CsvField(const QString& text) {
  static const QRegularExpression needsQuotes(QStringLiteral("[,\"\\r\\n]"));
  return text.contains(needsQuotes) ? Quoted(text) : text;
}

bool IsNumberOrTimeText(const QString& text) {
  static const QRegularExpression number(QStringLiteral("^[+-]?[0-9.,:]*[0-9][0-9.,:]*$"));
  return number.match(text).hasMatch();
}

QString CsvGridField(const QString& text) {
  // "-1.234" goes through as it is, while "-abc" becomes "'-abc". Guarding must come before
  // CsvField, or the apostrophe would land outside the quotes.
  return CsvField(IsNumberOrTimeText(text) ? text : GuardedCsvText(text));
}

std::optional<QString> WriteCsvFile(const QString& fileName, const QStringList& lines) {
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  // QSaveFile remembers a write error and then refuses to commit, so the check on commit covers
  // this call too.
  file.write(FileBytes(lines));
  if (!file.commit()) return file.errorString();
  return std::nullopt;
}

std::optional<QString> AppendCsvFile(const QString& fileName, const QStringList& lines) {
  QFile file(fileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return file.errorString();
  const QByteArray bytes = FileBytes(lines);
  // Flushing here brings out errors from buffered bytes while they can still be reported.
  if (file.write(bytes) != bytes.size() || !file.flush()) return file.errorString();
  return std::nullopt;
}

QString WithCsvExtension(const QString& fileName) {
  return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".csv") : fileName;
}

}  // namespace tarvik
