/*
 * Runs the quick print dialog: its check boxes choose reports and maps, and PrintReports turns
 * them into one command on a document sink. A Run object lives for that command, carrying the
 * painter, the current device and the y position from one step to the next, so that grouped
 * reports continue where the previous one stopped. Cancel reaches the command through running_,
 * and the steps check the cancelled flag before they start. The check box states and the layout
 * are read by FormCreate and written back when the dialog is hidden.
 */
#include "reports/quick_print_form.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <memory>
#include <optional>

#include "common/install_location.h"
#include "common/print_margins.h"
#include "common/widgets/dockable_form.h"
#include "common/widgets/form_layout.h"
#include "common/widgets/grid_printing.h"
#include "common/widgets/string_grid.h"
#include "platform/dialogs.h"
#include "platform/ini_file.h"
#include "platform/number_conversion.h"

namespace tarvik {
namespace {

const QString kSection = QStringLiteral("QuickPrint");

}  // namespace

// One file gives "Written to" and its name on a second line; several give their number and a
// comma-separated list; none leaves just the count.
QString PrintedMessage(int printed, const QStringList& files) {
  QString message = QString::number(printed) + QStringLiteral(" Reports Printed.");
  if (files.size() == 1) message += QStringLiteral("\nWritten to ") + files.first();
  if (files.size() > 1)
    message += QStringLiteral("\nWritten to %1 files: ").arg(files.size()) + files.join(QStringLiteral(", "));
  return message;
}

// One print command: the documents it opens and where the next line goes.
class TfrmQuickPrint::Run {
 public:
  Run(TfrmQuickPrint& dialog, PrintDocuments& documents, int fontSize)
      : dialog_(dialog), documents_(documents), font_size_(fontSize) {}

  // Runs on an exception as well, so a painter still active is ended before painter_ itself is
  // destroyed.
  ~Run() { documents_.Finish(painter_); }

  int Printed() const { return count_; }
  bool Cancelled() const { return cancelled_; }

  // The flag stops the steps still to come. Abort is called only inside a document, so between
  // documents the ones already finished are kept.
  void Cancel() {
    cancelled_ = true;
    if (in_document_) {
      documents_.Abort(painter_);
      in_document_ = false;
    }
  }

  void Execute();

 private:
  bool InDocument() const { return in_document_; }
  int PageWidth() const { return device_->width(); }
  int PageHeight() const { return device_->height(); }
  int OffsetY() const { return PrinterOffsetY(*device_); }
  int LineHeight() { return PrintLineHeight(painter_, *device_); }
  bool Grouped() const { return dialog_.cbxPrintGroup->isChecked(); }

  // A new document with its header line; false when it cannot be begun.
  bool PageHeader(const QString& title) {
    if (cancelled_) return false;
    if (!documents_.Begin(painter_, title)) {
      // A sink that cannot begin ends the whole command, so the steps that follow don't fail again
      // with the same error.
      cancelled_ = true;
      return false;
    }
    // Set before the check below, because Cancel aborts only when a document is marked as open.
    in_document_ = true;
    // Cancelled while the document was being begun: it is abandoned at once.
    if (cancelled_) {
      Cancel();
      return false;
    }
    // device_ is null until the first document has begun. PageWidth, PageHeight, OffsetY and
    // LineHeight dereference it, so call them only after PageHeader has succeeded.
    device_ = &documents_.Device();
    x_ = MarginPixelsX(LeftMargin, *device_);
    y_ = PrintHeaderLine(painter_, *device_, x_, OffsetY());
    return true;
  }
  void PageFooter() {
    PrintFooterLine(painter_, *device_, x_);
    EndOfDocument();
  }
  void EndOfDocument() {
    documents_.End(painter_);
    in_document_ = false;
  }
  // Ends the document, with its footer when the page has room for it.
  void EndDocument() {
    if (!InDocument()) return;
    // With a page height of 1400 and an offset of 50, a y_ of 1350 or more leaves no room and the
    // document ends without a footer.
    if (y_ >= PageHeight() - OffsetY()) {
      EndOfDocument();
    } else {
      PageFooter();
    }
  }
  // When reports are grouped the document stays open, and the next report prints on from y_.
  void FooterUnlessGrouped() {
    if (!Grouped() && InDocument()) PageFooter();
  }

