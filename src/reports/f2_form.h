#pragma once
// The trap speeds analysis: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TF2 : public QWidget {
  Q_OBJECT

 public:
  explicit TF2(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("F2");
    setWindowTitle("Trap Speeds");
  }
};

}  // namespace tarvik
