#pragma once
// The replay remote: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmReplayRemote : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmReplayRemote(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmReplayRemote");
    setWindowTitle("Replay Remote");
  }
};

}  // namespace tarvik
