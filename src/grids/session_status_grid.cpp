/*
 * Draws the six status columns, a header row above a value row, and the flag banner as a separate
 * widget. The grid's cells are the store: Show writes texts into them, Display reads them back,
 * and the draw callback takes each cell's colour from its column and text. The banner keeps its
 * own copy of what it shows and repaints from that.
 */
#include "grids/session_status_grid.h"

#include <QHeaderView>
#include <QPainter>

namespace tarvik {

namespace {

// White text on the dark flag colours, black on the others.
QColor TextOn(TColor background) {
  // Compares exact colours, so a new dark background has to be added here to get white text.
  return background == kRedColor || background == kBlueColor || background == kBlack ? Qt::white : Qt::black;
}

}  // namespace

SessionStatusGrid::SessionStatusGrid(QWidget* parent) : StringGrid(parent) {
  setObjectName(QStringLiteral("sgdSessionStatus"));
  SetFixedRows(0);
  SetFixedCols(0);
  SetColCount(6);
  SetRowCount(2);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  Show(SessionStatusDisplay{});
  SetOnDrawCell([this](int col, int row, const QRect& rect, GridDrawState, QPainter& painter) {
    DrawStatusCell(col, row, rect, painter);
  });
}

// The banner in the result keeps its default, because the grid does not hold it.
SessionStatusDisplay SessionStatusGrid::Display() const {
  SessionStatusDisplay display;
  for (int col = 0; col < 6; ++col) {
    display.Headers[col] = Cell(col, 0);
    display.Values[col] = Cell(col, 1);
  }
  return display;
}

void SessionStatusGrid::Show(const SessionStatusDisplay& display) {
  for (int col = 0; col < 6; ++col) {
    SetCell(col, 0, display.Headers[col]);
    SetCell(col, 1, display.Values[col]);
  }
}

void SessionStatusGrid::DrawStatusCell(int col, int row, const QRect& rect, QPainter& painter) {
  try {
    const TColor background = SessionStatusColor(col, Cell(col, row));
    if (rect.left() >= 0 && rect.top() >= 0 && rect.right() > 0 && rect.bottom() > 0) {
      painter.fillRect(rect, ColorToQColor(background));
    }
    painter.setFont(font());
    painter.setPen(TextOn(background));
    painter.drawText(rect, Qt::AlignCenter, Cell(col, row));
  } catch (const std::exception&) {
    // The exception stops here instead of passing through Qt's painting; the failure is reported
    // as a caption.
    SetCaption(DrawCellErrorCaption(QString(), col, row, rect));
  }
}

FlagBannerImage::FlagBannerImage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("imgPitStatus"));
  setMinimumSize(120, 30);
}

void FlagBannerImage::Show(const FlagBanner& banner) {
  // Refreshes often bring the same banner again, and an equal one needs no repaint.
  if (banner.Text == banner_.Text && banner.Color == banner_.Color) return;
  banner_ = banner;
  update();
}

void FlagBannerImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ColorToQColor(banner_.Color));
  painter.setPen(TextOn(banner_.Color));
  const QFontMetrics metrics(font());
  // Centres the text: 60 pixels in a width of 120 start at 30. Text wider than the widget starts
  // at 0, so its beginning stays visible.
  const int x = std::max((width() - metrics.horizontalAdvance(banner_.Text)) / 2, 0);
  const int y = std::max((height() - metrics.height()) / 2, 0);
  painter.drawText(QRect(x, y, width() - x, metrics.height()), Qt::AlignLeft | Qt::AlignTop, banner_.Text);
}

}  // namespace tarvik
