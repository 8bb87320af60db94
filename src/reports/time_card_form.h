#pragma once
// The time card: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmTimeCard : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmTimeCard(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmTimeCard");
    setWindowTitle("Time Card");
  }
};

}  // namespace tarvik
