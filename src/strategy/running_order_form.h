#pragma once
// The running order: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmRunningOrder : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmRunningOrder(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmRunningOrder");
    setWindowTitle("Running Order");
  }
};

}  // namespace tarvik
