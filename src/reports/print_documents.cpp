#include "reports/print_documents.h"

#include <QPrinter>

#include "common/widgets/grid_printing.h"

namespace tarvik {

void PrinterDocuments::SetCopies(int copies) { printer_.setCopyCount(copies); }

QPagedPaintDevice& PrinterDocuments::NewDocument(const QString& title) {
  SetDocumentTitle(printer_, title);
  return printer_;
}

void PrinterDocuments::Abort() { printer_.abort(); }

}  // namespace tarvik
