/*
 * Keeps painted pixels between repaints, with Fit settling whether they still hold; after Drop
 * there is no image to paint on until Fit has made one.
 */
#include "graphs/plot_picture.h"

namespace tarvik {

bool PlotPicture::Fit(const QList<double>& key, const QRectF& scene, qreal pixelRatio) {
  // The size is in device pixels: a 400 by 300 scene at ratio 1.5 takes 600 by 450.
  const QSize size = (scene.size() * pixelRatio).toSize();
  const bool resized = image_.size() != size || image_.devicePixelRatio() != pixelRatio;
  const bool whole = whole_ || resized || key != key_;
  if (resized) {
    image_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
    image_.setDevicePixelRatio(pixelRatio);
  }
  // A new QImage starts with undefined pixels, so a resize must also lead here.
  if (whole) image_.fill(Qt::transparent);
  key_ = key;
  whole_ = false;
  return whole;
}

void PlotPicture::Drop() {
  image_ = QImage();
  whole_ = true;
}

void PlotPicture::Open(QPainter& painter, const QRectF& scene, const QRectF& clip,
                       QPainter::RenderHints hints) {
  painter.begin(&image_);
  painter.setRenderHints(hints);
  painter.translate(-scene.topLeft());
  painter.setClipRect(clip);
}

void PlotPicture::DrawOver(QPainter& painter, const QRectF& scene, const QRectF& area) const {
  // The rest of the picture is transparent: copying it would blend it for nothing.
  const QRectF shown = QRectF(area.toAlignedRect()) & scene;
  const qreal ratio = image_.devicePixelRatio();
  // The source rectangle is in image pixels: at ratio 2, an offset of 10 reads from 20.
  painter.drawImage(shown.topLeft(), image_,
                    QRectF((shown.topLeft() - scene.topLeft()) * ratio, shown.size() * ratio));
}

}  // namespace tarvik
