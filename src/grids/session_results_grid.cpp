/*
 * Fills, sizes and paints the session results grid and drives the two banners beside it.
 * UpdateScoreboard is the entry point for new data: it settles the feed alarm, fills the rows and
 * then adjusts banner text and column widths. Painting goes cell by cell through DrawResultsCell,
 * which picks colours and font from a style computed for the cell. Laid-out texts, the painter's
 * current font and the last row's base style are kept between cells, so each has to be reset when
 * what it was built from changes.
 */
#include "grids/session_results_grid.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QTime>
#include <cmath>

#include "common/colours.h"
#include "grids/display_refresh.h"
#include "model/model_globals.h"

namespace tarvik {

namespace {

// A QLabel does not normally fill its own background, so the palette colour shows only with
// autoFillBackground on.
void SetBannerColor(QLabel& banner, TColor color) {
  QPalette palette = banner.palette();
  palette.setColor(QPalette::Window, ColorToQColor(color));
  banner.setAutoFillBackground(true);
  banner.setPalette(palette);
}

// A banner is at least as wide as the longest word of what it shows, so that no word of an alarm (the
// server's address and port, say) is cut off; 0 gives the banner back its own minimum.
void FitBannerToWords(QLabel& banner, const QString& text) {
  int widest = 0;
  const QFontMetrics metrics(banner.font());
  for (const QString& word : text.split(u' ', Qt::SkipEmptyParts))
    widest = std::max(widest, metrics.horizontalAdvance(word));
  const QMargins margins = banner.contentsMargins();
  banner.setMinimumWidth(widest == 0 ? 0
                                     : widest + margins.left() + margins.right() + 2 * banner.margin() + 4);
}

// The sample texts of a column of that header, whose widest (with the cell's margin) is the column's
// width: as wide as the widest value the column shows. Times and gaps follow ResultsDigits.
QStringList SampleTexts(const QString& header) {
  static const QHash<QString, QStringList> samples = {
      {"CK", {"X"}},
      {"P", {"-00"}},
      {"St", {"00"}},
      {"PIC", {"00"}},
      {"Nr", {"XXX"}},
      {"Name", {QString(20, u'X')}},
      {"FL", {"000"}},
      {"Laps", {"000"}},
      {"Pits", {"000"}},
      {"LSP", {"000"}},
      {"LSP_MAX", {"000"}},
      {"LSP_LAST", {"000"}},
      {"P2P", {"000"}},
      {"Tire", {"XX"}},
      {"\u00B1 FLT", {"0:00.000"}},
      {"TOD", {"00:00:00.000"}},
      {"PTS", {"0000"}},
      {"CLASS", {"XXXXX"}},
      {"Status", {"Off-Track", "Classified", "Finished"}},
  };
  static const QStringList times = {"LapTime", "FastTime", "Proj."};
  static const QStringList gaps = {"Gap", "Diff", "Gap2Us"};
  // Three digits give "0:00.000" and "-000.000"; a negative setting counts as none.
  const QString decimals(std::max(ResultsDigits, 0), u'0');
  if (times.contains(header)) return {QStringLiteral("0:00.") + decimals};
  // A gap, ahead or behind, of up to a thousand seconds; in a race the car's status in its place.
  if (gaps.contains(header)) return {QStringLiteral("-000.") + decimals, QStringLiteral("Off-Track")};
  return samples.value(header);
}

// The default column sets by session type.
const QStringList kRaceColumns = {"CK",  "P",    "Nr",     "Name", "Laps", "LapTime",
                                  "Gap", "Diff", "Gap2Us", "LSP",  "Pits", "Status"};
const QStringList kOtherSessionColumns = {"CK",   "P",  "Nr",  "Name",   "FastTime", "LapTime",
                                          "Laps", "FL", "Gap", "Gap2Us", "Proj.",    "Status"};

}  // namespace

SessionResultsGrid::SessionResultsGrid(QWidget* parent) : StringGrid(parent) {
  setObjectName(QStringLiteral("sgdSessionResults"));
  SetFixedRows(1);
  SetFixedCols(0);
  SetRowCount(19);
  SetOnDrawCell([this](int col, int row, const QRect& rect, GridDrawState, QPainter& painter) {
    // Each call may bring another painter, so the remembered font is dropped and the cell sets its
    // own.
    painterFont_ = nullptr;
    DrawResultsCell(col, row, rect, painter, Colouring());
  });
  SetOpaqueCells(true);
}

void SessionResultsGrid::UpdateScoreboard() {
  // The memo is keyed by row and car number only; without this reset a car that stays in its row
  // would keep its old base look after its data changed.
  rowMemo_.Row = -1;
  PointViewAtSources();
  SetGridLineWidth(GridBorders ? 1 : 0);
  // This runs before the in-pit text is written below: a current alarm is then recognised by its
  // text and left alone, while a banner just cleared of an ended alarm gets its in-pit text in the
  // same pass.
  UpdateFeedAlarm();
  const ScoreboardFill fill = FillResultsRows(Cells(), Results, Scoreboard, SetCaption);
  if (fill.SortModeOff) {
    Scoreboard.SortMode = ResultsSortMode::RunningOrder;
    emit QualifyingLapSortSwitchedOff();
  }
  if (txtCarsInPit) {
    const QString text = txtCarsInPit->text();
    if (!IsFeedAlarmText(text) && text != QStringLiteral("NO $Q IN DATA FEED")) {
      txtCarsInPit->setText(InPitBannerText(fill.ActiveCars));
    }
  }
  FitPictureColumns();
  SetDefaultDrawing(false);
  RefreshTimingWindows();
}

void SessionResultsGrid::UpdateFeedAlarm() {
  const std::optional<QString> alarm = FeedAlarmText(FeedStateSource());
  QLabel* banners[] = {txtCarsInPit, txtAnnouncements};
  if (alarm) {
    // The colour follows the clock, yellow at second 7 and red at second 8, so the banner changes
    // only when this method is called again.
    const bool oddSecond = QTime::currentTime().second() % 2 == 1;
    if (txtCarsInPit) SetBannerColor(*txtCarsInPit, oddSecond ? kYellowColor : kRedColor);
    for (QLabel* banner : banners) {
      if (!banner) continue;
      banner->setText(*alarm);
      FitBannerToWords(*banner, *alarm);
    }
    return;
  }
  for (QLabel* banner : banners) {
    // Only a banner still showing an alarm is reset; other announcements keep their text and
    // colour.
    if (!banner || !IsFeedAlarmText(banner->text())) continue;
    SetBannerColor(*banner, ColorToRGB(kButtonFaceColor));
    banner->clear();
    FitBannerToWords(*banner, {});
  }
}

QStringList SessionResultsGrid::Headers() const {
  QStringList headers;
  for (int col = 0; col < ColCount(); ++col) headers.append(Cell(col, 0));
  return headers;
}

bool SessionResultsGrid::ShowsDefaultColumns() const {
  // Names and order must both match, so a default set with two columns swapped no longer counts as
  // default.
  const QStringList headers = Headers();
  return headers == kRaceColumns || headers == kOtherSessionColumns;
}

int SessionResultsGrid::SampleWidth(int col) const {
  const QFontMetrics metrics(font());
  const QStringList samples = SampleTexts(Cell(col, 0));
  // Callers take 0 as "leave this column's width alone".
  if (samples.isEmpty()) return 0;
  int widest = metrics.horizontalAdvance(ShownHeader(Cell(col, 0), UseAlternateSectionNames));
  for (const QString& sample : samples) widest = std::max(widest, metrics.horizontalAdvance(sample) + 5);
  return widest;
}

void SessionResultsGrid::WidenDefaultColumns() {
  if (!ShowsDefaultColumns()) return;
  for (int col = 0; col < ColCount(); ++col) {
    if (ColWidth(col) > 0 && ColWidth(col) < SampleWidth(col)) SetColWidth(col, SampleWidth(col));
  }
}

QString SessionResultsGrid::SetDefaultResultsColumns(const QString& runType) {
  const bool race = runType == QStringLiteral("R");
  const QStringList& headers = race ? kRaceColumns : kOtherSessionColumns;
  // This must be read before the headers are overwritten, or it would always be false. When the
  // set is already in place, the present column widths are kept.
  const bool replaced = Headers() != headers;
  SetColCount(int(headers.size()));
  for (int col = 0; col < headers.size(); ++col) SetCell(col, 0, headers[col]);
  // The widths of the columns before belong to their headers: the new headers take their own.
  if (replaced) SessionResultsColumnSizes(true);
  viewport()->update();
  return race ? QStringLiteral("Laps To Go") : QStringLiteral("Time To Go");
}

void SessionResultsGrid::SessionResultsColumnSizes(bool resetWidths) {
  const QFontMetrics metrics(font());
  SetDefaultRowHeight(metrics.height() + RowSpace);
  if (resetWidths) {
    // The sample is padded to its five fixed characters plus the decimals: three digits make eight
    // characters, "0:00.000".
    const QString sample = QStringLiteral("0:00.").leftJustified(ResultsDigits + 5, u'0');
    SetDefaultColWidth(metrics.horizontalAdvance(sample) + 5);
  }
  for (int col = 0; col < ColCount(); ++col) {
    if (!resetWidths && ColWidth(col) == 0) continue;
    if (const int width = SampleWidth(col); width > 0) SetColWidth(col, width);
  }
}

void SessionResultsGrid::keyPressEvent(QKeyEvent* event) {
  if (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9) {
    // The signal does not carry the digit, and the base grid never sees the key.
    emit DigitTyped();
    return;
  }
  StringGrid::keyPressEvent(event);
}

void SessionResultsGrid::changeEvent(QEvent* event) {
  // The fonts are only marked stale here; the next cell drawn rebuilds them.
  if (event->type() == QEvent::FontChange) fontsValid_ = false;
  // The base look is computed from the palette's Base and Text colours, so it is stale as well.
  if (event->type() == QEvent::PaletteChange) rowMemo_.Row = -1;
  StringGrid::changeEvent(event);
}

void SessionResultsGrid::RefreshCellFonts() {
  // Bit 1 of the variant means italic and bit 2 grown, so 3 is both; TextsFor must use the same
  // numbering. A font set in pixels reports a point size of -1 and is therefore not grown.
  for (int variant = 0; variant < 4; ++variant) {
    QFont cellFont = font();
    cellFont.setItalic(variant & 1);
    if ((variant & 2) && cellFont.pointSizeF() > 0) cellFont.setPointSizeF(cellFont.pointSizeF() + GrowFont);
    texts_[variant].SetFont(cellFont);
  }
  fontsGrownBy_ = GrowFont;
  fontsValid_ = true;
}

CellTextCache& SessionResultsGrid::TextsFor(const CellStyle& style) {
  // The style's GrowFont only chooses between normal and grown; the amount is the one
  // RefreshCellFonts applied.
  return texts_[(style.Italic ? 1 : 0) + (style.GrowFont != 0 ? 2 : 0)];
}

// The reference points into the memo, so it holds only until a call for another row or car
// replaces the content.
const RowBase& SessionResultsGrid::RowBaseOf(int row) {
  const QString& number = Cell(CarNumberColumn(Cells()), row);
  if (rowMemo_.Row != row || rowMemo_.Number != number) {
    rowMemo_ = {row, number, StyleRowBase(Cells(), row, Colouring())};
  }
  return rowMemo_.Base;
}

void SessionResultsGrid::FitPictureColumns() {
  const GridCells& cells = Cells();
  if (!cells.HasPictures()) return;
  for (int col = 0; col < ColCount(); ++col) {
    int widest = 0;
    for (int row = 1; row < RowCount(); ++row) widest = std::max(widest, cells.Picture(col, row).width());
    // Columns are only ever widened here, and a hidden column of width 0 stays hidden.
    if (ColWidth(col) > 0 && ColWidth(col) < widest) SetColWidth(col, widest);
  }
}

ColouringOptions SessionResultsGrid::Colouring() const {
  ColouringOptions options;
  options.ShadeRows = ShadeRows;
  options.CarColorRows = CarColorRows;
  options.HeatMapCells = HeatMapCells;
  options.GridColor = QColorToColor(palette().color(QPalette::Base));
  options.GridFont = QColorToColor(palette().color(QPalette::Text));
  return options;
}

void SessionResultsGrid::UseFont(const CellTextCache& texts, QPainter& painter) {
  // Comparing addresses is enough because each of the four caches has one font. It relies on
  // painterFont_ being cleared whenever a new painter comes in.
  if (painterFont_ == &texts) return;
  painter.setFont(texts.Font());
  painterFont_ = &texts;
}

void SessionResultsGrid::PaintHeader(int col, const QRect& rect, QPainter& painter) {
  CellTextCache& texts = texts_[0];
  UseFont(texts, painter);
  painter.fillRect(rect, ColorToQColor(TitleColor));
  painter.setPen(
      ColorToQColor(ReadableFontColor(TitleColor, QColorToColor(palette().color(QPalette::Text)))));
  const QString title = ShownHeader(Cell(col, 0), UseAlternateSectionNames);
  texts.Draw(painter, rect, rect.left() + (rect.width() - texts.TextWidth(title)) / 2, title);
}

void SessionResultsGrid::PaintCellStyle(const CellStyle& style, int col, int row, const QRect& rect,
                                        QPainter& painter) {
  CellTextCache& texts = TextsFor(style);
  UseFont(texts, painter);
  painter.fillRect(rect, ColorToQColor(style.Background));
  // A picture takes the place of the cell's text and is centred: 20 pixels wide in a 60 pixel
  // cell, it starts 20 pixels from the left edge.
  if (const QImage& picture = Cells().Picture(col, row); !picture.isNull()) {
    painter.drawImage(rect.left() + (rect.width() - picture.width()) / 2,
                      rect.top() + (rect.height() - picture.height()) / 2, picture);
    return;
  }
  painter.setPen(ColorToQColor(style.Font));
  if (style.Text.isEmpty()) return;
  const QStaticText& laidOut = texts.Text(style.Text);
  // The width is rounded up, 30.2 to 31, so that alignment reserves room for the whole text.
  const int width = int(std::ceil(laidOut.size().width()));
  CellTextCache::Draw(painter, rect, CellTextLeft(rect, width, style.Align), laidOut);
}

bool SessionResultsGrid::DrawResultsCell(int col, int row, const QRect& rect, QPainter& painter,
                                         const ColouringOptions& colouring) {
  if (rect.left() < 0 || rect.top() < 0 || rect.right() < 0 || rect.bottom() < 0) return false;
  // GrowFont can change without any event reaching the grid, so the value the fonts were built
  // with is compared at each cell.
  if (!fontsValid_ || fontsGrownBy_ != GrowFont) RefreshCellFonts();
  try {
    if (row == 0) {
      PaintHeader(col, rect, painter);
    } else {
      PaintCellStyle(StyleResultsCell(Cells(), col, row, RowBaseOf(row), colouring), col, row, rect, painter);
    }
  } catch (const std::exception&) {
    SetCaption(DrawCellErrorCaption(objectName(), col, row, rect));
  }
  return true;
}

// A paint starts with the painter in the grid's font and reads the colouring once for its cells.
void SessionResultsGrid::paintEvent(QPaintEvent* event) {
  // A pointer left from the previous paint would make UseFont skip setting the font on the new
  // painter.
  painterFont_ = nullptr;
  bodyColouring_ = Colouring();
  StringGrid::paintEvent(event);
}

// A cell partly scrolled out of view, which the cell rules leave unpainted, takes the grid's background.
void SessionResultsGrid::PaintBodyCell(int col, int row, const QRect& rect, GridDrawState,
                                       QPainter& painter) {
  if (!DrawResultsCell(col, row, rect, painter, bodyColouring_))
    painter.fillRect(rect, palette().color(QPalette::Base));
}

}  // namespace tarvik
