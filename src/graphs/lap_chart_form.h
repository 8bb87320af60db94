#pragma once
// The lap chart: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmLapChart : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmLapChart(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmLapChart");
    setWindowTitle("Lap Chart");
  }
};

}  // namespace tarvik
