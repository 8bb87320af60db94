// The static layer of a map on paper: the same steps as on screen into a rectangle of the printer's
// page, with curves for the outlines, the track width turned into printer pixels, a white track in
// black on the white page, and without background, temperatures and summary.
#include <QPainter>
#include <QScopeGuard>

#include "common/rounding.h"
#include "trackmap/map_display.h"
#include "trackmap/map_painting.h"

namespace tarvik {

void TMapDisplay::DrawMapOnCanvas(QPainter& canvas, int x, int y, int width, int height) {
  if (View.TrackScreenPoints.isEmpty() || Drawing) return;
  Drawing = true;
  const TColor trackColour = Settings.TrackColor;
  if (Settings.TrackColor == kWhite) Settings.TrackColor = kBlack;
  const auto restore = qScopeGuard([this, trackColour] {
    Settings.TrackColor = trackColour;
    MapChanged = false;
    Drawing = false;
  });
  TMapDrawContext context;
  context.Canvas = &canvas;
  context.OriginX = x;
  context.OriginY = y;
  context.Width = width;
  context.Height = height;
  context.Print = true;
  const QFont font = Settings.MapFont.ToQFont();
  const int paperHeight = QFontMetrics(font, canvas.device()).height();
  const int screenHeight = std::max(QFontMetrics(font).height(), 1);
  context.LineWidth = RoundToInt(static_cast<double>(paperHeight) * Settings.TrackWidth / screenHeight);
  context.ThinWidth = Settings.TrackWidth > 0 ? std::max(context.LineWidth / Settings.TrackWidth, 1) : 1;
  canvas.setBrush(Qt::white);
  canvas.setPen(Qt::white);
  RenderStaticLayer(context);
}

}  // namespace tarvik
