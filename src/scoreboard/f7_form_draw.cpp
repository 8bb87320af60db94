// The scoreboard's cell painting: the look decided in scoreboard_cell_look, drawn with a painter.
#include <QFileInfo>
#include <QPainter>
#include <QPolygon>

#include "common/install_location.h"
#include "common/widgets/string_grid.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "scoreboard/f7_form.h"
#include "scoreboard/scoreboard_cell_look.h"
#include "scoreboard/scoreboard_columns.h"

namespace tarvik {
namespace {

// A positive direction draws the triangle pointing up, zero or a negative one pointing down. The
// mark hangs from the cell's right edge: with h = 8 it spans right - 10 to right - 2 across and
// top + 2 to top + 10 down, with its tip at right - 6.
void DrawSortMark(QPainter& painter, const QRect& rect, int h, int direction) {
  const int r = rect.right(), t = rect.top();
  QPolygon mark;
  if (direction > 0) {
    mark << QPoint(r - h / 2 - 2, t + 2) << QPoint(r - h - 2, t + h + 2) << QPoint(r - 2, t + h + 2);
  } else {
    mark << QPoint(r - h / 2 - 2, t + h + 2) << QPoint(r - h - 2, t + 2) << QPoint(r - 2, t + 2);
  }
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  painter.drawPolygon(mark);
}

void DrawMarker(QPainter& painter, const QRect& rect, const ScoreboardCellLook& look) {
  // The cell height is rounded down to an even number so that s / 2 is exact: a height of 21 gives
  // s = 16. The box is s + 1 wide because QRect::right() is left + width - 1, so it ends on the
  // same pixel as the arrow's outer corners.
  const int s = (rect.height() / 2) * 2 - 4;
  const QRect box(rect.left() + 2, rect.top() + 2, s + 1, s + 1);
  painter.setPen(Qt::black);
  switch (look.marker) {
    case ScoreboardMarker::kNone:
      break;
    case ScoreboardMarker::kFlagCircle:
      painter.setBrush(ColorToQColor(look.markerColor));
      painter.drawEllipse(box);
      break;
    case ScoreboardMarker::kGainArrow: {
      const int l = rect.left(), t = rect.top();
      QPolygon arrow;
      // The outline runs clockwise from the tip. With s = 16 the tip is at (10, 2) from the cell's
      // corner, the head ends at x = 18 and y = 10, and the shaft lies between x = 6 and x = 14
      // down to y = 18.
      arrow << QPoint(l + s / 2 + 2, t + 2) << QPoint(l + s + 2, t + s / 2 + 2)
            << QPoint(l + 3 * s / 4 + 2, t + s / 2 + 2) << QPoint(l + 3 * s / 4 + 2, t + s + 2)
            << QPoint(l + s / 4 + 2, t + s + 2) << QPoint(l + s / 4 + 2, t + s / 2 + 2)
            << QPoint(l + 2, t + s / 2 + 2);
      painter.setBrush(ColorToQColor(look.markerColor));
      painter.drawPolygon(arrow);
      break;
    }
    case ScoreboardMarker::kOverdueSilver:
    case ScoreboardMarker::kOverdueBlack:
      painter.setBrush(look.marker == ScoreboardMarker::kOverdueBlack ? Qt::black : QColor(0xC0, 0xC0, 0xC0));
      painter.drawRect(box);
      break;
  }
  // The pit disc comes after the switch and uses the same box, so it covers whatever marker was
  // drawn there.
  if (look.inPit) {
    painter.setBrush(QColor(0, 0, 255));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(box);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("P"));
  }
}

void DrawText(QPainter& painter, const QRect& rect, const ScoreboardCellLook& look) {
  const QFontMetrics metrics(painter.font());
  const int width = metrics.horizontalAdvance(look.text);
  const int y = rect.top() + (rect.height() - metrics.height()) / 2;
  // The text ends 5 pixels before the right edge, but its start is held at 1 or more in painter
  // coordinates. With right = 100, a 40 pixel text starts at 55 and a 110 pixel text at 1 instead
  // of -15. kStatusRight drops this limit and would start at -15.
  int x = std::max(1, rect.right() - width - 5);
  int top = std::max(1, y);
  switch (look.align) {
    case ScoreboardAlign::kRight:
      break;
    case ScoreboardAlign::kStatusRight:
      x = rect.right() - width - 5;
      break;
    case ScoreboardAlign::kLeft:
      x = rect.left() + 5;
      break;
    case ScoreboardAlign::kCentreTop:
      x = rect.left() + (rect.width() - width) / 2;
      top = rect.top();
      break;
  }
  painter.setPen(ColorToQColor(look.font));
  // The rectangle ends at the cell's right edge, so Qt clips longer text there instead of letting
  // it run into the next column.
  painter.drawText(QRect(x, top, rect.right() - x + 1, metrics.height()), Qt::AlignLeft | Qt::AlignTop,
                   look.text);
}

}  // namespace

