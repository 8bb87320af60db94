/*
 * Turns integer points about a centre: the offset from the centre is rotated in doubles by an
 * angle in radians and rounded once, at the end.
 */
#include "common/point_rotation.h"

#include <cmath>

#include "common/rounding.h"

namespace tarvik {

QPoint RotatePointXY(int x, int y, double angle, int cx, int cy) {
  const double c = std::cos(angle), s = std::sin(angle);
  // Converted before subtracting, so that far-apart co-ordinates cannot overflow an int.
  const double dx = static_cast<double>(x) - cx, dy = static_cast<double>(y) - cy;
  // With angle pi/2 about (0, 0), the point (10, 0) goes to (0, -10), which is up on the screen.
  return QPoint(RoundToInt(dx * c + dy * s + cx), RoundToInt(dy * c - dx * s + cy));
}

QPoint RotatePoint(QPoint point, double angle, QPoint centre) {
  return RotatePointXY(point.x(), point.y(), angle, centre.x(), centre.y());
}

}  // namespace tarvik
