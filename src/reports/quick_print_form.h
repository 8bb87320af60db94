#pragma once
// Quick print of the reports: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmQuickPrint : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmQuickPrint(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmQuickPrint");
    setWindowTitle("Quick Print");
  }
};

}  // namespace tarvik
