#pragma once
// The text of a PDF file as pdftotext reads it (layout kept, or word by word with its place), and its
// pages as pictures, to check what a print wrote.
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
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

// A word of a PDF page and where it stands, in points from the page's top left corner.
struct PdfWord {
  int page = 0;  // from 1
  QString text;
  QRectF box;
};

// Every word of the file with its place, as pdftotext finds them; empty when the file cannot be read.
inline QList<PdfWord> PdfWords(const QString& path) {
  QProcess reader;
  reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
  if (!reader.waitForFinished(30000) || reader.exitCode() != 0) return {};
  static const QRegularExpression kItem(
      QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                     "yMax=\"([\\d.]+)\">([^<]*)</word>"));
  QList<PdfWord> words;
  int page = 0;
  for (auto it = kItem.globalMatch(QString::fromUtf8(reader.readAllStandardOutput())); it.hasNext();) {
    const QRegularExpressionMatch item = it.next();
    if (item.captured(0).startsWith(QLatin1String("<page"))) {
      ++page;
      continue;
    }
    const QPointF from(item.captured(1).toDouble(), item.captured(2).toDouble());
    const QPointF to(item.captured(3).toDouble(), item.captured(4).toDouble());
    words.append({page, item.captured(5), QRectF(from, to)});
  }
  return words;
}

// Page `page` of the file as a picture at `dpi`; a null image when it cannot be rendered.
inline QImage PdfPageImage(const QString& path, int page, int dpi) {
  const QString stem = path + QStringLiteral("_page");
  QProcess renderer;
  renderer.start(
      QStringLiteral("pdftoppm"),
      {QStringLiteral("-png"), QStringLiteral("-singlefile"), QStringLiteral("-r"), QString::number(dpi),
       QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), path, stem});
  if (!renderer.waitForFinished(30000) || renderer.exitCode() != 0) return {};
  return QImage(stem + QStringLiteral(".png"));
}

}  // namespace tarvik::test
