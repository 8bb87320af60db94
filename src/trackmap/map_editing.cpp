/*
 * Turns pointer positions, drags and typed answers into changes of a map view or into values for
 * the caller. The GPS functions share the five settings below and measure from the outline's first
 * screen point; while a scale is 0 they give no value for it. GpsPositionAt allows for the view's
 * turn, whereas GpsOfScreenPoint and ScreenPointOfGps ignore it and are each other's inverse, up
 * to whole pixels. The two label searches work on rectangles alone and share nothing with the
 * rest.
 */
#include "trackmap/map_editing.h"

#include <algorithm>
#include <cmath>

#include "common/fixed_format.h"
#include "common/point_rotation.h"
#include "common/rounding.h"
#include "trackmap/map_settings.h"
#include "trackmap/track_definition_file.h"

namespace tarvik {

double SFLongitude = 0;
double SFLatitude = 0;
double LongitudeScale = 0;
double LatitudeScale = 0;
double GPSRotationAdjustment = 0;

void ResetGpsSettings() {
  SFLongitude = SFLatitude = LongitudeScale = LatitudeScale = GPSRotationAdjustment = 0;
}

namespace {

constexpr int kFirstTolerance = 5;
constexpr int kLastTolerance = 19;

// A line whose label the pointer can pick: its distance is known and on the outline and the lap.
bool IsPickable(const TMapView& view, const TTimeLine& line, double lapLength) {
  const int64_t index = Round(line.Distance);
  return line.Distance > -1 && index >= 0 && index < view.TrackScreenPoints.size() &&
         lapLength > line.Distance;
}

QPoint ReferencePoint(const TMapView& view) {
  return view.TrackScreenPoints.isEmpty() ? QPoint() : view.TrackScreenPoints.first();
}

QString CoordinateText(const std::optional<double>& value) {
  return value ? FormatFixed(*value, 12, 10) : QStringLiteral("(no GPS scale)");
}

}  // namespace

QPoint TimeLineLabelPoint(const TMapView& view, const TTimeLine& line) {
  // (0, 0) means that the line has no label point of its own. The lookup in the outline then needs
  // a rounded distance that is a valid index; FindPoint makes sure of it through IsPickable, other
  // callers must do so themselves.
  if (line.TempLocation_X != 0 || line.TempLocation_Y != 0)
    return view.PointToScreen({line.TempLocation_X, line.TempLocation_Y});
  return view.TrackScreenPoints.at(Round(line.Distance));
}

int32_t FindPoint(const TMapView& view, QList<TTimeLine>& lines, double lapLength, QPoint at) {
  for (TTimeLine& line : lines) {
    if (line.Distance > 2147483647.0) line.Distance = -1;
  }
  // With the tolerance in the outer loop a closer label wins over an earlier one: at 12 and 6
  // pixels from the pointer, the second line is found at r = 6.
  for (int r = kFirstTolerance; r <= kLastTolerance; ++r) {
    for (int32_t i = 0; i < lines.size(); ++i) {
      const TTimeLine& line = lines.at(i);
      if (!IsPickable(view, line, lapLength)) continue;
      const QPoint p = TimeLineLabelPoint(view, line);
      if (std::abs(at.x() - p.x()) <= r && std::abs(at.y() - p.y()) <= r) return i;
    }
  }
  return -1;
}

bool DragView(TMapView& view, QPoint delta, Qt::KeyboardModifiers modifiers) {
  bool changed = false;
  const double dx = delta.x(), dy = delta.y();
  if (modifiers & Qt::ControlModifier) {
    view.Angle = view.Angle - dx / 10 + dy / 10;
    changed = true;
  }
  // Turning is already done here, so a view that fits itself still turns but neither zooms nor
  // pans.
  if (view.AutoResize) return changed;
  if (modifiers & Qt::ShiftModifier) {
    view.Scale = view.Scale - dx / 1000 + dy / 1000;
    changed = true;
  }
  if (modifiers & Qt::AltModifier) {
    view.OffsetX += delta.x();
    view.OffsetY -= delta.y();
    changed = true;
  }
  return changed;
}

double NextRightAngle(double angle) {
  // The division drops the remainder: 50.7 gives 1 step and so 90, while 350 gives 7 steps and
  // 360, which wraps to 0.
  const int64_t steps = Trunc(angle) / 45;
  return static_cast<double>((steps * 45 + 45) % 360);
}

TGpsPosition GpsPositionAt(const TMapView& view, QPoint at) {
  const QPoint centre = ReferencePoint(view);
  const QPoint turned =
      RotatePointXY(at.x(), at.y(), view.Angle * M_PI / 180 - GPSRotationAdjustment, centre.x(), centre.y());
  TGpsPosition position;
  // Each coordinate has its own guard against dividing by 0. With a LongitudeScale of 1000 and a
  // view scale of 0.5, 100 pixels to the right are 0.2 degrees.
  if (LongitudeScale != 0 && view.Scale != 0)
    position.longitude = SFLongitude + (turned.x() - centre.x()) / LongitudeScale / view.Scale;
  if (LatitudeScale != 0 && view.Scale != 0)
    position.latitude = SFLatitude - (turned.y() - centre.y()) / LatitudeScale / view.Scale;
  return position;
}

QString GpsReadoutText(const TGpsPosition& position) {
  return "Longitude:" + CoordinateText(position.longitude) + " Latitude:" + CoordinateText(position.latitude);
}

std::optional<TGpsPosition> GpsOfScreenPoint(const TMapView& view, QPoint at) {
  if (LongitudeScale == 0 || LatitudeScale == 0 || view.Scale == 0) return std::nullopt;
  const QPoint origin = ReferencePoint(view);
  TGpsPosition position;
  position.longitude = (at.x() - origin.x()) / (LongitudeScale * view.Scale) + SFLongitude;
  position.latitude = SFLatitude - (at.y() - origin.y()) / (LatitudeScale * view.Scale);
  return position;
}

std::optional<QPoint> ScreenPointOfGps(const TMapView& view, double longitude, double latitude) {
  if (LongitudeScale == 0 || LatitudeScale == 0 || view.Scale == 0) return std::nullopt;
  const QPoint origin = ReferencePoint(view);
  // Screen y grows downwards and latitude upwards, so the latitude difference is taken the other
  // way round.
  return QPoint(origin.x() + TruncToInt((longitude - SFLongitude) * LongitudeScale * view.Scale),
                origin.y() + TruncToInt((SFLatitude - latitude) * LatitudeScale * view.Scale));
}

int32_t CustomLabelsToAdd(const std::optional<QString>& answer, qsizetype count) {
  bool ok = false;
  const int32_t wanted = answer ? answer->trimmed().toInt(&ok) : 1;
  // No answer and a text that is no number both add one label, whereas a typed 0 or -3 adds none.
  // The inner max below holds the upper bound at 0 for a full map, since clamp needs bounds in
  // order.
  const int32_t add = answer && !ok ? 1 : wanted;
  return std::clamp<int32_t>(add, 0, std::max<int32_t>(kMaxCustomLabels - static_cast<int32_t>(count), 0));
}

std::optional<int32_t> RefreshIntervalOf(const QString& answer) {
  bool ok = false;
  const int32_t interval = answer.trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return RefreshIntervalWithin(interval);
}

QPoint FreeLabelPlace(QSize label, const QList<QRect>& taken, QSize image) {
  constexpr int kMargin = 8;
  constexpr int kGap = 4;
  const auto isFree = [&taken](const QRect& place) {
    return std::none_of(taken.begin(), taken.end(),
                        [&place](const QRect& other) { return other.intersects(place); });
  };
  // For a label of 60 by 20 the tries run down x = 8 at y = 8, 32, 56 and so on, then continue at
  // x = 84. The gaps keep both steps above zero even for an empty label.
  for (int x = kMargin; x + label.width() <= image.width(); x += label.width() + 4 * kGap) {
    for (int y = kMargin; y + label.height() <= image.height(); y += label.height() + kGap) {
      const QRect place(QPoint(x, y), label);
      if (isFree(place.adjusted(-kGap, -kGap, kGap, kGap))) return place.center();
    }
  }
  return QRect(QPoint(kMargin, kMargin), label).center();
}

std::optional<QPoint> ClearPlace(const QRect& box, const QList<QRect>& taken, const QRect& area) {
  const auto fits = [&](const QRect& place) {
    return area.contains(place) && std::none_of(taken.begin(), taken.end(), [&place](const QRect& other) {
             return other.intersects(place);
           });
  };
  if (fits(box)) return box.topLeft();
  // A box 20 high in an area of 800 by 600 gives steps of 5 pixels and 161 rings, enough to cross
  // the area from a start inside it.
  const int step = std::max(4, box.height() / 4);
  const int rings = std::max(area.width(), area.height()) / step + 1;
  for (int ring = 1; ring <= rings; ++ring) {
    // The ring's places nearest first: straight below and above, then further round.
    QList<QPoint> offsets;
    for (int k = -ring; k <= ring; ++k) {
      offsets << QPoint(k, ring) << QPoint(k, -ring);
      if (k != -ring && k != ring) offsets << QPoint(ring, k) << QPoint(-ring, k);
    }
    // The stable sort keeps equal distances in the order added: ring 1 tries below, above, right
    // and left, then its corners.
    std::stable_sort(offsets.begin(), offsets.end(), [](const QPoint& a, const QPoint& b) {
      return a.x() * a.x() + a.y() * a.y() < b.x() * b.x() + b.y() * b.y();
    });
    for (const QPoint& offset : offsets) {
      const QRect place = box.translated(offset * step);
      if (fits(place)) return place.topLeft();
    }
  }
  return std::nullopt;
}

QPoint PlaceClear(const QRect& box, const QList<QRect>& taken, const QRect& area) {
  return ClearPlace(box, taken, area).value_or(box.topLeft());
}

}  // namespace tarvik
