// Printing during a 30-car race fed through the main window, the reports opened and printed through its
// menus and the documents read back from PDF: a print with nowhere to go leaves printing usable for the
// next prints, Quick Print writes a file of its own and never the one another print named, and long or
// grouped reports print every cell whole at a readable size.
#include <QCheckBox>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include "artifacts.h"
#include "common/application_title.h"
#include "common/widgets/grid_printing.h"
#include "common/widgets/string_grid.h"
#include "fed_race_window_test.h"
#include "reports/f1_form.h"
#include "reports/f2_form.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"
#include "reports/quick_print_form.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {
namespace {

// The smallest word height a readable print gives: pdftotext boxes a word of a 7 pt font about 8 pt
// high, and one of the 1 to 4 pt a table squeezed onto a page gives 1 to 5 pt.
constexpr double kReadableWordHeight = 7;

class QuickPrintInARaceTest : public test::FedRaceWindowTest {
 protected:
  void SetUp() override {
    FeedSimOptions options;
    options.seed = 11;
    options.cars = 30;
    options.laps = 40;
    StartRace(options, QSize(1280, 800));
    FeedAll();
    DisplayTick();
  }
  void TearDown() override {
    ProgramPrinter().setOutputFileName(QString());
    FedRaceWindowTest::TearDown();
  }
  // The program's printer as a new program finds it on a machine without a printer: nowhere to print.
  static void NoPrinterAndNoFile() { ProgramPrinter().setOutputFileName(QString()); }
  // Quick Print of the reports checked, clicked in its dialog opened from the menu, the file asked for
  // answered with `file` (none: the question cancelled).
  void QuickPrint(std::initializer_list<QCheckBox*> reports, bool grouped, const QString& file) {
    form_->Item("mnuQuickPrint")->trigger();
    TfrmQuickPrint& dialog = *Forms.frmQuickPrint;
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) box->setChecked(false);
    for (QCheckBox* box : reports) box->setChecked(true);
    dialog.cbxPrintGroup->setChecked(grouped);
    if (!file.isEmpty()) dialogs_.QueueFileName(file);
    dialog.btnPrint->click();
  }
  // Quick Print to a PDF file named both in the print dialog and for Quick Print.
  QString QuickPrintToPdf(std::initializer_list<QCheckBox*> reports, bool grouped) {
    const QString pdf = dir_.filePath("quick.pdf");
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName(pdf);
    QuickPrint(reports, grouped, pdf);
    return pdf;
  }
  // How often each text of the cells the grid prints stands in its window's grid.
  static QMap<QString, int> PrintedCells(const StringGrid& grid) {
    const StringGridPrint print = StringGridPrintOf(grid);
    QMap<QString, int> cells;
    for (int col = 0; col < print.Cells->ColCount(); ++col) {
      if (print.ColWidths.value(col) <= 0) continue;
      for (int row = 0; row < print.Cells->RowCount(); ++row) {
        const QString text = print.Cells->Cell(col, row).trimmed();
        if (!text.isEmpty()) ++cells[text];
      }
    }
    return cells;
  }
  // Every cell of the grid stands whole in the document as often as in the grid, each of its words at
  // a readable size.
  static void ExpectWholeAndReadable(const QString& pdf, const StringGrid& grid, const char* report) {
    const QMap<QString, int> cells = PrintedCells(grid);
    ASSERT_GT(cells.size(), 20) << report;
    QString text = test::PdfText(pdf);
    text.replace(u'\n', u' ');
    QSet<QString> words;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
      EXPECT_GE(text.count(it.key()), it.value()) << report << ": \"" << it.key().toStdString() << "\"";
      for (const QString& word : it.key().split(u' ', Qt::SkipEmptyParts)) words.insert(word);
    }
    int measured = 0;
    for (const test::PdfWord& word : test::PdfWords(pdf)) {
      if (!words.contains(word.text)) continue;
      ++measured;
      ASSERT_GE(word.box.height(), kReadableWordHeight)
          << report << ": \"" << word.text.toStdString() << "\" on page " << word.page;
    }
    EXPECT_GT(measured, cells.size()) << report;
  }
  static QByteArray Contents(const QString& file) {
    QFile read(file);
    return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
  }
};

