// The main window's output of results: the printed results grid (with the page margins), the results
// CSV on command, at session close and lap by lap while "AutoSave CSV" is checked, the saved
// announcement list and the picture of the car colour palette.
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>

#include "common/csv_file.h"
#include "common/fixed_format.h"
#include "common/install_location.h"
#include "common/print_margins.h"
#include "common/rounding.h"
#include "common/widgets/grid_printing.h"
#include "common/widgets/menu_command.h"
#include "common/widgets/report_commands.h"
#include "feed/kastrow.h"
#include "grids/session_results_grid.h"
#include "model/model_globals.h"
#include "platform/dialogs.h"
#include "shell/main_form.h"
#include "shell/results_csv.h"

namespace tarvik {

namespace {

// Adds the menu entries for printing, CSV, announcements and palette picture, and holds the
// handlers they trigger. The handlers take the state they need when they run: the check marks of
// the CSV items, the shared SaveDialog, the results grid and the announcement list. A whole CSV is
// written by one handler, which also serves the session close without a dialog, while single laps
// arrive through a callback placed on the feed decoder. Failures of the commands go to an error
// dialog, those of the lap callback to the announcement list.
bool IsChecked(const QAction* item) { return item && item->isChecked(); }

}  // namespace

// The "mnuSave" submenu must exist already, as BuildSessionMenus registers it, because "Save CSV"
// is added to it here.
void TfrmMain::BuildResultsOutputItems(QMenu* file, QMenu* options, QMenu* help) {
  // Each handler receives its own menu action as sender. SaveCSV depends on this: a sender means
  // that the user is there to choose a file name.
  const auto command = [this](QMenu* menu, const char* name, const char* caption,
                              void (TfrmMain::*handler)(QObject*), bool checkable = false) {
    QAction* item = AddItem(menu, name, caption, checkable);
    connect(item, &QAction::triggered, this, [this, item, handler] { (this->*handler)(item); });
  };
  command(ppmSessionResults, "mnuPrint", "Print", &TfrmMain::PrintResults);
  command(file, "mnuPrintSetup", "Print Setup", &TfrmMain::PrintSetup);
  command(Item("mnuSave")->menu(), "mnuSaveCSV", "Save CSV", &TfrmMain::SaveCSV);
  command(options, "mnuAutoSaveCSV", "AutoSave CSV", &TfrmMain::mnuAutoSaveCSVClick, true);
  // Needs no handler: the mark is read at each write, so a change takes effect with the next save
  // or the next completed lap.
  AddItem(options, "mnuBasicCSV", "Basic CSV", true);
  command(help, "mnuRenderColorList", "Render ColorList", &TfrmMain::RenderColorList);

  ppmAnnouncements = new QMenu(this);
  ppmAnnouncements->setObjectName("ppmAnnouncements");
  command(ppmAnnouncements, "mnuSaveAnnouncements", "Save Announcements", &TfrmMain::SaveAnnouncements);
  // Without this policy Qt does not emit the signal that opens the menu.
  lstAnnouncements->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(lstAnnouncements, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupOn(*ppmAnnouncements, *lstAnnouncements, at); });
}

void TfrmMain::PrintResults(QObject*) {
  PrintWithDialog(this, [this](QPagedPaintDevice& printer) {
    const StringGridPrint grid = StringGridPrintOf(*sgdSessionResults);
    // The results title names the session only: event and track, then the print time.
    PrintReport(printer, QString(), [&](QPainter& painter, const QString& title, int y) {
      PrintStringGrid(painter, printer, grid, title, y);
    });
  });
}

void TfrmMain::PrintSetup(QObject*) { SetPrintMargins(); }

void TfrmMain::SaveAnnouncements(QObject*) {
  SaveDialog.title = "Save Announcements";
  SaveDialog.filter = "Text Files|*.txt|All Files|*.*";
  SaveDialog.initialDir = LogPath;
  const QString fileName = WithDefaultExtension(AppDialogs().SaveFileName(SaveDialog), SaveDialog.defaultExt);
  if (fileName.isEmpty()) return;
  QByteArray text;
  for (int line = 0; line < lstAnnouncements->count(); ++line)
    text += lstAnnouncements->item(line)->text().toUtf8() + "\r\n";
  // QSaveFile replaces the target only on commit, so a failed write leaves an existing file of
  // that name as it was.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    ShowError(fileName + ": " + file.errorString());
  }
}

void TfrmMain::RenderColorList(QObject*) {
  const qsizetype colours = CarPalette.size();
  QImage picture(int(5 * colours), 150, QImage::Format_RGB32);
  if (colours == 0) return;
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  for (qsizetype i = 0; i < colours; ++i) {
    painter.setBrush(ColorToQColor(CarPalette[i]));
    // The outline reaches one pixel beyond the given size, so height 149 fills all 150 rows.
    // Colour 2 starts at x = 10 and its right edge at x = 15 is also the left edge of colour 3.
    painter.drawRect(int(5 * i), 0, 5, 149);
  }
  painter.end();
  // Into the data folder: the program never writes into whatever folder it was started from.
  const QString fileName = DataFolder + "ColorList.bmp";
  if (!picture.save(fileName, "BMP")) ShowError("Could not save " + fileName);
}

// A null sender, as CloseSession passes, writes straight to the generated name without asking.
void TfrmMain::SaveCSV(QObject* sender) {
  SaveDialog.defaultExt = ".csv";
  SaveDialog.filter = "CSV Files|*.csv|All Files|*.*";
  SaveDialog.initialDir = LogPath;
  // Set on the silent path too: UploadSessionLog later takes the name of the CSV to pack from this
  // field.
  SaveDialog.fileName = ResultsCsvFileName(false);
  QString fileName = SaveDialog.fileName;
  if (sender) {
    fileName = WithDefaultExtension(AppDialogs().SaveFileName(SaveDialog), SaveDialog.defaultExt);
    if (fileName.isEmpty()) return;
  }
  // Started after the dialog, so the time shown leaves out the user's choosing.
  QElapsedTimer clock;
  clock.start();
  try {
    WriteCsvFile(fileName, ResultsCsvLines(IsChecked(Item("mnuBasicCSV"))));
  } catch (const CsvFileError& error) {
    ShowError(QString::fromUtf8(error.what()));
    return;
  }
  setWindowTitle("SaveCSV:" + FormatFixed(clock.elapsed() / 1000.0, 12, 3) + "s.");
}

void TfrmMain::AppendLiveCSV(TCompetitorInfo& car, int32_t lapIndex) {
  const std::optional<QString> error = AppendLiveCsvLine(car, lapIndex, IsChecked(Item("mnuBasicCSV")));
  // The feed path shows no dialog: a failure is announced once until it changes or writing works again.
  const QString report = error ? "Live CSV not written: " + *error : QString();
  if (report != LiveCsvError && !report.isEmpty()) AddAnnouncement(lstAnnouncements, report);
  // Stored after a success too, as empty text, which lets the same failure be announced again
  // later.
  LiveCsvError = report;
}

// Qt switches the check mark before it emits triggered, so the state read here is the new one.
// Setting the mark from code does not emit triggered and would leave the callback unchanged.
void TfrmMain::mnuAutoSaveCSVClick(QObject*) {
  if (!FeedDecoder) return;
  if (IsChecked(Item("mnuAutoSaveCSV"))) {
    FeedDecoder->OnLapCompleted = [this](TCompetitorInfo& car, int32_t laps) { AppendLiveCSV(car, laps); };
  } else {
    FeedDecoder->OnLapCompleted = nullptr;
  }
}

}  // namespace tarvik