  bool PrintReport(QuickPrintReport report);
  void PrintTrackMap(int reportY);
  void PrintMap(QuickPrintMap map, bool midPage);

  TfrmQuickPrint& dialog_;
  PrintDocuments& documents_;
  const int font_size_;
  QPainter painter_;
  QPagedPaintDevice* device_ = nullptr;
  bool in_document_ = false;
  int x_ = 0;
  int y_ = 1;
  int table_right_ = 0;  // right of the last table printed
  int count_ = 0;
  bool cancelled_ = false;
};

// Prints one report's grid into the open document, or begins one if none is open. Returns false,
// without counting the report, when its window or grid is missing or the document cannot begin.
bool TfrmQuickPrint::Run::PrintReport(QuickPrintReport report) {
  const ReportWindow& entry = dialog_.reports_[size_t(report)];
  // The entry holds a QPointer, so a window destroyed since SetReport reads as null here and the
  // report is skipped.
  TDockableForm* window = entry.Window;
  if (window == nullptr || entry.Grid == nullptr) return false;
  // A hidden window fills its grid when shown; it is hidden again afterwards.
  const bool wasVisible = window->Visible();
  if (!wasVisible) window->show();
  window->raise();
  const QString title = PrintTitle(window->windowTitle());
  // The header is printed only when this report opens the document; in a group, later reports
  // follow directly below the earlier ones.
  const bool ok = InDocument() || PageHeader(title);
  if (ok) {
    StringGridPrint grid = StringGridPrintOf(*entry.Grid);
    grid.FontSize = font_size_;
    grid.TitleOnPage = false;
    // Takes the starting y and returns the one to continue from; table_right_ receives the table's
    // right edge, which PrintTrackMap needs to place the map.
    y_ = PrintStringGrid(painter_, *device_, grid, title, y_, &table_right_);
  }
  if (!wasVisible) window->hide();
  if (ok) ++count_;
  return ok;
}

// Places the track map beside the trap speed table, else below it, else on a new page. reportY is
// the y_ noted before that table was printed. The map window is never created for this, so without
// one nothing is drawn.
void TfrmQuickPrint::Run::PrintTrackMap(int reportY) {
  QWidget* map = dialog_.Maps.Window ? dialog_.Maps.Window(QuickPrintMap::Track, false) : nullptr;
  if (map == nullptr || !dialog_.Maps.PrintMap) return;
  const int line = LineHeight();
  const int right = PageWidth() - MarginPixelsX(RightMargin, *device_);
  const int bottom = PageHeight() - OffsetY() - line;  // above the footer line
  const int least = PageHeight() / 5;                  // a map any lower is not worth reading
  // A table that went on over a page break starts at the top margin of the page it ends on.
  if (reportY > y_) reportY = MarginPixelsY(TopMargin, *device_);
  const int besideX =
      table_right_ + QFontMetrics(painter_.font(), device_).horizontalAdvance(QLatin1Char('X'));
  QRect area;
  if (right - besideX >= PageWidth() / 5 && y_ - reportY - line >= least) {
    area = QRect(besideX, reportY + line, right - besideX, y_ - reportY - line);
  } else if (bottom - y_ - line >= least) {
    area = QRect(x_, y_ + line, right - x_, bottom - y_ - line);
  } else {
    // No room beside or below the tables: the map takes a page of its own in the same document.
    device_->newPage();
    const int top = PrintHeaderLine(painter_, *device_, x_, OffsetY()) + line;
    area = QRect(x_, top, right - x_, bottom - top);
  }
  dialog_.Maps.PrintMap(*map, painter_, *device_, area);
  // QRect::bottom() is top + height - 1, so adding 1 gives the first free y. Beside the table that
  // equals y_; below it or on a new page y_ moves down past the map.
  y_ = std::max(y_, area.bottom() + 1);
}

// Prints a best lap or best split map, creating its window if needed. With "Group Maps" checked
// the document is left open for the next map; otherwise the map gets a document of its own, closed
// here.
void TfrmQuickPrint::Run::PrintMap(QuickPrintMap kind, bool midPage) {
  if (!dialog_.Maps.Window || !dialog_.Maps.PrintMap) return;
  // Asked before the creating call below, so that a window made just for this print counts as not
  // visible and is hidden again at the end.
  const bool existed = dialog_.Maps.Window(kind, false) != nullptr;
  QWidget* map = dialog_.Maps.Window(kind, true);
  if (map == nullptr) return;
  const bool wasVisible = existed && map->isVisible();
  map->show();
  const QString title = PrintTitle(map->windowTitle());
  if (dialog_.cbxPrintMaps->isChecked()) {
    if (InDocument() || PageHeader(title)) {
      // Each map at most half a page, less the header's allowance.
      const int mapHeight = PageHeight() / 2 - OffsetY() - 3 * LineHeight();
      y_ = dialog_.Maps.PrintMap(*map, painter_, *device_, QRect(0, y_, PageWidth(), mapHeight));
      // After the first map y_ moves to at least the middle of the page, so the second starts in
      // the lower half however short the first was.
      if (midPage) y_ = std::max(y_, PageHeight() / 2);
      ++count_;
    }
  } else if (!InDocument() && PageHeader(title)) {
    // The map on a page of its own: header, map and footer.
    const int bottom = PageHeight() - OffsetY() - LineHeight();
    dialog_.Maps.PrintMap(*map, painter_, *device_, QRect(x_, y_, PageWidth() - x_, bottom - y_));
    PageFooter();
    ++count_;
  }
  map->setVisible(wasVisible);
}

void TfrmQuickPrint::Run::Execute() {
  // The flag is tested anew for each step, since a cancel or a failed Begin during one step must
  // keep the later ones from running.
  const auto step = [this](QCheckBox* box, const std::function<void()>& action) {
    if (!cancelled_ && box->isChecked()) action();
  };
  step(dialog_.cbxPrintF4, [this] {
    PrintReport(QuickPrintReport::F4);
    FooterUnlessGrouped();
  });
  step(dialog_.cbxPrintF1, [this] {
    PrintReport(QuickPrintReport::F1);
    FooterUnlessGrouped();
  });
  step(dialog_.cbxPrintF2, [this] {
    const int reportY = y_;
    // Without a trap speed table there is no track map either; a group still open is closed by
    // EndDocument below.
    if (!PrintReport(QuickPrintReport::F2)) return;
    if (Grouped() && InDocument()) {
      PrintTrackMap(reportY);
    } else {
      FooterUnlessGrouped();
    }
  });
  if (cancelled_) return;
  // Closes the group of F4, F1 and F2, so the F3 report starts a document of its own.
  EndDocument();
  step(dialog_.cbxPrintF3, [this] {
    PrintReport(QuickPrintReport::F3);
    EndDocument();
  });
  step(dialog_.cbxPrintSF4, [this] { PrintMap(QuickPrintMap::BestLap, true); });
  step(dialog_.cbxPrintSF1, [this] { PrintMap(QuickPrintMap::BestSplits, false); });
  // Closes the document that grouped maps leave open; it does nothing when none is open.
  if (!cancelled_) EndDocument();
}

TfrmQuickPrint::TfrmQuickPrint(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmQuickPrint"));
  setWindowTitle(QStringLiteral("QuickPrint"));
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  setFont(font);
  auto* layout = new QGridLayout(this);
  // Ties the dialog to its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  const auto box = [this, layout](const char* name, const char* caption, int row, int col) {
    auto* check = new QCheckBox(QString::fromLatin1(caption), this);
    // The object name is also the key under which FormCreate and SaveSettings keep the box's
    // state; renaming it loses the saved choice.
    check->setObjectName(QString::fromLatin1(name));
    check->setChecked(true);
    layout->addWidget(check, row, col);
    return check;
  };
  auto* label1 = new QLabel(QStringLiteral("Select Reports/Maps to print:"), this);
  label1->setObjectName(QStringLiteral("Label1"));
  layout->addWidget(label1, 0, 0);
  cbxPrintF4 = box("cbxPrintF4", "Best Lap Times [F4]", 1, 0);
  cbxPrintF1 = box("cbxPrintF1", "Best Split Times [F1]", 2, 0);
  cbxPrintF2 = box("cbxPrintF2", "Best Speed Traps [F2]", 3, 0);
  cbxPrintF3 = box("cbxPrintF3", "All Lap Times Per Driver [F3]", 4, 0);
  cbxPrintSF4 = box("cbxPrintSF4", "Best Lap Map [Shift+F4]", 5, 0);
  cbxPrintSF1 = box("cbxPrintSF1", "Best Split Map [Shift+F1]", 6, 0);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::VLine);
  layout->addWidget(line, 0, 1, 7, 1);
  auto* label2 = new QLabel(QStringLiteral("Font Size"), this);
  label2->setObjectName(QStringLiteral("Label2"));
  layout->addWidget(label2, 0, 2);
  cbxFontSize = new QComboBox(this);
  cbxFontSize->setObjectName(QStringLiteral("cbxFontSize"));
  cbxFontSize->setEditable(true);
  // Must stay the first item: PrintReports takes index 0 as the automatic size.
  cbxFontSize->addItem(QStringLiteral("Auto"));
  for (int size = 5; size <= 20; ++size) cbxFontSize->addItem(QString::number(size));
  layout->addWidget(cbxFontSize, 1, 2);
  cbxPrintGroup = box("cbxPrintGroup", "Group Reports", 2, 2);
  cbxPrintMaps = box("cbxPrintMaps", "Group Maps", 3, 2);
  cbxCopies = new QComboBox(this);
  cbxCopies->setObjectName(QStringLiteral("cbxCopies"));
  cbxCopies->setEditable(true);
  for (int copies = 1; copies <= 10; ++copies) cbxCopies->addItem(QString::number(copies));
  layout->addWidget(cbxCopies, 4, 2);
  auto* label3 = new QLabel(QStringLiteral("copies"), this);
  label3->setObjectName(QStringLiteral("Label3"));
  layout->addWidget(label3, 4, 3);
  btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnSetup = new QPushButton(QStringLiteral("&Setup"), this);
  btnSetup->setObjectName(QStringLiteral("btnSetup"));
  btnPrint = new QPushButton(QStringLiteral("Print"), this);
  btnPrint->setObjectName(QStringLiteral("btnPrint"));
  btnPrint->setDefault(true);
  layout->addWidget(btnSetup, 5, 2);
  layout->addWidget(btnCancel, 6, 2);
  layout->addWidget(btnPrint, 6, 3);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmQuickPrint::Cancel);
  connect(btnSetup, &QPushButton::clicked, this, &TfrmQuickPrint::SetupPrinter);
  connect(btnPrint, &QPushButton::clicked, this, &TfrmQuickPrint::PrintReports);
}

