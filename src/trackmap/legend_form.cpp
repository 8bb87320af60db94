/*
 * Keeps a picture of the legend and paints it onto a label. A timer tick takes the primary map's
 * current look, draws it into Picture and asks the label to repaint; the event filter installed on
 * the label then copies Picture to the screen. Drawing and painting are separate, so a repaint
 * between ticks reuses the last picture.
 */
#include "trackmap/legend_form.h"

#include <QEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "common/install_location.h"
#include "model/model_globals.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

QPointer<TfrmLegend> frmLegend;

TfrmLegend::TfrmLegend(QWidget* owner) : TDockableForm(owner, "frmLegend", "Legend") {
  frmLegend = this;
  setGeometry(0, 0, 635, 337);
  imgLegend = new QLabel(this);
  imgLegend->setObjectName("imgLegend");
  // The Ignored policy lets the layout alone decide the label's size, which in turn sets the
  // picture's size.
  imgLegend->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  imgLegend->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(imgLegend);
  Timer = new QTimer(this);
  Timer->setObjectName("Timer");
  Timer->setInterval(1000);
  connect(Timer, &QTimer::timeout, this, &TfrmLegend::UpdateDisplay);
  Timer->start();
  // The layout is read from and written to the settings file by its full path.
  if (!AppFileName.isEmpty()) LoadSettings(nullptr, SettingsFileToRead());
}

TfrmLegend::~TfrmLegend() {
  if (!AppFileName.isEmpty()) SaveSettings(nullptr, SettingsFileToWrite());
}

TLegendLook TfrmLegend::LookOfPrimaryMap() {
  TLegendLook look;
  if (!frmCarTracker) return look;
  const TfrmCarTracker& map = *frmCarTracker;
  const TMapSettings& s = map.Display.Settings;
  look.Background = s.BGColor;
  look.Font = s.CarFont;
  look.LeaderColor = s.LeaderColor;
  look.SlowColor = s.SlowColor;
  look.TrackColor = s.TrackColor;
  look.LabelColor = s.LabelColor;
  look.TrackWidth = s.TrackWidth;
  look.DefaultCarColor = DefaultCarColor;
  look.PitColor = PitColor;
  look.HighlightLeaderInPQ = map.mnuHighlightLeaderinPQ->isChecked();
  look.HidePitCars = map.mnuHidePitCars->isChecked();
  look.TrackColorIsFlag = map.mnuTrackFlag->isChecked();
  return look;
}

void TfrmLegend::UpdateDisplay() {
  if (!frmCarTracker || !isVisible()) return;
  const TLegendLook look = LookOfPrimaryMap();
  QPalette colours = palette();
  colours.setColor(QPalette::Window, ColorToQColor(look.Background));
  setPalette(colours);
  setFont(look.Font.ToQFont());
  // Reallocated only when the label's size differs. At least 1 x 1 pixel, because an image with a
  // zero side is null and cannot be painted on.
  if (Picture.size() != imgLegend->size())
    Picture = QImage(imgLegend->size().expandedTo({1, 1}), QImage::Format_ARGB32_Premultiplied);
  DrawLegend(Picture, look);
  imgLegend->update();
}

void TfrmLegend::imgLegendDblClick() {
  // Changing a window flag hides the window, so size and visibility are read first and restored
  // afterwards; a hidden window stays hidden.
  const QSize client = size();
  const bool shown = isVisible();
  setWindowFlag(Qt::FramelessWindowHint, !windowFlags().testFlag(Qt::FramelessWindowHint));
  resize(client);
  if (shown) show();
}

bool TfrmLegend::eventFilter(QObject* watched, QEvent* event) {
  if (watched == imgLegend && event->type() == QEvent::Paint && !Picture.isNull()) {
    QPainter canvas(imgLegend);
    canvas.drawImage(0, 0, Picture);
    // Returning true keeps the label from doing its own painting. While Picture is still null the
    // event passes on as usual.
    return true;
  }
  if (watched == imgLegend && event->type() == QEvent::MouseButtonDblClick) imgLegendDblClick();
  return TDockableForm::eventFilter(watched, event);
}

}  // namespace tarvik
