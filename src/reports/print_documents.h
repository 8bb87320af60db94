#pragma once
// Where a print command's documents go: the program's printer, one print job per document, or (for a
// test) a file each. The command paints a document on the device it is given and ends it by ending
// its painter.
#include <QPagedPaintDevice>
#include <QString>
#include <QStringList>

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
  // The files the documents were written to, when they went to files.
  virtual QStringList WrittenFiles() const { return {}; }
};

// Every document a print job of the printer, for one print command. A printer that prints to a file
// (a PDF) would write each document over the one before: the first document goes to the printer's file,
// each following one to a file of its own beside it ("Report.pdf", "Report_2.pdf", ...), and the
// printer has its file back when the command ends.
class PrinterDocuments final : public PrintDocuments {
 public:
  explicit PrinterDocuments(QPrinter& printer);
  ~PrinterDocuments() override;
  PrinterDocuments(const PrinterDocuments&) = delete;
  PrinterDocuments& operator=(const PrinterDocuments&) = delete;

  void SetCopies(int copies) override;
  QPagedPaintDevice& NewDocument(const QString& title) override;
  void Abort() override;
  QStringList WrittenFiles() const override;

 private:
  QPrinter& printer_;
  const QString file_;  // the printer's output file; empty when it prints on paper
  QStringList files_;   // the file of each document begun
};

// The file of the document `number` (from 1) of a command printing to `file`.
QString DocumentFileName(const QString& file, int number);

}  // namespace tarvik
