#pragma once
// The linear gap map: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmLinearMap : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmLinearMap(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmLinearMap");
    setWindowTitle("Linear Map");
  }
};

}  // namespace tarvik
