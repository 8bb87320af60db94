// The live map's timers: the display timer's refresh (up to ten a second) with its copy of the
// picture into the map image, the flag picture of the track status, and the one-second "IN PIT:"
// banner.
#include <QPixmap>
#include <QTimer>
#include <exception>
#include <utility>

#include "common/program_log.h"
#include "model/model_globals.h"
#include "platform/date_time.h"
#include "platform/dialogs.h"
#include "trackmap/car_tracker_form.h"

namespace tarvik {

void TfrmCarTracker::DrawTrackMap() {
  ApplyOptions();
  Display.MapChanged = true;
  Display.DrawTrackMap();
  AfterDrawing();
  ShowPicture();
}

// The labels the drawing placed get their controls; what it found wrong is said once it is over, from
// the event loop: a drawing run by a feed drain must not wait in a message box.
void TfrmCarTracker::AfterDrawing() {
  if (map_image_) PlaceSectionLabelControls();
  if (Display.Compare2CarsDropped) {
    Display.Compare2CarsDropped = false;
    mnuCompare2Cars->setChecked(false);
  }
  if (Display.Messages.isEmpty()) return;
  const QStringList messages = std::exchange(Display.Messages, {});
  QTimer::singleShot(0, this, [messages] {
    for (const QString& message : messages) ShowMessage(message);
  });
}

// The image shows the buffer when it paints (see eventFilter): one copy onto the screen per refresh.
void TfrmCarTracker::ShowPicture() {
  if (!map_image_ || Display.bmpBuffer.isNull()) return;
  map_image_->update();
  if (!Display.Caption.isEmpty() && Display.Caption != windowTitle()) setWindowTitle(Display.Caption);
}

void TfrmCarTracker::DisplayTimerTimer(QObject*) {
  if (!map_image_ || map_image_->isHidden() || RefreshBusy || IsComparisonMap()) return;
  if (!IsPrimary() && !Shown()) return;
  DisplayTimer->SetEnabled(false);
  RefreshBusy = true;
  try {
    refreshmap();
  } catch (const std::exception&) {
    setWindowTitle("Error on RefreshMap");
    ReportProblem(objectName(), "Error on RefreshMap (" + objectName() + "): " + CurrentErrorText());
  }
  RefreshBusy = false;
  const double replay = Display.ReplaySpeed;
  const uint32_t interval = replay >= 50
                                ? static_cast<uint32_t>(replay * 100)
                                : static_cast<uint32_t>(std::max(Display.Settings.RefreshInterval, 1));
  if (DisplayTimer->Interval() != interval) DisplayTimer->SetInterval(interval);
  DisplayTimer->SetEnabled(true);
}

void TfrmCarTracker::refreshmap() {
  if (!frmCarTracker || !frmCarTracker->MapImage()) return;
  const bool rendering = Display.MapChanged || Display.StaticMap.isNull();
  if (!Display.RefreshMap(Now())) return;
  if (rendering) AfterDrawing();
  ShowPicture();
}

void TfrmCarTracker::UpdateTrackStatusFlag() {
  if (!mnuEnableTrackStatusFlag->isChecked()) {
    imgFlag->hide();
    return;
  }
  if (ViewSessionInfo.TrackStatus.isEmpty()) ViewSessionInfo.TrackStatus = QStringLiteral("U");
  const QPixmap flag(TMapDisplay::FlagPictureFile(ViewSessionInfo.TrackStatus));
  if (flag.isNull()) {
    imgFlag->hide();
    return;
  }
  imgFlag->setParent(map_image_);
  imgFlag->setPixmap(flag);
  imgFlag->adjustSize();
  if (mnuCenterTrackStatusFlag->isChecked() && map_image_) {
    imgFlag->move((map_image_->width() - imgFlag->width()) / 2,
                  (map_image_->height() - imgFlag->height()) / 2);
  } else {
    imgFlag->move(Display.Settings.FlagLeft, Display.Settings.FlagTop);
  }
  imgFlag->raise();
  imgFlag->show();
}

void TfrmCarTracker::UpdateCarsInPit() {
  if (!isVisible()) return;
  txtCarsInPit->setText(TMapDisplay::CarsInPitText());
  txtCarsInPit->raise();
  const QString announcement = MapWindowHooks.AnnouncementText();
  const QAction* displayType = ppmMenu->findChild<QAction*>("mnuDisplayType");
  const bool show = displayType && displayType->isVisible() && !announcement.isEmpty();
  txtAnnouncements->setText(announcement);
  txtAnnouncements->setVisible(show);
}

}  // namespace tarvik
