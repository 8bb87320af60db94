#pragma once
// The Print and Save CSV commands of the report windows around their dialogs: the print dialog
// before a print, the save dialog before a CSV file, and a write failure shown to the user.
#include <QPagedPaintDevice>
#include <QString>
#include <QWidget>
#include <functional>

namespace tarvik {

// Shows the print dialog; when it is confirmed, `print` prints on the chosen printer.
void PrintWithDialog(QWidget* parent, const std::function<void(QPagedPaintDevice&)>& print);

// Asks for a file name with the save dialog (the title, the file types as "CSV|*.csv|All Files|*.*"
// and the default extension "csv"); when one is chosen, `save` writes it. A file that cannot be
// written is reported.
void SaveCsvWithDialog(const QString& title, const QString& fileTypes,
                       const std::function<void(const QString&)>& save);

}  // namespace tarvik
