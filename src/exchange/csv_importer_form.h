#pragma once
// The importer of outside CSV reports: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmCSVImporter : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmCSVImporter(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmCSVImporter");
    setWindowTitle("CSV Importer");
  }
};

}  // namespace tarvik
