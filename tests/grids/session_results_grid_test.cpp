#include "grids/session_results_grid.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "artifacts.h"
#include "results_fixture.h"

namespace tarvik {
namespace {

TEST_F(ResultsTest, ShowsEveryCarInRunningOrderAndSavesAScreenshot) {
  BuildResultsFixture(12);
  // Running order differs from slot order: reverse the positions.
  for (int slot = 0; slot < 12; ++slot) {
    Car(slot).Rank = 12 - slot;
    LiveRunningOrder[12 - slot].Slot = slot;
    Car(slot).TimeBPrec = slot == 11 ? QString() : QStringLiteral("0.%1").arg(100 + slot * 37);
  }
  TeamCarSlot = 5;

  QLabel inPit;
  inPit.setText(QStringLiteral("NOT CONNECTED"));
  SessionResultsGrid grid;
  grid.txtCarsInPit = &inPit;
  const QString statusHeader = grid.SetDefaultResultsColumns(QStringLiteral("R"));
  EXPECT_EQ(statusHeader, QStringLiteral("Laps To Go"));
  grid.SessionResultsColumnSizes(true);
  grid.resize(900, 360);
  grid.show();
  grid.UpdateScoreboard();

  EXPECT_EQ(grid.RowCount(), 13);
  for (int row = 1; row <= 12; ++row) {
    EXPECT_EQ(grid.Cell(2, row), QString::number(10 + 12 - row)) << "row " << row;
    EXPECT_EQ(grid.Cell(1, row), QString::number(row));
  }
  EXPECT_EQ(grid.Cell(3, 1), QStringLiteral("A Driver12"));
  EXPECT_EQ(grid.Cell(8, 7), QStringLiteral("0.000")) << "the team car's own gap";
  EXPECT_EQ(grid.Cell(11, 12), QStringLiteral("Active"));
  EXPECT_EQ(inPit.text(), QStringLiteral("IN PIT:  [12 cars on track]")) << "the alarm is over";

  EXPECT_FALSE(test::SaveArtifact(grid.grab().toImage(), "session_results_grid").isEmpty());
}

// The grid paints its viewport whole itself: what a paint leaves untouched keeps the colour the
// picture had before (here magenta, as stale pixels on screen would).
QImage RenderOverMagenta(SessionResultsGrid& grid) {
  QImage picture(grid.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  picture.fill(Qt::magenta);
  QPainter painter(&picture);
  grid.viewport()->render(&painter);
  painter.end();
  return picture;
}

int MagentaPixels(const QImage& picture) {
  int count = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) count += (picture.pixel(x, y) & 0xFFFFFF) == 0xFF00FF;
  }
  return count;
}

TEST_F(ResultsTest, EveryPixelIsPaintedScrolledPartlySidewaysAndInPlainDrawing) {
  BuildResultsFixture(12);
  SessionResultsGrid grid;
  grid.SetDefaultResultsColumns(QStringLiteral("R"));
  grid.SessionResultsColumnSizes(true);
  grid.resize(400, 300);
  grid.setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  grid.show();
  grid.UpdateScoreboard();

  // A column partly scrolled out on the left: the cell rules skip it, the grid's background shows.
  grid.horizontalScrollBar()->setValue(grid.ColWidth(0) / 2);
  const QImage scrolled = RenderOverMagenta(grid);
  EXPECT_EQ(MagentaPixels(scrolled), 0);
  const QRgb base = grid.palette().color(QPalette::Base).rgb();
  EXPECT_EQ(scrolled.pixel(1, 1), base) << "the part of the first column still in view";

  // Plain drawing (new columns not filled yet): every cell on the plain background, none shaded.
  grid.horizontalScrollBar()->setValue(0);
  const QRect firstCell = grid.visualRect(grid.model()->index(1, 3));
  const auto cornerOf = [&](const QImage& picture) {
    return picture.pixel(firstCell.topLeft() + QPoint(1, 1));
  };
  const QRgb shaded = cornerOf(RenderOverMagenta(grid));
  grid.SetDefaultDrawing(true);
  const QImage plain = RenderOverMagenta(grid);
  EXPECT_EQ(MagentaPixels(plain), 0);
  EXPECT_EQ(cornerOf(plain), base);
  EXPECT_NE(shaded, base) << "the second row is shaded when the colouring rules paint it";
}

}  // namespace
}  // namespace tarvik
