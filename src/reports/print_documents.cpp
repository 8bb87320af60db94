/*
 * Implements the two document sinks. The printer sink starts and ends a print job for each
 * document, while the PDF sink keeps one painter active across documents and only turns to a new
 * page, so its file is completed in Finish or Abort.
 */
#include "reports/print_documents.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>

#include "common/widgets/grid_printing.h"
#include "platform/dialogs.h"

namespace tarvik {

void PrinterDocuments::SetCopies(int copies) { printer_.setCopyCount(copies); }

bool PrinterDocuments::Begin(QPainter& painter, const QString& title) {
  SetDocumentTitle(printer_, title);
  return BeginPrinting(painter, printer_);
}

QPagedPaintDevice& PrinterDocuments::Device() { return printer_; }

void PrinterDocuments::End(QPainter& painter) { painter.end(); }

void PrinterDocuments::Abort(QPainter& painter) {
  // Aborting comes before end(), which would otherwise complete the job and let it print.
  printer_.abort();
  painter.end();
}

void PrinterDocuments::Finish(QPainter& painter) {
  if (painter.isActive()) painter.end();
}

PdfFileDocuments::PdfFileDocuments(const QString& file, const QPageLayout& layout)
    : file_(file), writer_(file) {
  writer_.setPageLayout(layout);
  writer_.setTitle(QStringLiteral("QuickPrint"));
}

bool PdfFileDocuments::Begin(QPainter& painter, const QString&) {
  // End leaves the painter active, so an active painter here means a later document of the same
  // file.
  if (painter.isActive()) return writer_.newPage();
  written_ = painter.begin(&writer_);
  if (!written_)
    ShowError(QStringLiteral("Error Printing! ") + file_ + QStringLiteral(" cannot be written."));
  return written_;
}

void PdfFileDocuments::Abort(QPainter& painter) {
  if (painter.isActive()) painter.end();
  // Removes the whole file, earlier documents included, and WrittenFiles then reports none.
  if (written_) QFile::remove(file_);
  written_ = false;
}

void PdfFileDocuments::Finish(QPainter& painter) {
  if (painter.isActive()) painter.end();
}

QStringList PdfFileDocuments::WrittenFiles() const { return written_ ? QStringList{file_} : QStringList{}; }

}  // namespace tarvik
