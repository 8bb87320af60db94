#pragma once
// The best splits analysis: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TF1 : public QWidget {
  Q_OBJECT

 public:
  explicit TF1(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("F1");
    setWindowTitle("Best Splits");
  }
};

}  // namespace tarvik
