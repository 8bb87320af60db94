#include "common/widgets/report_commands.h"

#include <QApplication>
#include <QClipboard>
#include <QWidget>

namespace tarvik {

// Until the shared grid output helpers land, the commands that need them do nothing.
void PrintReport(const QString&, const std::function<void(QPrinter&, QPainter&, int)>&) {}
void PrintGridReport(const StringGrid&, const QString&) {}
void PrintTableReport(const QTableView&, const QString&, bool, int) {}
void SaveGridCsvAs(const StringGrid&) {}
void SaveTableCsvAs(const QTableView&) {}
void CopyGridText(const StringGrid&) {}
void CopyTableText(const QTableView&, bool, int) {}

void CopyPicture(QWidget& widget) { QApplication::clipboard()->setImage(widget.grab().toImage()); }

std::optional<QFont> ChooseFont(const QFont&) { return std::nullopt; }

}  // namespace tarvik
