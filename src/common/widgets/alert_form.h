#pragma once
// The alert banner: a bare window with its name and caption until the window is built.
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace tarvik {

class TfrmAlert : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmAlert(QWidget* parent = nullptr) : QWidget(parent, Qt::Window) {
    setObjectName("frmAlert");
    setWindowTitle("Alert");
    txtAlert->setObjectName("txtAlert");
    (new QVBoxLayout(this))->addWidget(txtAlert);
    Timer->setSingleShot(true);
    connect(Timer, &QTimer::timeout, this, &QWidget::hide);
  }

  // The banner's text, its label and the timer that hides it.
  QString AlertText;
  QLabel* txtAlert = new QLabel(this);
  QTimer* Timer = new QTimer(this);

  void ShowAlert() {
    txtAlert->setText(AlertText);
    show();
    Timer->start();
  }
};

}  // namespace tarvik
