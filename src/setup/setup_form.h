#pragma once
// The settings dialog: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmSetup : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmSetup(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmSetup");
    setWindowTitle("Setup");
  }

  // Brings the dialog's boxes in line with the main window's option items after one changed; the
  // dialog has no boxes yet.
  void RefreshSettings() {}
};

}  // namespace tarvik
