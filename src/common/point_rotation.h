#pragma once
// Turning a point about a centre (track map, legend, linear map). In screen co-ordinates (y downwards)
// a positive angle turns the point anticlockwise on the screen. Results round half to even.
#include <QPoint>

namespace tarvik {

QPoint RotatePointXY(int x, int y, double angle, int cx, int cy);
QPoint RotatePoint(QPoint point, double angle, QPoint centre);

}  // namespace tarvik
