#pragma once
// Where a print command's documents go: the program's printer, one print job per document; one PDF
// file the user named for the command, the documents one after another on new pages; or, for a test,
// wherever it likes. The command begins each document on its painter, paints it on the device and ends
// it; when the command is over it finishes the last.
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;

namespace tarvik {

class PrintDocuments {
 public:
  virtual ~PrintDocuments() = default;
  // The number of copies of every document that follows.
  virtual void SetCopies(int copies) = 0;
  // Begins a document named `title` that `painter` paints; false (the user told why) when it cannot.
  virtual bool Begin(QPainter& painter, const QString& title) = 0;
  // The device of the document begun last.
  virtual QPagedPaintDevice& Device() = 0;
  // The document is complete.
  virtual void End(QPainter& painter) = 0;
  // The document being painted is abandoned.
  virtual void Abort(QPainter& painter) = 0;
  // The command is over: what is still open is finished.
  virtual void Finish(QPainter& painter) = 0;
  // The files the documents were written to, when they went to files.
  virtual QStringList WrittenFiles() const { return {}; }
};

// Every document a print job of the printer, which prints on paper.
class PrinterDocuments final : public PrintDocuments {
 public:
  explicit PrinterDocuments(QPrinter& printer) : printer_(printer) {}

  void SetCopies(int copies) override;
  bool Begin(QPainter& painter, const QString& title) override;
  QPagedPaintDevice& Device() override;
  void End(QPainter& painter) override;
  void Abort(QPainter& painter) override;
  void Finish(QPainter& painter) override;

 private:
  QPrinter& printer_;
};

// Every document in one PDF file, each from a new page, laid out on the page of `layout`. An abandoned
// document leaves no file.
class PdfFileDocuments final : public PrintDocuments {
 public:
  PdfFileDocuments(const QString& file, const QPageLayout& layout);

  void SetCopies(int) override {}
  bool Begin(QPainter& painter, const QString& title) override;
  QPagedPaintDevice& Device() override { return writer_; }
  void End(QPainter&) override {}
  void Abort(QPainter& painter) override;
  void Finish(QPainter& painter) override;
  QStringList WrittenFiles() const override;

 private:
  const QString file_;
  QPdfWriter writer_;
  bool written_ = false;
};

}  // namespace tarvik
