#include "reports/print_documents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>

#include "common/widgets/grid_printing.h"

namespace tarvik {

PrinterDocuments::PrinterDocuments(QPrinter& printer) : printer_(printer), file_(printer.outputFileName()) {}

PrinterDocuments::~PrinterDocuments() {
  if (!file_.isEmpty()) printer_.setOutputFileName(file_);
}

void PrinterDocuments::SetCopies(int copies) { printer_.setCopyCount(copies); }

QPagedPaintDevice& PrinterDocuments::NewDocument(const QString& title) {
  SetDocumentTitle(printer_, title);
  if (!file_.isEmpty()) {
    files_.append(DocumentFileName(file_, int(files_.size()) + 1));
    // A file left from an earlier command is no document of this one.
    QFile::remove(files_.last());
    printer_.setOutputFileName(files_.last());
  }
  return printer_;
}

void PrinterDocuments::Abort() { printer_.abort(); }

QStringList PrinterDocuments::WrittenFiles() const {
  QStringList written;
  for (const QString& file : files_) {
    if (QFileInfo(file).isFile() && !written.contains(file)) written.append(file);
  }
  return written;
}

QString DocumentFileName(const QString& file, int number) {
  if (number <= 1) return file;
  const QFileInfo info(file);
  const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
  return info.dir().filePath(info.completeBaseName() + u'_' + QString::number(number) + suffix);
}

}  // namespace tarvik
