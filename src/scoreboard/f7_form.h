#pragma once
// The scoreboard: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TF7 : public QWidget {
  Q_OBJECT

 public:
  explicit TF7(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("F7");
    setWindowTitle("Scoreboard");
  }
};

}  // namespace tarvik
