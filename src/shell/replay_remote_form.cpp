/*
 * Turns the remote's controls into a session time and shows the session as it stood then. Go To,
 * the position slider and the replay timer all enter through SetReplayElapsedTime with themselves
 * as the sender; FindTargetTime picks the source by comparing that pointer, and ShowSnapshotAt
 * builds the snapshot and brings the slider and status panels into line. The timer steps on from
 * ReplayState.Session, the last snapshot, so its position is not kept in the form. A second timer
 * refreshes the Live button independently of the replay timer.
 */
#include "shell/replay_remote_form.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "common/brelvin_timer.h"
#include "common/locale_time_text.h"
#include "common/time_format.h"
#include "model/model_globals.h"
#include "model/replay_snapshot.h"
#include "platform/dialogs.h"

namespace tarvik {
namespace {

constexpr int kClientWidth = 364;
constexpr int kClientHeight = 126;
constexpr int kStatusBarHeight = 22;
constexpr int kStatusPanelWidth = 50;
constexpr qint64 kSlowBuildMs = 10;
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
// The window's opacity while another window has the focus (alpha 64 of 255).
constexpr double kInactiveOpacity = 64.0 / 255.0;

QString NowText() {
  return QTime::currentTime().toString(WithDecimalSeparator(QStringLiteral("h:mm:ss.zzz")));
}

QSlider* TrackBar(QWidget* parent, const char* name, int minimum, int maximum, int position, int tick) {
  auto* bar = new QSlider(Qt::Horizontal, parent);
  bar->setObjectName(QLatin1String(name));
  // The range goes in before the value, because a QSlider clamps a value to the range it has at
  // that moment.
  bar->setRange(minimum, maximum);
  bar->setValue(position);
  bar->setTickPosition(QSlider::TicksBelow);
  bar->setTickInterval(tick);
  return bar;
}

QToolButton* SpeedButton(QWidget* parent, const char* name, const QString& caption, int left) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QLatin1String(name));
  button->setText(caption);
  button->setGeometry(left, 4, 25, 25);
  return button;
}

}  // namespace

TfrmReplayRemote::TfrmReplayRemote(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmReplayRemote"));
  setWindowTitle(QStringLiteral("Replay Remote (\u03b2eta)"));
  // Qt holds back the resize event of a window not yet shown, so resizeEvent first runs when the
  // sliders it uses exist.
  resize(kClientWidth, kClientHeight);
  CreateControls();
}

// The timer is a child object, deleted only by the base class after this body; stopping it first
// keeps its callback from running on a form already partly destroyed.
TfrmReplayRemote::~TfrmReplayRemote() { replayTimer->SetEnabled(false); }

