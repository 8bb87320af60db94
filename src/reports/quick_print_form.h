#pragma once
// Quick print: the chosen reports (best laps F4, best splits F1, trap speeds F2, lap times F3) and the
// best lap and best split maps printed in one command, in that order, each report from its window's
// grid as the window shows it, between the program's header and footer lines. "Group Reports" chains
// F4, F1 and F2 in one document (with the track map beside the trap speeds), "Group Maps" puts both
// maps on one page. The documents go to a PrintDocuments sink: the program's printer, or, while it
// prints to files, one PDF file the user names for the command (never the file another print's
// dialog named); a test gives a sink of its own.
#include <QCheckBox>
#include <QComboBox>
#include <QPagedPaintDevice>
#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "reports/print_documents.h"

class QPainter;

namespace tarvik {

class IniFile;
class StringGrid;
class TDockableForm;

enum class QuickPrintReport { F4, F1, F2, F3 };
enum class QuickPrintMap { BestLap, BestSplits, Track };

// What quick print uses of the map windows; a map is skipped while either is missing.
struct QuickPrintMaps {
  // The map window (none when there is none); with `create` the best lap and best split maps are made
  // and shown when missing.
  std::function<QWidget*(QuickPrintMap map, bool create)> Window;
  // Draws the window's map with its labels and title lines into the area of the page being printed;
  // returns the y below what it drew.
  std::function<int(QWidget& map, QPainter& painter, QPagedPaintDevice& device, const QRect& area)> PrintMap;
};

// The command's closing message: "N Reports Printed." and, when the documents went to files, which.
QString PrintedMessage(int printed, const QStringList& files);

class TfrmQuickPrint : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmQuickPrint(QWidget* parent = nullptr);
  ~TfrmQuickPrint() override;

  // The window of a report and its grid; a report without a window is skipped.
  void SetReport(QuickPrintReport report, TDockableForm* window, StringGrid* grid);
  QuickPrintMaps Maps;
  // Where documents go; none: the program's printer.
  void SetDocuments(PrintDocuments* documents) { documents_ = documents; }

  void PrintReports();
  // Stops a print command in progress (its document abandoned) and hides the dialog.
  void Cancel();
  void SetupPrinter();
  // The check boxes from the section "QuickPrint" (all checked by default) and the dialog's layout, of
  // the settings ini given or else the settings file.
  void FormCreate(const IniFile* ini = nullptr);
  void SaveSettings();

  QCheckBox *cbxPrintF4, *cbxPrintF1, *cbxPrintF2, *cbxPrintF3, *cbxPrintSF4, *cbxPrintSF1, *cbxPrintGroup,
      *cbxPrintMaps;
  QComboBox *cbxFontSize, *cbxCopies;
  QPushButton *btnCancel, *btnSetup, *btnPrint;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  class Run;
  QList<QCheckBox*> CheckBoxes() const;
  // The documents of a command on the program's printer; none when the user gave no file to print to.
  std::unique_ptr<PrintDocuments> ProgramPrinterDocuments();

  struct ReportWindow {
    QPointer<TDockableForm> Window;
    StringGrid* Grid = nullptr;
  };
  std::array<ReportWindow, 4> reports_;
  PrintDocuments* documents_ = nullptr;
  QString file_;  // the PDF file the last command printing to a file wrote
  Run* running_ = nullptr;
  // The dialog has a place of its own (from the settings, or centred on its owner once).
  bool placed_ = false;
};

}  // namespace tarvik
