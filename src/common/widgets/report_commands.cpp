#include "common/widgets/report_commands.h"

#include <QPrintDialog>
#include <QPrinter>

#include "common/csv_file.h"
#include "common/widgets/grid_clipboard.h"
#include "platform/dialogs.h"

namespace tarvik {

void PrintWithDialog(QWidget* parent, const std::function<void(QPagedPaintDevice&)>& print) {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, parent);
  if (dialog.exec() == QDialog::Accepted) print(printer);
}

void SaveCsvWithDialog(const QString& title, const QString& fileTypes,
                       const std::function<void(const QString&)>& save) {
  FileDialogOptions options;
  options.title = title;
  options.filter = fileTypes;
  options.defaultExt = QStringLiteral("csv");
  const QString fileName = AppDialogs().SaveFileName(options);
  if (fileName.isEmpty()) return;
  try {
    save(fileName);
  } catch (const CsvFileError& error) {
    ShowError(QString::fromUtf8(error.what()));
  }
}

// Until the lap chart and strategy windows are wired to the shared grid output above, their grid and
// table commands do nothing.
void PrintReport(const QString&, const std::function<void(QPrinter&, QPainter&, int)>&) {}
void PrintGridReport(const StringGrid&, const QString&) {}
void PrintTableReport(const QTableView&, const QString&, bool, int) {}
void SaveGridCsvAs(const StringGrid&) {}
void SaveTableCsvAs(const QTableView&) {}
void CopyGridText(const StringGrid&) {}
void CopyTableText(const QTableView&, bool, int) {}

void CopyPicture(QWidget& widget) { ImageToClipboard(&widget); }

std::optional<QFont> ChooseFont(const QFont&) { return std::nullopt; }

}  // namespace tarvik
