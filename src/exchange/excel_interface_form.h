#pragma once
// The spreadsheet export: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmExcelInterface : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmExcelInterface(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmExcelInterface");
    setWindowTitle("Excel Interface");
  }
};

}  // namespace tarvik
