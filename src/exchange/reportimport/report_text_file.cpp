/*
 * Reads a report file whole, decodes its bytes and cuts the text into lines with one kind of line
 * break.
 */
#include "exchange/reportimport/report_text_file.h"

#include <QFile>
#include <QStringDecoder>

#include "common/unicode_text_file.h"

namespace tarvik {

namespace {

QString DecodeReportText(const QByteArray& bytes) {
  if (const std::optional<QStringConverter::Encoding> bom = QStringConverter::encodingForData(bytes)) {
    QStringDecoder decoder(*bom);  // drops the mark
    return decoder(bytes);
  }
  // Stateless makes a sequence cut off at the end of the bytes count as an error too, so such text
  // falls back to Latin-1.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(bytes);
  return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QStringList SplitLines(QString text) {
  // CR LF goes first; replacing lone CRs before it would turn each CR LF into two breaks.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
  // Only one final break is dropped, so a blank last line survives.
  if (text.endsWith(u'\n')) text.chop(1);
  return text.isEmpty() ? QStringList() : text.split(u'\n');
}

}  // namespace

bool LoadReportLines(const QString& fileName, QStringList& lines, QString* error) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error != nullptr) *error = file.errorString();
    return false;
  }
  lines = SplitLines(DecodeReportText(file.readAll()));
  if (lines.value(0) != QStringLiteral(u"\u00FF\u00FEE")) return true;
  return LoadUnicodeTextFile(fileName, lines, error);
}

}  // namespace tarvik
