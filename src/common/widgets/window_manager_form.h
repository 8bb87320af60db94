#pragma once
// The window manager: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmWindowManager : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmWindowManager(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmWindowManager");
    setWindowTitle("Window Manager");
  }
};

}  // namespace tarvik
