#pragma once
// The host of docked pop-up windows: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmDockHost : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmDockHost(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmDockHost");
    setWindowTitle("Dock Host");
  }
};

}  // namespace tarvik