TfrmQuickPrint::~TfrmQuickPrint() {
  // A dialog still open keeps its choices; a hidden one saved them when it was hidden.
  if (isVisible()) SaveSettings();
}

void TfrmQuickPrint::SetReport(QuickPrintReport report, TDockableForm* window, StringGrid* grid) {
  reports_[size_t(report)] = {window, grid};
}

// FormCreate and SaveSettings both go through this list, so a check box left out of it is neither
// restored nor saved.
QList<QCheckBox*> TfrmQuickPrint::CheckBoxes() const {
  return {cbxPrintF1,  cbxPrintF2,  cbxPrintF3,    cbxPrintF4,
          cbxPrintSF1, cbxPrintSF4, cbxPrintGroup, cbxPrintMaps};
}

void TfrmQuickPrint::PrintReports() {
  // Checked before a sink is chosen, so a wrong entry such as "0" or "two" shows an error and
  // leaves the dialog open with nothing begun.
  const std::optional<int32_t> copies = TryStrToInt(cbxCopies->currentText().trimmed());
  if (!copies || *copies < 1) {
    ShowError(QStringLiteral("Copies: \"%1\" is not a number of copies.").arg(cbxCopies->currentText()));
    return;
  }
  std::unique_ptr<PrintDocuments> own;
  if (documents_ == nullptr) {
    own = ProgramPrinterDocuments();
    if (!own) return;
  }
  // A sink made here is owned by own until the function returns, so it outlives Run and can still
  // be asked for its files afterwards.
  PrintDocuments& documents = documents_ ? *documents_ : *own;
  documents.SetCopies(*copies);
  // "Auto" gives 0, as does text that is not a number; the item "12" gives 12.
  const int fontSize =
      cbxFontSize->currentIndex() <= 0 ? 0 : TryStrToInt(cbxFontSize->currentText()).value_or(0);
  int printed = 0;
  {
    // The inner scope destroys Run, and so finishes the documents, before the closing message
    // names the files.
    Run run(*this, documents, fontSize);
    running_ = &run;
    try {
      run.Execute();
    } catch (const std::exception& error) {
      ShowError(QStringLiteral("Error Printing! ") + QString::fromUtf8(error.what()));
    }
    // Cleared while run still exists, so a later Cancel cannot reach a destroyed object. An
    // exception caught above passes here too.
    running_ = nullptr;
    printed = run.Printed();
  }
  ShowMessage(PrintedMessage(printed, documents.WrittenFiles()));
  // Closing hides the dialog, and hideEvent then saves the settings.
  close();
}

