#pragma once
// A transparent picture of a chart's scene that keeps what is costly to paint again at every repaint
// (the settled part of the lines, the pointers): a repaint adds only what is new to it and lays it over
// the plot. It is cleared when what it was painted for changes (the plot area, the axes' ranges, the
// scene's size or resolution) or when its owner says that something it holds changed.
#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>

namespace tarvik {

class PlotPicture {
 public:
  // Makes the picture fit a scene painted for `key` at `pixelRatio`; true when it was cleared, so that
  // everything it should hold must be painted into it again.
  bool Fit(const QList<double>& key, const QRectF& scene, qreal pixelRatio);
  // Something the picture holds changed: it is cleared at the next Fit.
  void Invalidate() { whole_ = true; }
  // Drops the picture's memory while it has nothing to hold.
  void Drop();
  // A painter on the picture in scene coordinates, clipped to `clip`.
  void Open(QPainter& painter, const QRectF& scene, const QRectF& clip, QPainter::RenderHints hints);
  // Lays the part of the picture within `area` (where everything it holds lies) over a repaint of the
  // scene.
  void DrawOver(QPainter& painter, const QRectF& scene, const QRectF& area) const;

 private:
  QImage image_;
  QList<double> key_;
  bool whole_ = true;
};

}  // namespace tarvik
