#include "sim_track_map.h"

#include <QDir>
#include <QSaveFile>
#include <QVector>
#include <algorithm>
#include <cmath>

namespace tarvik {

namespace {

constexpr double kMetresPerInch = 0.0254;
constexpr double kPitLaneOffset = 22.0;  // metres inside the track
constexpr double kPitRamp = 90.0;        // metres over which the pit lane leaves and joins the track
constexpr int kShapeSamples = 20000;

struct Point {
  double x = 0;
  double y = 0;
};

// A road course: a wobbly closed loop around the origin, always star-shaped so it never crosses itself.
Point ShapeAt(double angle) {
  const double r = 1.0 + 0.2 * std::cos(3 * angle) + 0.1 * std::sin(2 * angle);
  return {r * std::cos(angle), r * std::sin(angle)};  // anticlockwise on the map: clockwise on screen
}

// The outline resampled at every whole metre of a lap of lapMetres, starting at the loop's first point.
QVector<Point> Resample(double lapMetres) {
  QVector<Point> fine(kShapeSamples + 1);
  QVector<double> along(kShapeSamples + 1, 0.0);
  for (int i = 0; i <= kShapeSamples; ++i) {
    fine[i] = ShapeAt(2 * M_PI * i / kShapeSamples);
    if (i > 0) along[i] = along[i - 1] + std::hypot(fine[i].x - fine[i - 1].x, fine[i].y - fine[i - 1].y);
  }
  const double scale = lapMetres / along.last();
  const int count = static_cast<int>(std::floor(lapMetres)) + 1;
  QVector<Point> points(count);
  int segment = 1;
  for (int metre = 0; metre < count; ++metre) {
    const double wanted = metre / scale;
    while (segment < kShapeSamples && along[segment] < wanted) ++segment;
    const double share = (wanted - along[segment - 1]) / (along[segment] - along[segment - 1]);
    points[metre] = {(fine[segment - 1].x + share * (fine[segment].x - fine[segment - 1].x)) * scale,
                     (fine[segment - 1].y + share * (fine[segment].y - fine[segment - 1].y)) * scale};
  }
  return points;
}

double SmoothStep(double from, double to, double at) {
  const double t = std::clamp((at - from) / (to - from), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// How far inside the track the pit lane runs at each metre: from the pit entry ramp before the
// pit-in commit line, over the control line, to the pit-out line.
double PitOffsetAt(double metre, double entry, double exit, double lap) {
  const double afterEntry = metre >= entry - kPitRamp ? metre : metre + lap;  // metres past the entry ramp
  if (afterEntry > exit + lap) return 0;
  const double in = SmoothStep(entry - kPitRamp, entry, afterEntry);
  const double out = 1 - SmoothStep(exit + lap - kPitRamp, exit + lap, afterEntry);
  return kPitLaneOffset * std::min(in, out);
}

QByteArray PointLine(int metre, Point point) {
  return QByteArray::number(metre) + ',' + QByteArray::number(metre) + ',' +
         QByteArray::number(point.x, 'f', 2) + ',' + QByteArray::number(point.y, 'f', 2) + "\r\n";
}

bool Save(const QString& path, const QByteArray& data) {
  QSaveFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

}  // namespace

SimTrackMap BuildSimTrackMap(const SimTrack& track) {
  const double lap = static_cast<double>(track.lapInches) * kMetresPerInch;
  const QVector<Point> points = Resample(lap);
  const double entry = static_cast<double>(track.lines[track.pitCommitLine].inches) * kMetresPerInch;
  const double exit = static_cast<double>(track.lines[track.pitOutLine].inches) * kMetresPerInch;
  SimTrackMap map;
  const int count = static_cast<int>(points.size());
  for (int metre = 0; metre < count; ++metre) {
    map.track += PointLine(metre, points[metre]);
    // Inside an anticlockwise loop is to the left of the direction of travel.
    const Point ahead = points[(metre + 1) % count];
    const Point behind = points[(metre + count - 1) % count];
    const double dx = ahead.x - behind.x, dy = ahead.y - behind.y;
    const double length = std::hypot(dx, dy);
    const double offset = PitOffsetAt(metre, entry, exit, lap);
    map.pit +=
        PointLine(metre, {points[metre].x - offset * dy / length, points[metre].y + offset * dx / length});
  }
  return map;
}

QString WriteSimTrackMap(const SimTrack& track, const QString& folder) {
  if (!QDir().mkpath(folder)) return QStringLiteral("cannot create the map folder %1").arg(folder);
  const SimTrackMap map = BuildSimTrackMap(track);
  const QDir dir(folder);
  for (const auto& [name, data] : {std::pair{"map.csv", &map.track}, {"map_Pit.csv", &map.pit}}) {
    if (!Save(dir.filePath(name), *data)) return QStringLiteral("cannot write %1").arg(dir.filePath(name));
  }
  return {};
}

}  // namespace tarvik
