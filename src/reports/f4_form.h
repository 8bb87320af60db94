#pragma once
// The best laps analysis: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TF4 : public QWidget {
  Q_OBJECT

 public:
  explicit TF4(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("F4");
    setWindowTitle("Best Laps");
  }
};

}  // namespace tarvik
