#pragma once
// The lap chart graph: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmLapChartGraph : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmLapChartGraph(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmLapChartGraph");
    setWindowTitle("Lap Chart Graph");
  }
};

}  // namespace tarvik
