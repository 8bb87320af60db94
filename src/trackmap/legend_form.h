#pragma once
// The track map legend: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmLegend : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmLegend(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmLegend");
    setWindowTitle("Legend");
  }
};

}  // namespace tarvik
