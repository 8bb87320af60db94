/*
 * A frameless, translucent window that stays on top and shows a text centred over the main form.
 * AlertText is read when the window is shown, so it has to be set before that. Showing and hiding
 * run FormShow and FormHide through the event handlers; the timer and, by default, a click on the
 * text both end in HideAlert.
 */
#include "common/widgets/alert_form.h"

#include <QGridLayout>
#include <QMouseEvent>

#include "common/colours.h"
#include "common/widgets/docking.h"

namespace tarvik {

namespace {

constexpr double kOpacity = 200.0 / 255.0;
// The label is see-through; its own colour, were it painted, is white.
constexpr TColor kLabelColor = 0xFFFFFF;

}  // namespace

TfrmAlert::TfrmAlert(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("frmAlert");
  setWindowTitle("Alert");
  resize(640, 640);
  setWindowOpacity(kOpacity);
  QFont font = this->font();
  font.setPixelSize(48);
  setFont(font);
  QPalette colours = palette();
  colours.setColor(QPalette::WindowText, Qt::red);
  setPalette(colours);

  imgAlert = new QLabel(this);
  imgAlert->setObjectName("imgAlert");
  imgAlert->setAlignment(Qt::AlignCenter);
  txtAlert = new QLabel("TEST", this);
  txtAlert->setObjectName("txtAlert");
  txtAlert->setAlignment(Qt::AlignCenter);
  txtAlert->setWordWrap(true);
  txtAlert->setAttribute(Qt::WA_TranslucentBackground);
  QFont labelFont = txtAlert->font();
  labelFont.setPixelSize(48);
  txtAlert->setFont(labelFont);
  QPalette labelColours = txtAlert->palette();
  labelColours.setColor(QPalette::WindowText, Qt::black);
  txtAlert->setPalette(labelColours);
  txtAlert->installEventFilter(this);
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Both labels share one grid cell, so the text lies over the picture; it was created later and
  // therefore stacks above it.
  layout->addWidget(imgAlert, 0, 0);
  layout->addWidget(txtAlert, 0, 0);

  Timer = new QTimer(this);
  Timer->setObjectName("Timer");
  // Zero means no automatic hiding: ArmTimer starts the timer only for a positive interval.
  Timer->setInterval(0);
  connect(Timer, &QTimer::timeout, this, &TfrmAlert::HideAlert);
  OnTextClick = [this] { HideAlert(); };
}

void TfrmAlert::ArmTimer() {
  if (Timer->interval() > 0) Timer->start();
}

void TfrmAlert::FormShow() {
  const QWidget* main = Docking().MainForm ? Docking().MainForm.data() : parentWidget();
  if (main) {
    // Centres on the main form's frame: with its left edge at 100 and a width of 1000, a 640 wide
    // alert goes to 100 + 180 = 280. Without a main form or parent the position is left alone.
    const QRect over = main->frameGeometry();
    move(over.left() + (over.width() - width()) / 2, over.top() + (over.height() - height()) / 2);
  }
  txtAlert->setText(AlertText);
  const TColor font = QColorToColor(txtAlert->palette().color(QPalette::WindowText));
  const TColor onLabel = ReadableFontColor(kLabelColor, font);
  // The colour is fitted to the label's white first, and that result is then fitted to the
  // window's own background.
  const TColor onForm = ReadableFontColor(QColorToColor(palette().color(QPalette::Window)), onLabel);
  QPalette labelColours = txtAlert->palette();
  labelColours.setColor(QPalette::WindowText, ColorToQColor(onForm));
  txtAlert->setPalette(labelColours);
  // Paint now: a caller may go on with a long task on this thread (the session restore).
  repaint();
}

void TfrmAlert::HideAlert() {
  // Stopped before the interval changes, because setting an interval on a running QTimer restarts
  // it, and at zero it would fire again at once. The interval does not survive hiding, so each
  // timed alert needs it set anew.
  Timer->stop();
  Timer->setInterval(0);
  hide();
}

// Puts the look back for the next alert; the picture stays hidden until it is shown explicitly.
void TfrmAlert::FormHide() {
  imgAlert->hide();
  QFont labelFont = txtAlert->font();
  labelFont.setPointSize(36);
  txtAlert->setFont(labelFont);
  txtAlert->setAlignment(Qt::AlignCenter);
  setWindowOpacity(kOpacity);
}

void TfrmAlert::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous events come from the window system, such as restoring a minimised window, and must
  // not set up the alert again.
  if (!event->spontaneous()) FormShow();
}

void TfrmAlert::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) FormHide();
}

bool TfrmAlert::eventFilter(QObject* watched, QEvent* event) {
  // With a handler set, the release is consumed here; with none, it takes the normal path.
  if (watched == txtAlert && event->type() == QEvent::MouseButtonRelease && OnTextClick) {
    OnTextClick();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tarvik
