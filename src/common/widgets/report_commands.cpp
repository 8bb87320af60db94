#include "common/widgets/report_commands.h"

#include <QPrintDialog>
#include <QPrinter>

#include "common/csv_file.h"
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

}  // namespace tarvik
