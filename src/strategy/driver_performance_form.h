#pragma once
// The driver performance report: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmDriverPerformance : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmDriverPerformance(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmDriverPerformance");
    setWindowTitle("Driver Performance Report");
  }
};

}  // namespace tarvik
