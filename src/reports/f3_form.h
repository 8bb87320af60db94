#pragma once
// The lap times analysis: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TF3 : public QWidget {
  Q_OBJECT

 public:
  explicit TF3(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("F3");
    setWindowTitle("Lap Times");
  }
};

}  // namespace tarvik
