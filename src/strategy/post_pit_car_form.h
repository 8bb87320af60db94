#pragma once
// The post-pit car projection: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmPostPitCar : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmPostPitCar(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmPostPitCar");
    setWindowTitle("Post Pit Car");
  }
};

}  // namespace tarvik