void TfrmReplayRemote::CreateControls() {
  btnLive = new QPushButton(QStringLiteral("Live"), this);
  btnLive->setObjectName(QStringLiteral("btnLive"));
  btnLive->setGeometry(4, 4, 60, 25);
  btnLive->setAutoFillBackground(true);
  btnSetTargetTime = new QPushButton(QStringLiteral("Go To"), this);
  btnSetTargetTime->setObjectName(QStringLiteral("btnSetTargetTime"));
  btnSetTargetTime->setGeometry(68, 4, 60, 25);
  btnPlay = SpeedButton(this, "btnPlay", QStringLiteral(">"), 132);
  btnSeekTo = SpeedButton(this, "btnSeekTo", QStringLiteral(">>"), 160);
  btnPlayTo = SpeedButton(this, "btnPlayTo", QStringLiteral(">|"), 188);
  Label2 = new QLabel(QStringLiteral("SPEED"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(222, 8, 40, 17);
  edtSpeed = new QLineEdit(QStringLiteral("1"), this);
  edtSpeed->setObjectName(QStringLiteral("edtSpeed"));
  edtSpeed->setGeometry(264, 5, 40, 22);
  // Negative speeds run the replay backwards. The starting value 1 matches the text put into
  // edtSpeed.
  tbrSpeed = TrackBar(this, "tbrSpeed", -50, 50, 1, 5);
  tbrSpeed->setGeometry(4, 34, kClientWidth - 4, 30);
  tbrPosition = TrackBar(this, "tbrPosition", 0, 100, 0, 10);
  tbrPosition->setSingleStep(2);
  tbrPosition->setGeometry(4, 68, kClientWidth - 4, 30);
  StatusBar = new QStatusBar(this);
  StatusBar->setObjectName(QStringLiteral("StatusBar"));
  StatusBar->setSizeGripEnabled(false);
  StatusPanel0 = new QLabel(StatusBar);
  StatusPanel0->setMinimumWidth(kStatusPanelWidth);
  StatusPanel1 = new QLabel(StatusBar);
  StatusPanel1->setMinimumWidth(kStatusPanelWidth);
  StatusBar->addWidget(StatusPanel0);
  StatusBar->addWidget(StatusPanel1, 1);
  replayTimer = new TBrelvinTimer(this);
  replayTimer->setObjectName(QStringLiteral("replayTimer"));
  // FindTargetTime reads this interval back to work out the step, so changing it alters how often
  // the snapshot is rebuilt but not the replay's speed.
  replayTimer->SetInterval(100);
  replayTimer->SetOnTimer([this](QObject* sender) { SetReplayElapsedTime(sender); });
  StatusTimer = new QTimer(this);
  StatusTimer->setObjectName(QStringLiteral("StatusTimer"));
  StatusTimer->setInterval(1000);
  connect(StatusTimer, &QTimer::timeout, this, &TfrmReplayRemote::UpdateStatus);
  StatusTimer->start();

  // The signals are connected after the starting values are set, so building the form triggers no
  // handler.
  connect(btnSetTargetTime, &QPushButton::clicked, this, [this] { SetReplayElapsedTime(btnSetTargetTime); });
  connect(tbrPosition, &QSlider::valueChanged, this, [this] { SetReplayElapsedTime(tbrPosition); });
  connect(btnPlay, &QToolButton::clicked, this, &TfrmReplayRemote::btnPlayClick);
  connect(btnLive, &QPushButton::clicked, this, &TfrmReplayRemote::btnLiveClick);
  connect(tbrSpeed, &QSlider::valueChanged, this, &TfrmReplayRemote::tbrSpeedChange);
  connect(edtSpeed, &QLineEdit::textChanged, this, &TfrmReplayRemote::edtSpeedChange);
}

bool TfrmReplayRemote::FindTargetTime(QObject* sender, int64_t& t) {
  if (sender == btnSetTargetTime) {
    // The prompt starts with the time of the last snapshot, not with the live time.
    const QString answer =
        InputBox(QStringLiteral("Go to time"), QStringLiteral("Elapsed Time"),
                 FormatSeconds(ReplayState.Session.ElapsedTime, true, LiveSessionInfo.TimeDigits));
    const std::optional<int64_t> typed = ReplayTimeOfText(answer);
    // An answer that gives no time leaves the replay: the live view comes back before the message
    // is shown.
    if (!typed) {
      ShowLiveView();
      ShowMessage(QStringLiteral("Invalid Time:") + answer);
      return false;
    }
    t = *typed;
    return true;
  }
  if (sender == tbrPosition) {
    // Without the input focus the slider's move is not taken as the user's, and no snapshot is
    // built.
    if (!tbrPosition->hasFocus()) return false;
    // The slider's share of its maximum is applied to the live elapsed time: 90 of 360 in a
    // session of 3600 s gives 900 s. The maximum is never 0, since resizeEvent keeps it at 1 or
    // more.
    t = ReplayTimeOfSeconds(double(tbrPosition->value()) / tbrPosition->maximum() *
                            LiveSessionInfo.ElapsedTime);
    return true;
  }
  // The timer: the step's milliseconds of session time on from the last snapshot.
  const double stepSeconds = double(replayTimer->Interval()) * tbrSpeed->value() / 1000.0;
  // At 100 ms and speed 5 each tick moves 0.5 s forwards; at speed -10 it moves 1 s back, which
  // can take T below 0 and so to the live view.
  t = ReplayTimeOfSeconds(ReplayState.Session.ElapsedTime + stepSeconds);
  return true;
}

void TfrmReplayRemote::SetReplayElapsedTime(QObject* sender) {
  int64_t t = 0;
  if (!FindTargetTime(sender, t)) return;
  if (t < 0) {
    ShowLiveView();
    return;
  }
  ShowSnapshotAt(sender, t);
}

void TfrmReplayRemote::ShowSnapshotAt(QObject* sender, int64_t t) {
  QElapsedTimer took;
  took.start();
  const QString carWithoutCrossing = BuildReplaySnapshot(t);
  if (!carWithoutCrossing.isEmpty())
    StatusPanel1->setText(QStringLiteral("No Line Crossing Found for Car #") + carWithoutCrossing +
                          QStringLiteral(" @ ") + NowText());
  const double liveUnits = static_cast<double>(ReplayTimeOfSeconds(LiveSessionInfo.ElapsedTime));
  // A slider the user is dragging is left where it is, and an elapsed time of 0 would mean a
  // division by zero.
  if (sender != tbrPosition && LiveSessionInfo.ElapsedTime > 0) {
    // With the slider focused while the timer runs, an unblocked move would pass the focus test in
    // FindTargetTime and build a second snapshot from the rounded position.
    const QSignalBlocker programMove(tbrPosition);
    // T at 900 s of 3600 s live puts the slider at a quarter of its maximum; a T beyond the live
    // time is clamped to the right end.
    tbrPosition->setValue(static_cast<int>(t / liveUnits * tbrPosition->maximum()));
  }
  StatusPanel0->setText(FormatSeconds(SecondsOfReplayTime(t), true, 0));
  // This compares whole milliseconds: a build of 10 ms shows nothing, one of 11 ms its duration.
  if (took.elapsed() > kSlowBuildMs)
    StatusPanel1->setText(QStringLiteral("Took ") + QString::number(took.elapsed()) +
                          QStringLiteral(" ms at ") + NowText());
}

void TfrmReplayRemote::btnPlayClick() {
  // The caption is the only record of the running state here, so whatever stops the timer must
  // also set the caption back, as btnLiveClick does.
  const bool running = btnPlay->text() == QLatin1String("||");
  replayTimer->SetEnabled(!running);
  btnPlay->setText(running ? QStringLiteral(">") : QStringLiteral("||"));
}

void TfrmReplayRemote::btnLiveClick() {
  // The timer stops before the live view returns; a later tick would put a snapshot back in its
  // place.
  replayTimer->SetEnabled(false);
  btnPlay->setText(QStringLiteral(">"));
  ShowLiveView();
  SetLiveButtonColours(kLime, btnLive->palette().color(QPalette::ButtonText));
}

// Slider and text field set each other. The circle ends because a QSlider emits no valueChanged
// when it is given the value it already has.
void TfrmReplayRemote::tbrSpeedChange() { edtSpeed->setText(QString::number(tbrSpeed->value())); }

void TfrmReplayRemote::edtSpeedChange() {
  const QString text = edtSpeed->text();
  // An empty field or a lone 0 leaves the slider at its last speed, and so does text that is no
  // whole number, such as a single minus sign.
  if (text.isEmpty() || text == QLatin1String("0")) return;
  bool isNumber = false;
  const int speed = text.toInt(&isNumber);
  // The slider clamps to its range: typing 80 sets 8 at the first digit, then 50 at the second,
  // and the change writes 50 back into the field.
  if (isNumber) tbrSpeed->setValue(speed);
}

void TfrmReplayRemote::UpdateStatus() {
  const QColor background = btnLive->palette().color(QPalette::Button);
  if (!ReplayState.Active) {
    SetLiveButtonColours(background, kLime);
    return;
  }
  SetLiveButtonColours(background, kRed);
  Hooks.RefreshPopups();
}

void TfrmReplayRemote::SetLiveButtonColours(QColor background, QColor font) {
  // A copy of the palette is changed and set again, so its other colours stay as they are.
  QPalette colours = btnLive->palette();
  colours.setColor(QPalette::Button, background);
  colours.setColor(QPalette::ButtonText, font);
  btnLive->setPalette(colours);
}

void TfrmReplayRemote::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) setWindowOpacity(isActiveWindow() ? 1.0 : kInactiveOpacity);
  QWidget::changeEvent(event);
}

void TfrmReplayRemote::resizeEvent(QResizeEvent* event) {
  // Each slider keeps its left edge and stretches to the window's right edge.
  for (QSlider* bar : {tbrSpeed, tbrPosition}) bar->resize(width() - bar->x(), bar->height());
  {
    // Lowering the maximum can clamp the value and emit valueChanged; blocked, a mere resize
    // builds no snapshot.
    const QSignalBlocker sizeChange(tbrPosition);
    // One slider unit per pixel: a window 364 wide with the slider at x = 4 gives a maximum of
    // 360.
    tbrPosition->setMaximum(std::max(tbrPosition->width(), 1));
  }
  StatusBar->setGeometry(0, height() - kStatusBarHeight, width(), kStatusBarHeight);
  QWidget::resizeEvent(event);
}

}  // namespace tarvik
