// The export window's links: the live and the report workbook opened or attached in the office, and
// the sheet lists filled from them. Linking never holds the timing: the office, which may take many
// seconds to start, answers on its own thread while the window goes on handling events.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include "exchange/excel_interface_form.h"
#include "exchange/off_thread_call.h"
#include "platform/dialogs.h"

namespace tarvik {

OfficeLink& TfrmExcelInterface::Office() {
  if (!office_) office_ = std::make_unique<OfficeLink>(OfficeOptions);
  return *office_;
}

std::unique_ptr<SpreadsheetBackend> TfrmExcelInterface::LinkWithoutBlocking(const QString& path) {
  WorkbookOpener open = OpenWorkbook;
  bool starting = false;
  if (!open) {
    OfficeLink& link = Office();
    starting = !link.Connected();
    open = [&link](const QString& file) -> std::unique_ptr<SpreadsheetBackend> {
      return link.LinkWorkbook(file);
    };
  }
  const QString waiting =
      (starting ? QStringLiteral("Starting the office and opening ") : QStringLiteral("Opening ")) +
      QFileInfo(path).fileName();
  if (starting) setWindowTitle(waiting + "...");
  linking_ = true;
  const auto clear = qScopeGuard([this] { linking_ = false; });
  return CallOffThread([open, path] { return open(path); },
                       [this, waiting](qint64 waitedMs) {
                         if (waitedMs >= 1000)
                           setWindowTitle(QStringLiteral("%1 (%2 s)...").arg(waiting).arg(waitedMs / 1000));
                       });
}

void TfrmExcelInterface::LoadWorkbook(QObject* sender) {
  if (linking_) return;
  const bool live = sender == btnLoadLiveWorkbook || sender == edtLiveWorkbook || sender == ckLiveUpdate;
  QLineEdit* pathBox = live ? edtLiveWorkbook : edtReportWorkbook;
  const QString path = pathBox->text();
  const QString name = QFileInfo(path).fileName();
  setWindowTitle("Try connecting to Excel Application.");
  if (!QFileInfo(path).isFile()) {
    const bool wasLive = ckLiveUpdate->isChecked();
    ckLiveUpdate->setChecked(false);
    SelectWorkBook(pathBox);
    ckLiveUpdate->setChecked(wasLive);
    return;
  }
  Workbook workbook;
  QStringList names;
  try {
    workbook = LinkWithoutBlocking(path);
    names = workbook->WorksheetNames();
  } catch (const SpreadsheetError& e) {
    setWindowTitle("Failed connection to Excel Application.");
    ShowMessage(QString::fromUtf8(e.what()));
    return;
  }
  (live ? liveWorkbook_ : reportWorkbook_) = std::move(workbook);
  if (!live) btnExportTrackMap->setEnabled(true);
  setWindowTitle("Connected to Excel Application, " + name + ".");
  PopulateWorkSheets(live, names);
  liveupdatetimer->start();
}

void TfrmExcelInterface::RelinkLiveWorkbook() {
  // A tick never opens a dialog: it relinks a workbook whose file is there, or leaves the slot empty.
  if (linking_ || !QFileInfo(edtLiveWorkbook->text()).isFile()) return;
  try {
    liveWorkbook_ = LinkWithoutBlocking(edtLiveWorkbook->text());
    liveSheets_ = liveWorkbook_->WorksheetNames();
  } catch (const SpreadsheetError&) {
    liveWorkbook_.reset();
  }
}

void TfrmExcelInterface::LiveSheetDropDown() { LoadWorkbook(edtLiveWorkbook); }

void TfrmExcelInterface::ReportSheetDropDown() { LoadWorkbook(edtReportWorkbook); }

void TfrmExcelInterface::SelectWorkBook(QLineEdit* pathBox) {
  const QString chosen =
      AppDialogs().OpenFileName({"", "Excel Files|*.xl*|All Files|*.*",
                                 QFileInfo(pathBox->text()).absolutePath(), pathBox->text(), ""});
  if (chosen.isEmpty()) return;
  pathBox->setText(chosen);
  LoadWorkbook(pathBox);
}

void TfrmExcelInterface::PopulateWorkSheets(bool live, const QStringList& names) {
  (live ? liveSheets_ : reportSheets_) = names;
  for (QComboBox* box :
       (live ? tabLiveExport : tabReports)->findChildren<QComboBox*>(Qt::FindDirectChildrenOnly)) {
    const QString text = box->currentText();
    box->clear();
    box->addItems(names);
    box->setEditText(text);
  }
  if (live) RebuildLapTimeRows();
  SetupChanged();
}

// A workbook that went away in the office (closed there, or the office ended) is forgotten; "Load"
// links it again.
void TfrmExcelInterface::ForgetLostWorkbooks() {
  if (liveWorkbook_ && liveWorkbook_->Lost()) {
    liveWorkbook_.reset();
    const QString lost = "Workbook lost: " + QFileInfo(edtLiveWorkbook->text()).fileName() +
                         " is no longer open in the office. " + cycle_.WorkbookLost();
    labLiveStatus->setText(lost);
    setWindowTitle(lost);
  }
  if (reportWorkbook_ && reportWorkbook_->Lost()) reportWorkbook_.reset();
}

}  // namespace tarvik
