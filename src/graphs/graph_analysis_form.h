#pragma once
// The graph window: a bare window with its name and caption until the window is built.
#include <QWidget>

namespace tarvik {

class TfrmGraphAnalysis : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmGraphAnalysis(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmGraphAnalysis");
    setWindowTitle("Graph Analysis");
  }
};

}  // namespace tarvik
