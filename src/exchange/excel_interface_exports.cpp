// The export window's writing: the team live export and the lap-time columns on the window's timer and
// its buttons, and the report exports. Every call holds the workbook it writes for its whole duration,
// so a link made meanwhile (a relink, a "Load" during a message or the sector log's progress) never
// leaves it writing to a workbook that is gone. What an export did stays on the Reports tab; the live
// export shows a caption only when it has something new to say.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "exchange/excel_interface_form.h"
#include "exchange/off_thread_call.h"
#include "exchange/spreadsheet/sector_times_log.h"
#include "exchange/spreadsheet/track_map_export.h"
#include "model/model_globals.h"
#include "model/session_database.h"
#include "platform/dialogs.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {
namespace {

// The sector averages read from the session file on a connection and a thread of their own, once the
// database's writer has run what it was handed: reading the whole section log takes longer the longer
// the race. A session database held in memory is read here.
SectorAverages ReadSectorAveragesOffThread(const ReportOptions& options) {
  const QString file = SessionDatabase.FileName();
  if (!QFileInfo(file).isFile()) return ReadSessionSectorAverages(options);
  SessionDatabase.Settle();
  const QList<TSectionData> sections = TrackData.SectionList;
  return CallOffThread([file, sections, options] { return ReadSectorAverages(file, sections, options); });
}

}  // namespace

// ---- The live export -----------------------------------------------------------------------------

void TfrmExcelInterface::ToggleLiveUpdate() {
  if (!isVisible()) return;
  liveupdatetimer->stop();
  liveupdatetimer->setInterval(1000);
  if (ckLiveUpdate->isChecked()) {
    LoadWorkbook(ckLiveUpdate);
    cycle_.updateNewLaps = true;
    liveupdatetimer->start();
    return;
  }
  if (!cycle_.lapTimeRows.isEmpty()) {
    LoadWorkbook(btnLoadLiveWorkbook);
    if (std::any_of(cycle_.lapTimeRows.begin(), cycle_.lapTimeRows.end(),
                    [](const TLapTimeSettings& row) { return row.Enabled; }))
      liveupdatetimer->start();
  }
}

void TfrmExcelInterface::RunCycle(const std::function<void()>& call, bool command) {
  // A tick that comes while a workbook is being linked, or while a call waits on a message, waits for
  // the next one.
  if (linking_ || cycleRunning_) return;
  cycleRunning_ = true;
  const Workbook held = liveWorkbook_;
  cycle_.settings = LiveSettings();
  cycle_.liveUpdate = ckLiveUpdate->isChecked();
  cycle_.backend = held.get();
  call();
  cycle_.backend = nullptr;
  cycleRunning_ = false;
  if (cycle_.liveUpdate) followedTeamCar_ = TeamCar.Number;
  ShowCycleState(command);
}

void TfrmExcelInterface::ShowCycleState(bool command) {
  if (!cycle_.caption.isEmpty() && cycle_.caption != cycleCaption_) {
    labLiveStatus->setText(cycle_.caption);
    // The live export's progress shows in the caption on its own tab; elsewhere the tab's own message
    // stays, and only a failure replaces it.
    if (command || pgMain->currentWidget() == tabLiveExport || cycle_.captionIsFailure)
      setWindowTitle(cycle_.caption);
  }
  cycleCaption_ = cycle_.caption;
  if (!cycle_.switchCaption.isEmpty()) ckLiveUpdate->setText(std::exchange(cycle_.switchCaption, QString()));
  labLapTimesStatus->setText(LapTimesMessage());
  QPalette colours = palette();
  colours.setColor(QPalette::Window,
                   cycle_.failed ? QColor(Qt::red) : QApplication::palette().color(QPalette::Window));
  setPalette(colours);
  ForgetLostWorkbooks();
}

void TfrmExcelInterface::LiveUpdateCheck() {
  RunCycle([this] { cycle_.LiveUpdateCheck(); });
}

void TfrmExcelInterface::UpdateAllLaps(QObject* sender) {
  cycleCaption_.clear();  // a command's outcome is always shown
  RunCycle([this, sender] { cycle_.UpdateAllLaps(sender == btnUpdateNew); }, true);
}

void TfrmExcelInterface::RefreshLapTimes() {
  if (linking_ || cycleRunning_) return;
  const QString liveStatus = labLiveStatus->text();
  cycleCaption_.clear();
  RunCycle([this] { cycle_.RefreshLapTimes(); }, true);
  // The outcome belongs to the lap-time columns: the live export's message stays on its tab.
  lapTimesCaption_ = cycle_.caption;
  labLiveStatus->setText(liveStatus);
  labLapTimesStatus->setText(LapTimesMessage());
}