std::unique_ptr<PrintDocuments> TfrmQuickPrint::ProgramPrinterDocuments() {
  QPrinter& printer = ProgramPrinter();
  if (printer.outputFormat() == QPrinter::NativeFormat) return std::make_unique<PrinterDocuments>(printer);
  // The printer prints to files (or there is none to print on): the file a print dialog named is
  // another print's, so the documents go to a file named for this command.
  const QString named = printer.outputFileName();
  // The printer's own file name only suggests the starting folder. The proposed name is the one
  // last chosen here, or QuickPrint.pdf the first time.
  const QString previous = !file_.isEmpty() ? file_ : named;
  FileDialogOptions options;
  options.title = QStringLiteral("Quick Print to PDF");
  options.filter = QStringLiteral("PDF Files|*.pdf");
  options.initialDir = previous.isEmpty() ? DataFolder : QFileInfo(previous).absolutePath();
  options.fileName = file_.isEmpty() ? QStringLiteral("QuickPrint.pdf") : QFileInfo(file_).fileName();
  options.defaultExt = QStringLiteral("pdf");
  const QString chosen = AppDialogs().SaveFileName(options);
  // A dismissed file dialog yields no sink, and PrintReports returns without printing or closing
  // the dialog.
  if (chosen.isEmpty()) return nullptr;
  file_ = chosen;
  return std::make_unique<PdfFileDocuments>(file_, printer.pageLayout());
}

