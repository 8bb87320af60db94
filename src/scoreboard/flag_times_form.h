#pragma once
// The flag times grid: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmFlagTimes : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmFlagTimes(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmFlagTimes");
    setWindowTitle("Flag Times");
  }
};

}  // namespace tarvik
