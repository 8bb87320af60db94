// Quick print during a decoded race, each document written to a PDF file of its own: ungrouped reports
// are documents of their own, grouped ones one document (F3 always its own), maps grouped on a page or
// a page each; a cancel stops the command, a bad number of copies prints nothing, a missing window is
// skipped, and the choices come back from the settings file.
#include <QApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "artifacts.h"
#include "common/install_location.h"
#include "decoded_race_fixture.h"
#include "pdf_text.h"
#include "platform/dialogs.h"
#include "reports/f1_form.h"
#include "reports/f2_form.h"
#include "reports/f3_form.h"
#include "reports/f4_form.h"
#include "reports/quick_print_form.h"

namespace tarvik {
namespace {

// Every document a PDF file in the folder; `onNew` runs as document n begins.
class PdfDocuments final : public PrintDocuments {
 public:
  explicit PdfDocuments(const QString& folder) : folder_(folder) {}
  void SetCopies(int copies) override { Copies = copies; }
  // The name comes from how many files are listed: the first document is document1.pdf, the second
  // document2.pdf. The file is listed before the painter starts, so a document cancelled as it
  // begins still counts in Files.
  bool Begin(QPainter& painter, const QString& title) override {
    Files.append(QStringLiteral("%1/document%2.pdf").arg(folder_).arg(Files.size() + 1));
    // The painter draws on this writer until End, Abort or Finish. The vector holds pointers, so
    // adding a later writer never moves an earlier one.
    writers_.push_back(std::make_unique<QPdfWriter>(Files.last()));
    writers_.back()->setTitle(title);
    if (onNew) onNew(int(Files.size()));
    return painter.begin(writers_.back().get());
  }
  // Valid only after a Begin, since the vector is empty before the first one.
  QPagedPaintDevice& Device() override { return *writers_.back(); }
  void End(QPainter& painter) override { painter.end(); }
  void Abort(QPainter& painter) override {
    ++Aborted;
    painter.end();
  }
  // The painter may have been ended already or never begun, and ending an inactive one makes Qt
  // warn.
  void Finish(QPainter& painter) override {
    if (painter.isActive()) painter.end();
  }

  QStringList Files;
  int Copies = 0;
  int Aborted = 0;
  std::function<void(int)> onNew;

 private:
  QString folder_;
  std::vector<std::unique_ptr<QPdfWriter>> writers_;
};

// Connects one dialog to four report windows and sends its documents to PdfDocuments, so a test
// reads the results from files and from the last message.
class QuickPrintTest : public DecodedRaceWindows {
 protected:
  void SetUp() override {
    DecodedRaceWindows::SetUp();
    // The dialog keeps its choices in this test's own settings file.
    app_file_name_ = AppFileName;
    // AppFileName is global, so TearDown puts the old value back before the temporary folder goes
    // away with the fixture.
    AppFileName = folder_.filePath("tarvik");
    dialog_.SetReport(QuickPrintReport::F4, &f4_, f4_.sgdResults);
    dialog_.SetReport(QuickPrintReport::F1, &f1_, f1_.sgdResults);
    dialog_.SetReport(QuickPrintReport::F2, &f2_, f2_.sgdResults);
    dialog_.SetReport(QuickPrintReport::F3, &f3_, f3_.sgdResults);
    dialog_.SetDocuments(&documents_);
  }
  void TearDown() override {
    AppFileName = app_file_name_;
    DecodedRaceWindows::TearDown();
  }
  // Unchecks the six report and map boxes first, so a second call in a test starts clean. It
  // leaves cbxPrintMaps alone; the map test sets that one itself.
  void Choose(std::initializer_list<QCheckBox*> boxes, bool grouped) {
    for (QCheckBox* box : {dialog_.cbxPrintF4, dialog_.cbxPrintF1, dialog_.cbxPrintF2, dialog_.cbxPrintF3,
                           dialog_.cbxPrintSF4, dialog_.cbxPrintSF1})
      box->setChecked(false);
    for (QCheckBox* box : boxes) box->setChecked(true);
    dialog_.cbxPrintGroup->setChecked(grouped);
  }
  // With no messages the index is -1 and value() gives an empty string, so a missing message fails
  // the comparison instead of stopping the program.
  QString LastMessage() const { return dialogs_.Texts().value(dialogs_.Texts().size() - 1); }

