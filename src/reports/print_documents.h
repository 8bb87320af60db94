#pragma once
// Where a print command's documents go: the program's printer, one print job per document, or (for a
// test) a file each. The command paints a document on the device it is given and ends it by ending
// its painter.
#include <QPagedPaintDevice>
#include <QString>

class QPrinter;

namespace tarvik {

class PrintDocuments {
 public:
  virtual ~PrintDocuments() = default;
  // The number of copies of every document that follows.
  virtual void SetCopies(int copies) = 0;
  // The device of a new document named `title`; it stays valid until the next document.
  virtual QPagedPaintDevice& NewDocument(const QString& title) = 0;
  // The document being painted is abandoned.
  virtual void Abort() = 0;
};

// Every document a print job of the printer.
class PrinterDocuments final : public PrintDocuments {
 public:
  explicit PrinterDocuments(QPrinter& printer) : printer_(printer) {}
  void SetCopies(int copies) override;
  QPagedPaintDevice& NewDocument(const QString& title) override;
  void Abort() override;

 private:
  QPrinter& printer_;
};

}  // namespace tarvik