// The returned pointer points into engine_pictures_, so the form keeps ownership. Null means that
// there is no picture to draw, and the caller then falls back to text.
const QImage* TF7::EnginePicture(const QString& engine) {
  const QString file = DataFolderPicture(DataFolder, engine, QStringLiteral(".png"));
  if (file.isEmpty()) return nullptr;
  auto cached = engine_pictures_.find(engine);
  if (cached == engine_pictures_.end()) {
    // A missing file is cached as a null image, so repainting does not look for it on the disk
    // again. A file that cannot be decoded gives a null image too.
    cached = engine_pictures_.insert(engine, QFileInfo::exists(file) ? QImage(file) : QImage());
  }
  return cached->isNull() ? nullptr : &*cached;
}

// The text in row 0 identifies the column for both header and body cells, while the caption on
// screen comes from ScoreboardHeaderText. A body cell's look also depends on the competitor whose
// number stands in the same row.
void TF7::sgdResultsDrawCell(const StringGrid& grid, int col, int row, const QRect& rect, QPainter& painter) {
  const QString title = grid.Cell(col, 0);
  painter.setFont(grid.font());
  if (row == 0) {
    // This is half the marker size of DrawMarker: a header 20 pixels high gives h = 8.
    const int h = ((rect.height() / 2) * 2 - 4) / 2;
    const TColor background = TitleColor;
    painter.fillRect(rect, ColorToQColor(background));
    painter.setPen(
        ColorToQColor(ReadableFontColor(background, QColorToColor(palette().color(QPalette::WindowText)))));
    painter.drawText(rect, Qt::AlignCenter, ScoreboardHeaderText(title, mnuShowSpeed->isChecked()));
    if (const int mark = ScoreboardSortMark(title, SortField)) DrawSortMark(painter, rect, h, mark);
    return;
  }
  const QString number = CarColumn >= 0 ? grid.Cell(CarColumn, row).trimmed() : QString();
  const int slot = number.isEmpty() ? -1 : FindCompetitor(number);
  // Without a car column or a number the slot is -1. Such a slot, or one beyond the view copy,
  // passes a null competitor to the look decision instead of indexing out of range.
  const bool known = ViewCompetitors && slot >= 0 && slot < ViewCompetitors->size();
  ScoreboardLookContext context;
  context.shadeRows = mnuShadeRows->isChecked();
  context.autoDisplayMode = mnuAutoDisplayMode->isChecked();
  context.hasCarColumn = CarColumn >= 0;
  context.gridColor = QColorToColor(grid.palette().color(QPalette::Base));
  context.formFont = QColorToColor(palette().color(QPalette::WindowText));
  context.latestCar = LatestCar();
  context.carNumberText = number;
  context.oval = TrackData.Oval;
  const ScoreboardCellLook look =
      DecideScoreboardBodyLook(title, grid.Cell(col, row), row, known ? &ViewCompetitors->at(slot) : nullptr,
                               ViewSessionInfo, context);
  // Returning before fillRect leaves the cell's pixels untouched, background included.
  if (!look.paint) return;
  painter.fillRect(rect, ColorToQColor(look.background));
  if (look.enginePicture) {
    if (const QImage* picture = EnginePicture(look.text)) {
      // The picture is fitted without distortion and centred: 200 by 100 in a cell of 60 by 20
      // becomes 40 by 20.
      const QSize size = picture->size().scaled(rect.size(), Qt::KeepAspectRatio);
      painter.drawImage(QRect(rect.center() - QPoint(size.width() / 2, size.height() / 2), size), *picture);
      return;
    }
  }
  DrawText(painter, rect, look);
  // The marker is painted last, so it stays visible where it overlaps the text.
  DrawMarker(painter, rect, look);
}

}  // namespace tarvik