  QTemporaryDir folder_;
  QString app_file_name_;
  TF1 f1_;
  TF2 f2_;
  TF3 f3_;
  TF4 f4_;
  TfrmQuickPrint dialog_;
  // Needs folder_ declared above it: the path must exist when this is built, and the writers are
  // destroyed before the folder is removed.
  PdfDocuments documents_{folder_.path()};
};

TEST_F(QuickPrintTest, UngroupedReportsAreDocumentsOfTheirOwn) {
  Choose({dialog_.cbxPrintF4, dialog_.cbxPrintF1}, false);
  dialog_.cbxCopies->setCurrentText("2");
  dialog_.show();
  dialog_.btnPrint->click();
  EXPECT_EQ(LastMessage(), "2 Reports Printed.");
  ASSERT_EQ(documents_.Files.size(), 2);
  // The copies are handed on as a number and do not multiply the files: two reports at two copies
  // are still two files.
  EXPECT_EQ(documents_.Copies, 2);
  EXPECT_TRUE(test::PdfTitle(documents_.Files[0]).startsWith(f4_.windowTitle()));
  EXPECT_TRUE(test::PdfTitle(documents_.Files[1]).startsWith(f1_.windowTitle()));
  for (const QString& file : documents_.Files) {
    const QString text = test::PdfText(file);
    EXPECT_EQ(text.count("Morvel Tarvik T&S Analysis Module - "), 2) << "header and footer";
    EXPECT_TRUE(text.contains(Competitors.first().Number));
  }
  EXPECT_FALSE(dialog_.isVisible()) << "printing closes the dialog";
  EXPECT_FALSE(f4_.isVisible()) << "a hidden report is hidden again";
}

TEST_F(QuickPrintTest, GroupedReportsShareOneDocumentButLapTimesHaveTheirOwn) {
  Choose({dialog_.cbxPrintF4, dialog_.cbxPrintF1, dialog_.cbxPrintF2}, true);
  dialog_.PrintReports();
  EXPECT_EQ(LastMessage(), "3 Reports Printed.");
  ASSERT_EQ(documents_.Files.size(), 1);
  const QString text = test::PdfText(documents_.Files[0]);
  // One header and one footer for three reports: the group does not repeat them per report.
  EXPECT_EQ(text.count("Morvel Tarvik T&S Analysis Module - "), 2);
  EXPECT_TRUE(text.contains("BestTime") && text.contains("Theoretical")) << "best laps, then best splits";

  // Emptying the list also restarts the numbering, so the next run writes document1.pdf again and
  // the count below covers that run alone.
  documents_.Files.clear();
  Choose({dialog_.cbxPrintF4, dialog_.cbxPrintF3}, true);
  dialog_.PrintReports();
  EXPECT_EQ(documents_.Files.size(), 2);
  EXPECT_TRUE(test::PdfTitle(documents_.Files[1]).startsWith(f3_.windowTitle()));
}

TEST_F(QuickPrintTest, CancelStopsTheCommandAndTheMessageCountsWhatPrinted) {
  Choose({dialog_.cbxPrintF4, dialog_.cbxPrintF1, dialog_.cbxPrintF3}, false);
  // Cancels from inside the Begin of the second document. F4 is finished and counted, F1 has a
  // file but no count, and F3 never begins: one report printed, two files.
  documents_.onNew = [this](int n) {
    if (n == 2) dialog_.Cancel();
  };
  dialog_.PrintReports();
  EXPECT_EQ(LastMessage(), "1 Reports Printed.");
  EXPECT_EQ(documents_.Files.size(), 2);
}

TEST_F(QuickPrintTest, BadCopiesPrintNothingAndMissingWindowsAreSkipped) {
  Choose({dialog_.cbxPrintF4}, false);
  dialog_.show();
  dialog_.cbxCopies->setCurrentText("two");
  dialog_.PrintReports();
  EXPECT_TRUE(documents_.Files.isEmpty());
  EXPECT_TRUE(dialog_.isVisible()) << "the dialog stays open";
  EXPECT_TRUE(LastMessage().contains("two"));

  dialog_.cbxCopies->setCurrentText("1");
  // F1 stays checked but has no window, so of two checked reports one is counted.
  dialog_.SetReport(QuickPrintReport::F1, nullptr, nullptr);
  Choose({dialog_.cbxPrintF4, dialog_.cbxPrintF1}, false);
  f4_.show();
  dialog_.PrintReports();
  EXPECT_EQ(LastMessage(), "1 Reports Printed.");
  EXPECT_TRUE(f4_.isVisible()) << "a visible report stays visible";
}

// The maps through the map windows' own drawing: grouped both on one page, else a page each; a map
// window made for the print is hidden afterwards.
TEST_F(QuickPrintTest, MapsGroupedOnOnePageOrEachOnItsOwn) {
  QWidget bestLap;
  bestLap.setWindowTitle("Best Lap Map");
  std::unique_ptr<QWidget> bestSplits;
  QList<QRect> areas;
  // The best splits window is made only when asked for with create, and is then kept for later
  // calls; until then the answer is null.
  dialog_.Maps.Window = [&](QuickPrintMap map, bool create) -> QWidget* {
    if (map == QuickPrintMap::BestLap) return &bestLap;
    if (map == QuickPrintMap::BestSplits && !bestSplits && create) bestSplits = std::make_unique<QWidget>();
    return bestSplits.get();
  };
  // Stands in for the map drawing: it records the area it was given, fills it, and returns its
  // bottom edge as the end of the map.
  dialog_.Maps.PrintMap = [&](QWidget&, QPainter& painter, QPagedPaintDevice&, const QRect& area) {
    areas.append(area);
    painter.drawRect(area);
    return area.bottom();
  };
  // Grouping of reports is off here, yet the maps share a page: cbxPrintMaps alone decides that.
  Choose({dialog_.cbxPrintSF4, dialog_.cbxPrintSF1}, false);
  dialog_.cbxPrintMaps->setChecked(true);
  dialog_.PrintReports();
  EXPECT_EQ(LastMessage(), "2 Reports Printed.");
  ASSERT_EQ(documents_.Files.size(), 1);
  ASSERT_EQ(areas.size(), 2);
  EXPECT_GE(areas[1].top(), areas[0].bottom()) << "the second map below the first";
  ASSERT_TRUE(bestSplits);
  EXPECT_FALSE(bestSplits->isVisible());

  areas.clear();
  dialog_.cbxPrintMaps->setChecked(false);
  dialog_.PrintReports();
  // Files was not emptied: one document from the grouped run plus two now make three, while areas
  // counts only the second run.
  EXPECT_EQ(documents_.Files.size(), 3);
  EXPECT_EQ(areas.size(), 2);
}

TEST_F(QuickPrintTest, ChoicesComeBackFromTheSettingsFile) {
  TfrmQuickPrint fresh;
  fresh.FormCreate();
  for (QCheckBox* box : fresh.findChildren<QCheckBox*>())
    EXPECT_TRUE(box->isChecked()) << "a new settings file checks " << box->objectName().toStdString();
  fresh.show();
  fresh.cbxPrintF3->setChecked(false);
  fresh.cbxCopies->setCurrentText("3");
  // The changed choices must survive a dialog closed by Cancel, not only one that printed.
  fresh.Cancel();
  TfrmQuickPrint again;
  again.FormCreate();
  EXPECT_FALSE(again.cbxPrintF3->isChecked());
  EXPECT_TRUE(again.cbxPrintF4->isChecked());
  EXPECT_EQ(again.cbxCopies->currentText(), "3");
  again.show();
  // Lets the pending show and layout events run, so the grabbed picture has the final layout.
  QApplication::processEvents();
  EXPECT_FALSE(test::SaveArtifact(again.grab().toImage(), "TfrmQuickPrint").isEmpty());
  again.hide();
}

}  // namespace
}  // namespace tarvik
