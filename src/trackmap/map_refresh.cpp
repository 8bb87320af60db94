// One refresh of the live map (up to ten a second): the static layer from its cache, the estimate and
// the cars of the pit lane and of the track, the post-pit projections, and the caption; beside it the
// "IN PIT:" banner and the flag picture of the track status.
#include <QPainter>
#include <exception>

#include "common/fixed_format.h"
#include "common/install_location.h"
#include "common/rounding.h"
#include "model/model_globals.h"
#include "model/pit_status.h"
#include "trackmap/map_display.h"

namespace tarvik {

namespace {

// Each step runs on its own: a failure is kept from the steps after it.
template <typename Step>
void Guarded(Step step) {
  try {
    step();
  } catch (const std::exception&) {
  }
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

TEstimateOptions TMapDisplay::EstimateOptions() const {
  TEstimateOptions options;
  options.Now = Now;
  options.ReplaySpeed = ReplaySpeed;
  options.CautionSpeed = Settings.CautionSpeed;
  options.MinSpacing = Settings.MinSpacing;
  options.Scale = View.Scale;
  options.TrackScreenPoints = View.TrackScreenPoints.size();
  options.PitScreenPoints = View.PitScreenPoints.size();
  options.TrackPoints = View.ModelTrack().size();
  options.CarWidthXX = CarWidth(2);
  options.CarWidthXXX = CarWidth(3);
  options.FreeFlow = Options.FreeFlow;
  options.Spacing = Options.Spacing;
  options.SideBySide = Options.SideBySide;
  options.HidePitCars = Options.HidePitCars;
  options.PitEntryOrder = Options.PitEntryOrder;
  return options;
}

bool TMapDisplay::RefreshMap(TDateTime now) {
  Now = now;
  if (SuspendRefresh) {
    if ((now - SuspendTime) * kMillisecondsPerDay <= 250) return false;
    SuspendRefresh = false;
  }
  const QString& status = ViewSessionInfo.TrackStatus;
  if ((!status.isEmpty() && status != LastTrackStatus) || ViewSessionInfo.TrackState != LastTrackState) {
    if (TrackStatusChanged) TrackStatusChanged();
    LastTrackStatus = status;
    LastTrackState = ViewSessionInfo.TrackState;
    MapChanged = true;
  }
  if (View.Scale <= 0 || bmpBuffer.isNull()) return false;
  if (!Options.TrackDataPoints) Guarded([this] { DrawTrackMap(); });

  QPainter canvas(&bmpBuffer);
  car_canvas_ = &canvas;
  const TEstimateOptions estimate = EstimateOptions();
  if (!Options.HideAllCars && PitLaneOrder.size() > 1 && !Options.HidePitCars) {
    Guarded([&] {
      if (Options.PitEntryOrder) UpdatePitStatus(true);
      UpdateCarPositions(PitLaneOrder, estimate);
      DrawCars(PitLaneOrder);
    });
  }
  if (!Options.HideAllCars) {
    Guarded([&] {
      UpdateCarPositions(OnTrackOrder, estimate);
      DrawCars(ViewSessionInfo.RunType == QLatin1String("R") ? OnTrackOrder : TrackPositionOrder);
    });
  }
  car_canvas_ = nullptr;
  // The boxes and tables of a comparison stay readable: the cars pass under them.
  canvas.setCompositionMode(QPainter::CompositionMode_Source);
  for (const QRect& box : Boxes) canvas.drawImage(box.topLeft(), StaticMap, box);
  canvas.end();
  // A comparison names who is compared in the caption its drawing set; the plain map names the track.
  const TMapDisplayType type = Options.DisplayType;
  if (type == TMapDisplayType::Default || type == TMapDisplayType::Telemetry || type == TMapDisplayType::None)
    Caption = TrackCaption();
  return true;
}

QString TMapDisplay::TrackCaption() {
  const double miles = TrackData.TrackLength;
  if (!(miles > 0)) return QStringLiteral("(Track Map)");
  const bool metric = ViewSessionInfo.Metric;
  const double length = metric ? miles * 1.609344 : miles;
  // Four significant digits, at most three decimals.
  const int whole = QString::number(static_cast<int64_t>(Trunc(std::fabs(length)))).size();
  const QString text = FormatDecimals(length, std::clamp(4 - whole, 0, 3));
  return TrackData.TrackName + " (" + text + (metric ? " Km)" : " miles)");
}

QString TMapDisplay::CarsInPitText() {
  QStringList pit;
  for (qsizetype i = 1; i < PitLaneOrder.size(); ++i) {
    const int32_t slot = PitLaneOrder.at(i).Slot;
    if (slot < 0 || slot >= ViewCompetitors->size()) continue;
    const QString& number = ViewCompetitors->at(slot).Number;
    if (!number.isEmpty() && number.size() < 5 && IsDigit(number.at(0))) pit.append(number);
  }
  int onTrack = 0;
  for (qsizetype i = 1; i < ViewRunningOrder->size(); ++i) {
    const int32_t slot = ViewRunningOrder->at(i).Slot;
    if (slot < 0 || slot >= ViewCompetitors->size()) continue;
    const TCompetitorInfo& car = ViewCompetitors->at(slot);
    if (car.Status == QLatin1String("Active") && car.Class != QLatin1String("Safety")) ++onTrack;
  }
  QString text = "IN PIT: " + pit.join(u',');
  if (onTrack > 0) text += " [" + QString::number(onTrack) + " cars on track]";
  return text;
}

QString TMapDisplay::FlagPictureFile(const QString& trackStatus) {
  const QChar flag = trackStatus.isEmpty() ? u'U' : trackStatus.at(0);
  const char* name = "flag_unflagged.png";
  if (flag == u'G') name = "flag_green.png";
  if (flag == u'Y') name = "flag_yellow.png";
  if (flag == u'R') name = "flag_red.png";
  if (flag == u'C' || flag == u'K') name = "flag_checker.png";
  if (flag == u'W') name = "flag_white.png";
  return DataFolder + "images/" + name;
}

}  // namespace tarvik
