#pragma once
// The view of one map window: the outline turned about its first point by Angle degrees (a positive
// angle turns it clockwise on screen), scaled, offset in pixels and flipped (map y grows upwards,
// screen y downwards), and the screen copies of the outline and the pit lane that the drawing uses,
// one screen point per outline point.
//
// Map points are rounded to whole units before they turn; screen points are whole pixels. Rounding
// is half to even throughout.
#include <QList>
#include <QPoint>
#include <cstdint>

#include "trackmap/track_outline.h"

namespace tarvik {

// Degrees to radians as the map has always converted them (not pi / 180).
constexpr double kMapDegree = 0.0174532;

struct TMapView {
  double Angle = 0;  // degrees
  double Scale = 0;  // pixels per map unit
  int32_t OffsetX = 0;
  int32_t OffsetY = 0;
  int32_t PrintTop = 0;         // above 0 while the map is laid out for the printer
  int32_t PrintTextHeight = 0;  // the printer's height of "X" meanwhile
  bool CircleTrack = false;
  bool CounterClockwise = false;
  bool AutoResize = true;
  QList<QPoint> TrackScreenPoints;
  QList<QPoint> PitScreenPoints;

  // The outline the view shows: the circle while "Circle Track" is checked, else the map.
  const TTrackPoints& ModelTrack() const;
  const TTrackPoints& ModelPit() const;

  QPoint TrackToScreen(const TTrackArray& point) const;
  QPoint PointToScreen(QPoint point) const;
  // The map point (whole units) under a screen pixel.
  QPoint ScreenToTrack(QPoint screen) const;

  // Fits scale and offsets so that the outline and the pit lane fill a width x height rectangle
  // (with AutoResize; on paper, with PrintTop above 0, leaving room for two text lines), then rebuilds
  // both screen copies.
  void ScaleTrackPoints(int width, int height);

 private:
  QPoint Centre() const;
  QPoint TurnedPoint(double x, double y, QPoint centre) const;
  void Fit(int width, int height, int printTextHeight);
  void FillScreenPoints(const TTrackPoints& model, QList<QPoint>& screen) const;
};

}  // namespace tarvik