// On a machine without a printer, Quick Print and the Print of a report find nowhere to print; each
// print after it, to a file chosen in its dialog, is written: the best laps' Print, the map's Print and
// Quick Print, which writes the file named for it and leaves the map's file as it was.
TEST_F(QuickPrintInARaceTest, APrintThatFailsLeavesPrintingUsable) {
  if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed here";
  Item("mnuFastestLaps")->trigger();
  TF4& bestLaps = *Forms.F4;
  ASSERT_TRUE(bestLaps.isVisible());
  NoPrinterAndNoFile();
  QuickPrint({Forms.frmQuickPrint->cbxPrintF4}, false, QString());
  NoPrinterAndNoFile();
  dialogs_.QueuePrint(true);
  bestLaps.mnuPrint->trigger();
  ASSERT_FALSE(dialogs_.Texts().isEmpty());
  EXPECT_TRUE(dialogs_.Texts().last().startsWith("Error Printing!")) << dialogs_.Texts().last().toStdString();

  EXPECT_TRUE(Printed(bestLaps.mnuPrint).contains("BestTime")) << dialogs_.Texts().join(" | ").toStdString();
  Item("mnuAddMap")->trigger();
  ASSERT_FALSE(MapWindows.isEmpty());
  EXPECT_TRUE(Printed(MapWindows.last()->mnuPrint).contains(kApplicationTitle))
      << dialogs_.Texts().join(" | ").toStdString();

  // The map's file is the one the print dialog last named; Quick Print asks for one of its own.
  const QString named = ProgramPrinter().outputFileName();
  const QByteArray map = Contents(named);
  ASSERT_FALSE(map.isEmpty());
  const QString quick = dir_.filePath("quick_print_of_best_laps.pdf");
  dialogs_.Clear();
  QuickPrint({Forms.frmQuickPrint->cbxPrintF4}, false, quick);
  EXPECT_TRUE(test::PdfText(quick).contains("BestTime")) << dialogs_.Texts().join(" | ").toStdString();
  EXPECT_EQ(Contents(named), map) << "the map's print is kept";
  EXPECT_EQ(dialogs_.Texts().last(), "1 Reports Printed.\nWritten to " + quick);
}

// All lap times per driver of 30 cars over 40 laps: on as many pages as the table needs, every lap time
// whole and readable.
TEST_F(QuickPrintInARaceTest, LongLapTimesSpanPagesAtAReadableSize) {
  const QString pdf = QuickPrintToPdf({Forms.frmQuickPrint->cbxPrintF3}, false);
  EXPECT_EQ(dialogs_.Texts().last().left(18), "1 Reports Printed.");
  EXPECT_GE(test::PdfPageCount(test::PdfText(pdf)), 2);
  ExpectWholeAndReadable(pdf, *Forms.F3->sgdResults, "F3");
  for (const int page : {1, 2})
    EXPECT_FALSE(
        test::SaveArtifact(test::PdfPageImage(pdf, page, 80), QString("quick_print_lap_times_%1").arg(page))
            .isEmpty());
}

// Grouped, the best laps, best splits and trap speeds share one document, each readable and whole.
TEST_F(QuickPrintInARaceTest, GroupedReportsEachStartReadableAndWhole) {
  TfrmQuickPrint& dialog = *Forms.frmQuickPrint;
  const QString pdf = QuickPrintToPdf({dialog.cbxPrintF4, dialog.cbxPrintF1, dialog.cbxPrintF2}, true);
  EXPECT_EQ(dialogs_.Texts().last().left(18), "3 Reports Printed.");
  EXPECT_GE(test::PdfPageCount(test::PdfText(pdf)), 2) << "not squeezed onto one page";
  ExpectWholeAndReadable(pdf, *Forms.F4->sgdResults, "F4");
  ExpectWholeAndReadable(pdf, *Forms.F1->sgdResults, "F1");
  ExpectWholeAndReadable(pdf, *Forms.F2->sgdResults, "F2");
  for (const int page : {1, 2})
    EXPECT_FALSE(
        test::SaveArtifact(test::PdfPageImage(pdf, page, 80), QString("quick_print_grouped_%1").arg(page))
            .isEmpty());
}

}  // namespace
}  // namespace tarvik