QString TfrmExcelInterface::LapTimesMessage() const {
  const QString& note = cycle_.sectionNote;
  if (note.isEmpty() || lapTimesCaption_.contains(note)) return lapTimesCaption_;
  return lapTimesCaption_.isEmpty() ? note : lapTimesCaption_ + "\n" + note;
}

void TfrmExcelInterface::ShowTabMessage() {
  QString message;
  if (pgMain->currentWidget() == tabLiveExport) message = labLiveStatus->text();
  if (pgMain->currentWidget() == tabLapTimes) message = labLapTimesStatus->text();
  if (pgMain->currentWidget() == tabReports) message = reportCaption_;
  setWindowTitle(message.isEmpty() ? QStringLiteral("Excel Interface") : message);
}

// ---- Reports -------------------------------------------------------------------------------------

void TfrmExcelInterface::ShowReportOutcome(const ReportOutcome& outcome) {
  reportCaption_ = outcome.caption;
  setWindowTitle(outcome.caption);
  const QString prefix = QStringLiteral("Excel Interface - ");
  labReportStatus->setText(outcome.caption.startsWith(prefix) ? outcome.caption.mid(prefix.size())
                                                              : outcome.caption);
  ForgetLostWorkbooks();
  if (!outcome.message.isEmpty()) ShowMessage(outcome.message);
}

void TfrmExcelInterface::LinkReportSheets(const QStringList& sheets) {
  for (const QString& sheet : sheets) {
    if (FindReportSheet(reportWorkbook_.get(), sheet).number == 0) {
      LoadWorkbook(btnLoadReportWorkbook);
      return;
    }
  }
}

void TfrmExcelInterface::ExportReport(ReportKind kind) {
  for (const ReportControls& report : reports_) {
    if (report.kind != kind) continue;
    LinkReportSheets({report.sheet->currentText()});
    const Workbook held = reportWorkbook_;
    setWindowTitle("Excel Interface - Exporting " + ReportName(kind) + ".");
    ShowReportOutcome(
        tarvik::ExportReport(held.get(), kind, {report.sheet->currentText(), report.cell->text()},
                             ReportSettings(), RunSheetJobOffThread, ReadSectorAveragesOffThread));
  }
}

void TfrmExcelInterface::btnExportAllClick() {
  QMap<ReportKind, ReportPlace> places;
  for (const ReportControls& report : reports_)
    places[report.kind] = {report.sheet->currentText(), report.cell->text()};
  QStringList sheets;
  for (ReportKind kind : kExportAllReports) sheets.append(places.value(kind).sheet);
  LinkReportSheets(sheets);
  const Workbook held = reportWorkbook_;
  ShowReportOutcome(ExportAllReports(held.get(), places, ReportSettings(), RunSheetJobOffThread));
}

void TfrmExcelInterface::ExportTrackMap() {
  LinkReportSheets({cbxTrackMapSheet->currentText()});
  const Workbook held = reportWorkbook_;
  int32_t sheet = 0;
  const ReportOutcome title =
      WriteTrackMapTitle(held.get(), {cbxTrackMapSheet->currentText(), edtTrackmapCell->text()}, sheet);
  if (title.status != ReportOutcome::Status::Written) {
    ShowReportOutcome(title);
    return;
  }
  if (frmCarTracker) {
    const QLabel* image = frmCarTracker->MapImage();
    QApplication::clipboard()->setImage(
        TrackMapPicture(frmCarTracker->Display, image ? image->size() : frmCarTracker->Display.ImageSize()));
  }
  try {
    held->ShowWorksheet(sheet);
  } catch (const SpreadsheetError&) {
    // The paste goes wherever the user is in the workbook.
  }
  ShowMessage(
      "Not yet implemented, please paste clipboard (CTRL+V) into Excel cell then close this requestor.");
}

void TfrmExcelInterface::ExportSectorTimesLog() {
  setWindowTitle("Excel Interface - Exporting Sector Times Log Report.");
  // While an export runs the button reads "Abort": a click then only asks the export to stop.
  if (btnExportSectorTimesLog->text() == "Abort") {
    btnExportSectorTimesLog->setText("Export");
    return;
  }
  btnExportSectorTimesLog->setText("Abort");
  const Workbook held = reportWorkbook_;
  const ReportOutcome outcome = tarvik::ExportSectorTimesLog(
      held.get(), edtSectorTimesLogCell->text(), ReportSettings(), [this](const QString& caption) {
        setWindowTitle(caption);
        QApplication::processEvents();
        return btnExportSectorTimesLog->text() == "Abort";
      });
  btnExportSectorTimesLog->setText("Export");
  ShowReportOutcome(outcome);
}

}  // namespace tarvik
