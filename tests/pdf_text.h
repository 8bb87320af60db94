#pragma once
// The text of a PDF file as pdftotext reads it (layout kept), to check what a print wrote.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace tarvik::test {

// Empty when the file cannot be read.
inline QString PdfText(const QString& path) {
  QProcess reader;
  reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  if (!reader.waitForFinished(30000) || reader.exitCode() != 0) return {};
  return QString::fromUtf8(reader.readAllStandardOutput());
}

// The document title pdfinfo reads from the file; empty when it has none.
inline QString PdfTitle(const QString& path) {
  QProcess reader;
  reader.start(QStringLiteral("pdfinfo"), {path});
  if (!reader.waitForFinished(30000) || reader.exitCode() != 0) return {};
  for (const QString& line : QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    if (line.startsWith(QLatin1String("Title:"))) return line.mid(6).trimmed();
  }
  return {};
}

// The number of pages of the text (pdftotext ends each page with a form feed).
inline int PdfPageCount(const QString& text) { return int(text.count(QLatin1Char('\f'))); }

}  // namespace tarvik::test