void TfrmQuickPrint::Cancel() {
  if (running_ != nullptr) running_->Cancel();
  hide();
}

void TfrmQuickPrint::SetupPrinter() { AppDialogs().ShowPageSetupDialog(ProgramPrinter()); }

void TfrmQuickPrint::FormCreate(const IniFile* given) {
  // Holds the settings read here for as long as the reference below uses them; it stays empty when
  // the caller passes its own.
  std::optional<IniFile> own;
  if (given == nullptr) own.emplace(SettingsFileToRead());
  const IniFile& ini = given ? *given : *own;
  for (QCheckBox* box : CheckBoxes()) box->setChecked(ini.ReadBool(kSection, box->objectName(), true));
  LoadFormLayout(*this, ini);
  KeepOnDesktop(*this);
  // A saved "Left" means the layout just loaded set a position, so showEvent must not centre the
  // dialog over it.
  placed_ = ini.ValueExists(objectName(), QStringLiteral("Left"));
}

void TfrmQuickPrint::SaveSettings() {
  // A program without a settings file (tests) keeps the choices in memory only.
  if (AppFileName.isEmpty()) return;
  IniFile ini(SettingsFileToWrite());
  WriteFormLayout(*this, ini, {}, true);
  for (const QCheckBox* box : CheckBoxes()) ini.WriteBool(kSection, box->objectName(), box->isChecked());
  if (!ini.UpdateFile())
    ShowError(QStringLiteral("Settings not saved to ") + ini.FileName() + QStringLiteral(": ") +
              ini.ErrorString());
}

void TfrmQuickPrint::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Without a place of its own the dialog opens centred on its owner; either way on the owner's screen.
  if (!placed_ && parentWidget()) {
    const QRect owner = parentWidget()->window()->frameGeometry();
    // With the owner's centre at (500, 400) and a dialog of 300 by 200, the corner goes to (350,
    // 300). Setting placed_ makes this happen once, so a position the user moves it to later is
    // kept.
    move(owner.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    placed_ = true;
  }
  KeepOnItsScreen(*this);
}

void TfrmQuickPrint::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A spontaneous hide comes from the window system, for instance on minimising; only a hide by
  // the program itself saves.
  if (!event->spontaneous()) SaveSettings();
}

}  // namespace tarvik
