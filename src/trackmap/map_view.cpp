/*
 * Converts between map points and window pixels. ScaleTrackPoints first lets Fit choose scale and
 * offsets from the turned outlines, then refills both screen copies; they stay as they were until
 * it runs again, so a changed angle, scale or offset shows in them only after another call.
 */
#include "trackmap/map_view.h"

#include <algorithm>
#include <limits>

#include "common/point_rotation.h"
#include "common/rounding.h"

namespace tarvik {

const TTrackPoints& TMapView::ModelTrack() const { return CircleTrack ? CircleTrackPoints : TrackPoints; }
const TTrackPoints& TMapView::ModelPit() const { return CircleTrack ? CirclePitPoints : PitPoints; }

QPoint TMapView::Centre() const {
  const TTrackPoints& track = ModelTrack();
  if (track.isEmpty()) return {};
  return {RoundToInt(track.first().X), RoundToInt(track.first().Y)};
}

QPoint TMapView::TurnedPoint(double x, double y, QPoint centre) const {
  return RotatePointXY(RoundToInt(x), RoundToInt(y), Angle * kMapDegree, centre.x(), centre.y());
}

QPoint TMapView::TrackToScreen(const TTrackArray& point) const {
  return PointToScreen(QPoint(RoundToInt(point.X), RoundToInt(point.Y)));
}

QPoint TMapView::PointToScreen(QPoint point) const {
  const QPoint turned = TurnedPoint(point.x(), point.y(), Centre());
  // With Scale 2, OffsetX 10 and OffsetY -100, the turned point (5, 20) lands on pixel (20, 60).
  return {OffsetX + RoundToInt(turned.x() * Scale), -(OffsetY + RoundToInt(turned.y() * Scale))};
}

QPoint TMapView::ScreenToTrack(QPoint screen) const {
  if (Scale == 0) return {};
  // Undoes PointToScreen in reverse order: offset and scale first, then the turn by the negated
  // angle.
  const int x = RoundToInt((screen.x() - OffsetX) / Scale);
  const int y = RoundToInt(-(screen.y() + OffsetY) / Scale);
  const QPoint centre = Centre();
  return RotatePointXY(x, y, Angle * -kMapDegree, centre.x(), centre.y());
}

void TMapView::Fit(int width, int height, int printTextHeight) {
  double minX = 2147483647.0, minY = 2147483647.0;
  double maxX = -2147483647.0, maxY = -2147483647.0;
  const auto widen = [&](const TTrackPoints& outline) {
    if (outline.isEmpty()) return;
    const QPoint centre(RoundToInt(outline.first().X), RoundToInt(outline.first().Y));
    for (const TTrackArray& point : outline) {
      const QPoint turned = TurnedPoint(point.X, point.Y, centre);
      minX = std::min<double>(minX, turned.x());
      maxX = std::max<double>(maxX, turned.x());
      minY = std::min<double>(minY, turned.y());
      maxY = std::max<double>(maxY, turned.y());
    }
  };
  widen(ModelTrack());
  widen(ModelPit());
  const double dx = maxX - minX, dy = maxY - minY;
  // Two empty outlines leave the extremes inverted, and a straight level or upright line has no
  // extent; the old scale and offsets then stay.
  if (!(dx > 0) || !(dy > 0)) return;
  if (PrintTop <= 0) {
    // The smaller ratio wins so that both directions fit.
    Scale = std::min((width - 50) * 0.9 / dx, (height - 50) * 0.85 / dy);
  } else {
    Scale = std::min(width * 0.9 / dx, (height - 2.0 * printTextHeight) * 0.9 / dy);
  }
  // Centres the outline, then shifts it left by 2.5% of the width.
  OffsetX = static_cast<int32_t>(Round(width - dx * Scale) / 2 - Round(minX * Scale) - Trunc(width * 0.025));
  OffsetY =
      static_cast<int32_t>(-Round(maxY * Scale) - Round(height - dy * Scale) / 2 - Trunc(height * 0.025));
}

void TMapView::FillScreenPoints(const TTrackPoints& model, QList<QPoint>& screen) const {
  const qsizetype count = model.size();
  if (screen.size() != count) screen.resize(count);
  const bool reversed = CircleTrack && CounterClockwise;
  // A counter-clockwise circle is stored backwards: of four points, the first goes to index 3.
  for (qsizetype i = 0; i < count; ++i) screen[reversed ? count - 1 - i : i] = TrackToScreen(model[i]);
}

void TMapView::ScaleTrackPoints(int width, int height) {
  if (AutoResize) Fit(width, height, PrintTextHeight);
  FillScreenPoints(ModelTrack(), TrackScreenPoints);
  FillScreenPoints(ModelPit(), PitScreenPoints);
}

}  // namespace tarvik
