/*
 * Paints the pit window chart into a QImage, one element at a time. The constructor fixes the lap
 * axis from the session, the team car and the image width, and X turns laps into pixels on that
 * axis. DrawChartBackground fills the whole image, so it has to run before DrawCarBar, where the
 * signs of a, b and c choose between a window, a stint and a lap marker. All drawing shares one
 * painter that keeps its brush between calls, and opaque text takes its background from that
 * brush. The caller's session is not only read: DrawLapMarker may raise its TotalLaps.
 */
#include "strategy/pit_windows_chart.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "common/colours.h"
#include "common/rounding.h"
#include "model/model_globals.h"
#include "strategy/pit_window_calculation.h"

namespace tarvik {
namespace {

constexpr TColor kGreenColor = 0x008000;
// Marker fills dark enough for a white number.
constexpr TColor kMarkerRed = RGBToColor(176, 0, 0);
constexpr TColor kMarkerGray = RGBToColor(80, 80, 80);
constexpr int kLeastLaps = 20;

bool IsRace(const TSessionInfo& session) { return session.RunType == QLatin1String("R"); }

// Tests the first character against a set of letters, not a prefix: with "GRY" a status of "Green"
// or "Yellow" passes, and an empty text fails.
bool StartsWith(const QString& text, const char* letters) {
  if (text.isEmpty()) return false;
  for (const char* letter = letters; *letter; ++letter)
    if (text.front() == QLatin1Char(*letter)) return true;
  return false;
}

// The outer index is the lap, and entry 1 of that lap decides. The bounds checks let the label
// loop ask for laps without a record; those count as not yellow.
bool YellowLap(const QList<QList<TLapInfo>>& lapPositions, qsizetype lap) {
  return lap >= 0 && lap < lapPositions.size() && lapPositions.at(lap).size() >= 2 &&
         lapPositions.at(lap).at(1).TrackStatus.startsWith(u'Y');
}

// The rectangle from (x1, y1) to (x2, y2), right and bottom edges left out, outlined by the pen and
// filled by the brush.
void Rectangle(QPainter& painter, int x1, int y1, int x2, int y2) {
  if (x2 <= x1 || y2 <= y1) return;
  // The half pixel puts a one-pixel pen on pixel centres: from x1 = 10 to x2 = 20 the outline runs
  // from 10.5 to 19.5, covering pixels 10 and 19 and leaving 20 free.
  painter.drawRect(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1));
}

void Ellipse(QPainter& painter, int x1, int y1, int x2, int y2) {
  painter.drawEllipse(QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1));
}

void UsePen(QPainter& painter, TColor color, int width = 1) {
  painter.setPen(QPen(ColorToQColor(color), width));
}
void UseBrush(QPainter& painter, TColor color, Qt::BrushStyle style = Qt::SolidPattern) {
  painter.setBrush(QBrush(ColorToQColor(color), style));
}

// Indexes 0 to 6 each have their own pattern; beyond them, or below 0, the fill is solid again.
Qt::BrushStyle DriverPattern(int32_t driver) {
  static const Qt::BrushStyle kPatterns[] = {Qt::SolidPattern, Qt::FDiagPattern, Qt::DiagCrossPattern,
                                             Qt::BDiagPattern, Qt::CrossPattern, Qt::VerPattern,
                                             Qt::HorPattern};
  return driver >= 0 && driver < 7 ? kPatterns[driver] : Qt::SolidPattern;
}

// The driver's place in the car's team list; a driver not in it counts as the next place (the list
// itself is not changed by drawing).
int32_t DriverIndex(const TCompetitorInfo& car, const QString& driver) {
  for (int32_t i = 0; i < car.TeamDrivers.size(); ++i)
    if (car.TeamDrivers.at(i).DisplayName == driver) return i;
  return int32_t(car.TeamDrivers.size());
}

}  // namespace

void DrawOutlinedBox(QPainter& painter, const QRect& box, TColor outline, TColor fill) {
  if (box.isEmpty()) return;
  const QRect device(0, 0, painter.device()->width(), painter.device()->height());
  // The two plain fills below need the whole box inside the device. Rectangle leaves its right and
  // bottom edges out while a QRect includes them, hence the + 1 on both.
  if (box.width() < 2 || box.height() < 2 || !device.contains(box)) {
    UsePen(painter, outline);
    UseBrush(painter, fill);
    Rectangle(painter, box.left(), box.top(), box.right() + 1, box.bottom() + 1);
    return;
  }
  painter.fillRect(box, ColorToQColor(outline));
  // A box two pixels wide or high has no inside left, so the outline colour alone covers it.
  const QRect inside = box.adjusted(1, 1, -1, -1);
  if (!inside.isEmpty()) painter.fillRect(inside, ColorToQColor(fill));
}

PitMarkerLook PitStopMarkerLook(bool refuelled) { return {refuelled ? kMarkerRed : kMarkerGray, kWhite}; }

PitMarkerLook LapMarkerLook(const QString& status) {
  if (status.isEmpty()) return {kSilverColor, kBlack};
  if (status == QLatin1String("Active")) return {kGreenColor, kWhite};
  if (status == QLatin1String("In Pit")) return {kMarkerRed, kWhite};
  return {kBlack, kWhite};
}

PitChartLapRange PitChartRange(const TSessionInfo& session, const TCompetitorInfo& teamCar,
                               const ArrayOfCompetitors& cars, const TArrayOfScoreboard& runningOrder,
                               bool zoomIn, int width) {
  PitChartLapRange range;
  const double tank = TeamCarLapsPerTank(teamCar, session);
  if (zoomIn && tank > 0) {
    // Zoomed in, the axis reaches one and a half tanks back and two tanks ahead: at lap 50 with 20
    // laps a tank it runs from 20 to 90, unless the projected finish comes first.
    range.start = std::max<int32_t>(0, teamCar.Laps - RoundToInt(1.5 * tank));
    range.end =
        std::max<int32_t>(kLeastLaps, std::min<int32_t>(session.LeaderLap + session.ProjectedLapsToGo - 1,
                                                        RoundToInt(teamCar.Laps + 2 * tank)));
  } else if (IsRace(session)) {
    // Entry 1 of the running order is taken as the leader. Without one the slot is -1 and the axis
    // falls back to the session's total laps.
    const int32_t leaderSlot = runningOrder.size() > 1 ? runningOrder.at(1).Slot : -1;
    if (session.TotalLaps > session.LeaderLap)
      range.end = session.TotalLaps;
    else if (leaderSlot >= 0 && leaderSlot < cars.size())
      range.end = session.ProjectedLapsToGo + cars.at(leaderSlot).Laps;
    else
      range.end = session.TotalLaps;
    range.end = std::max(range.end, kLeastLaps);
  } else {
    range.end = std::max(session.LeaderLap + 2, kLeastLaps);
  }
  // Every branch above leaves the end at 20 or more, so moving the start back cannot make it
  // negative, and the division below never meets a zero span. The scale leaves 20 pixels free for
  // what sticks out past the last lap: 820 pixels over 20 laps give 40 pixels a lap.
  if (range.end - range.start < kLeastLaps) range.start = range.end - kLeastLaps;
  range.scale = double(width - 20) / (range.end - range.start);
  return range;
}

int32_t PitChartLabelStep(const PitChartLapRange& range, int labelWidth) {
  const int32_t laps = range.end - range.start;
  // The integer division takes the step from 1 to 5, then to 10, 15 and so on. At 4 pixels a lap a
  // label 24 pixels wide does not fit into 5 laps (20 pixels) but does into 10. An image of 20
  // pixels or less has no positive scale; there the test against laps ends the loop.
  int32_t step = laps <= kLeastLaps ? 1 : 5;
  while (labelWidth > step * range.scale && step <= laps) step = (step + 5) / 5 * 5;
  return step;
}

// The image, session, cars and running order are held by reference and must outlive the chart. The
// axis is worked out once, here: a later change of the session or the image size does not move it.
PitWindowsChart::PitWindowsChart(QImage& image, const PitChartOptions& options, TSessionInfo& session,
                                 const TCompetitorInfo& teamCar, const ArrayOfCompetitors& cars,
                                 const TArrayOfScoreboard& runningOrder, TColor formColor, const QFont& font,
                                 int rowHeight, PitChartTexts* texts)
    : image_(image),
      options_(options),
      session_(session),
      teamCar_(teamCar),
      cars_(cars),
      runningOrder_(runningOrder),
      formColor_(formColor),
      font_(font),
      rowHeight_(rowHeight),
      range_(PitChartRange(session, teamCar, cars, runningOrder, options.zoomIn, image.width())),
      texts_(texts != nullptr ? *texts : ownTexts_),
      textHeight_(QFontMetrics(font).height()),
      teamList_(u',' + TeamCars + u',') {
  // TextWidth measures through this cache, so it needs the painter's font before the first element
  // is placed.
  texts_.layouts.SetFont(font);
}

// The texts are laid out once (QStaticText): shaping each number again at every refresh was most of
// the chart's time. A text on its own box is copied from the box's image: a chart with many pit
// windows draws hundreds of numbers on a few colours, and filling and blending each was most of the
// refresh.
void PitWindowsChart::TextOut(QPainter& painter, int x, int y, const QString& text, TColor font,
                              bool opaque) {
  const QColor ink = ColorToQColor(font);
  if (opaque) {
    // The box colour is whatever brush the painter holds, so a caller must set the brush before it
    // asks for opaque text.
    const QColor fill = painter.brush().color();
    const QImage& boxed = texts_.boxes.Box(texts_.layouts, text, textHeight_, fill, ink, image_.format());
    if (!boxed.isNull()) {
      painter.drawImage(QPoint(x, y), boxed);
      return;
    }
    // Reached when the cache gave no image: the box is filled here and the text drawn over it.
    painter.fillRect(QRect(x, y, TextWidth(text), textHeight_), fill);
  }
  // This replaces the shared painter's pen, so an outline drawn after a text has to set its own
  // pen again.
  painter.setPen(ink);
  if (!text.isEmpty()) painter.drawStaticText(QPoint(x, y), texts_.layouts.Text(text));
}

// One painter for the whole chart: beginning a painter for each drawn element was most of a refresh
// with many pit windows to draw. Every element sets the pen and brush it uses.
QPainter& PitWindowsChart::Painter() {
  // Both public drawing methods return on a null image before they get here, so the painter is
  // never begun on one.
  if (!painter_.isActive()) {
    painter_.begin(&image_);
    painter_.setFont(font_);
  }
  return painter_;
}

// Counted from the start of the axis: with start 20 and 40 pixels a lap, lap 30 lies at 400.
// Windows and markers add 5 to meet the grid lines, which stand 5 pixels to the right.
int PitWindowsChart::X(double lap) const { return RoundToInt((lap - range_.start) * range_.scale); }

int32_t PitWindowsChart::SlotOf(const QString& number) {
  const QString wanted = number.trimmed();
  if (wanted.isEmpty()) return -1;
  // Filled from the bottom up because insert replaces an existing key: with the same number in
  // slots 3 and 9, slot 3 goes in last and stays.
  if (slots_.isEmpty()) {
    // The first car of a number, as a look-up from the top of the table finds it.
    for (int32_t slot = int32_t(cars_.size()) - 1; slot >= 0; --slot)
      slots_.insert(cars_.at(slot).Number.trimmed(), slot);
  }
  return slots_.value(wanted, -1);
}

void PitWindowsChart::DrawChartBackground(const QList<PitChartRow>& rows, int firstRow,
                                          const QList<QList<TLapInfo>>& lapPositions) {
  if (image_.isNull()) return;
  QPainter& painter = Painter();
  const int width = image_.width();
  painter.fillRect(image_.rect(), ColorToQColor(formColor_));
  const int32_t step = PitChartLabelStep(range_, TextWidth(QStringLiteral("000")));
  // Kept at 1 or more because the row number is divided by it below.
  const int shade = std::max(RowsToShade, 1);
  for (qsizetype i = 0; i < rows.size(); ++i) {
    // Stripes follow the table's row numbers, not the position in the list, so they stay with
    // their rows when firstRow changes. With a shade of 3, rows 1 to 3 are plain and 4 to 6
    // shaded.
    const int tableRow = firstRow + int(i);
    const TColor band = ((tableRow - 1) / shade) % 2 == 1 ? ShadedColor : formColor_;
    painter.fillRect(QRect(0, rows.at(i).top, width, rows.at(i).height), ColorToQColor(band));
  }
  const int h = textHeight_;
  painter.fillRect(QRect(0, 0, width, h), ColorToQColor(kSilverColor));
  // Only an axis starting at 0 shows yellow laps: the label loop tests i * step as the lap, which
  // equals the label only then.
  const bool yellowBand = IsRace(session_) && range_.start == 0;
  if (yellowBand) {
    for (qsizetype lap = 1; lap < lapPositions.size(); ++lap) {
      // A QRect made of two points includes the second one, so ending at X(lap + 1) - 1 lets
      // neighbouring laps meet without overlapping.
      if (YellowLap(lapPositions, lap))
        painter.fillRect(QRect(QPoint(X(lap), 0), QPoint(X(lap + 1) - 1, h - 1)),
                         ColorToQColor(kYellowColor));
    }
  }
  painter.fillRect(QRect(0, h + 1, width, 1), ColorToQColor(kBlack));
  for (int32_t i = 0; i <= (range_.end - range_.start) / step; ++i) {
    const int x = RoundToInt(i * step * range_.scale) + 5;
    const QString label = QString::number(i * step + range_.start);
    painter.fillRect(QRect(x, h, 1, image_.height() - h), ColorToQColor(kSilverColor));
    // The label's box is filled with this brush; on a yellow lap a silver one would cut a hole
    // into the band.
    UseBrush(painter, yellowBand && YellowLap(lapPositions, i * step) ? kYellowColor : kSilverColor);
    TextOut(painter, x - TextWidth(label) / 2, 0, label, kBlack, true);
  }
}

void PitWindowsChart::DrawCarBar(int top, int height, const QString& number, int a, int b, int c,
                                 bool refuelled, int len, const QString& tyre) {
  if (top < 1 || image_.isNull() || image_.width() < 5) return;
  const int32_t slot = SlotOf(number);
  // The three tests do not exclude each other: a = 30, b = -1, c = 34 draws the running stint and
  // then its lap marker on top. A stint that begins before a zoomed axis is left out whole.
  if (a >= 0 && b > 0) DrawWindow(top, number, a, b);
  if (a >= 0 && b < 0 && a >= range_.start) DrawStint(top, height, number, slot, a, c, refuelled, len, tyre);
  if (c >= 0) DrawLapMarker(top, number, c);
}

void PitWindowsChart::DrawWindow(int top, const QString& number, int a, int b) {
  QPainter& painter = Painter();
  const QString first = QString::number(a);
  const QString stop = QString::number(b);
  const int x1 = X(a) + 5;
  // A window of one lap would have no width, so its box is sized to hold the single number
  // instead.
  const int x2 = a < b ? X(b) + 5 : X(b) + TextWidth(first) + 14;
  const int team = teamList_.indexOf(u',' + number + u',');
  TColor brush = formColor_;
  if (!teamCar_.Number.isEmpty() && number == teamCar_.Number)
    brush = TeamCarColor;
  else if (team > 0)
    brush = HighlightColor;
  const TColor ink = ColorBrightness(formColor_) < 51 ? kWhite : kBlack;
  UseBrush(painter, brush);
  const TColor outline = ReadableFontColor(brush, ColorBrightness(formColor_) < 51 ? kSilverColor : kBlack);
  // Both ways of drawing the box leave the painter's brush at the window colour, which the opaque
  // texts below rely on.
  DrawOutlinedBox(painter, QRect(QPoint(x1, top + 1), QPoint(x2 - 1, top + rowHeight_ - 2)), outline, brush);
  if (a >= b) {
    TextOut(painter, x1 + 2, top + 1, first, ReadableFontColor(brush, ink), true);
    return;
  }
  // The two spaces keep the numbers apart. If both do not fit inside, they go to the left and
  // right of the box.
  const int needed = TextWidth(first + stop + QStringLiteral("  "));
  if (needed < x2 - x1) {
    TextOut(painter, x1 + 2, top + 1, first, ReadableFontColor(brush, ink), true);
    TextOut(painter, x2 - TextWidth(stop) - 2, top + 1, stop, ReadableFontColor(brush, ink), true);
  } else {
    // Outside the box the numbers stand on the form colour, so the brush has to change before
    // TextOut fills with it.
    UseBrush(painter, formColor_);
    const TColor font = ReadableFontColor(formColor_, ink);
    TextOut(painter, x1 - TextWidth(first) - 2, top, first, font, true);
    TextOut(painter, x2 + 2, top, stop, font, true);
  }
}

void PitWindowsChart::DrawStint(int top, int height, const QString& number, int32_t slot, int a, int c,
                                bool refuelled, int len, const QString& tyre) {
  QPainter& painter = Painter();
  const TColor pen = ColorBrightness(formColor_) < 51 ? kSilverColor : kBlack;
  TColor brush = formColor_;
  if (slot >= 0) {
    const TCompetitorInfo& car = cars_.at(slot);
    if (car.CarColor != DefaultCarColor || car.PenColor != 0) brush = car.CarColor;
  }
  Qt::BrushStyle style = Qt::SolidPattern;
  // Past lap 0 a bar begins one row height after its lap, beyond the previous stop's marker. The
  // end has the same shift, so a stint over laps 10 to 25 ends exactly where the one from lap 25
  // begins.
  const int x1 = X(a) + (a > 0 ? rowHeight_ : 0);
  const int x2 = X(a + len) + rowHeight_;
  if (options_.drawTireType) {
    bool known = true;
    if (tyre == QLatin1String("P"))
      brush = kBlack;
    else if (tyre == QLatin1String("A"))
      brush = AlternateTireColor;
    else if (tyre == QLatin1String("W"))
      brush = kAquaColor;
    else
      known = false;
    // An unknown tyre letter draws no bar and leaves the car's colour in the brush for the driver
    // bar.
    if (known) {
      UseBrush(painter, brush);
      UsePen(painter, pen);
      Rectangle(painter, x1, top + 1, x2, top + height - 1);
    }
  }
  if (options_.drawDriver) {
    // The driver is read from the stint's last lap record: a = 10 and len = 15 use index 24. The
    // checks skip a stint reaching past the car's completed laps or its records.
    if (slot >= 0 && a + len > 0 && a + len <= cars_.at(slot).Laps &&
        a + len - 1 < cars_.at(slot).LapTimes.size()) {
      const TCompetitorInfo& car = cars_.at(slot);
      const int32_t driver = DriverIndex(car, car.LapTimes.at(a + len - 1).Driver);
      style = DriverPattern(driver);
      if (driver % 3 == 0)
        brush = LightenColor(brush, 25);
      else if (driver % 3 == 1)
        brush = DarkenColor(brush, 25);
      // Drawn over the tyre bar in a lighter, darker or equal shade of its colour, so the tyre can
      // still be told.
      UseBrush(painter, brush, style);
      UsePen(painter, ReadableFontColor(brush, pen));
      Rectangle(painter, x1, top, x2, top + height);
    }
  } else {
    brush = formColor_;
  }
  if (len > 0 && options_.includeStintLength) {
    const QString label = QStringLiteral(" <-") + QString::number(len) + QStringLiteral("-> ");
    const int labelWidth = TextWidth(label);
    if (labelWidth < x2 - x1) {
      const TColor under = style == Qt::SolidPattern ? brush : formColor_;
      UseBrush(painter, under);
      TextOut(painter, x2 - labelWidth - rowHeight_, top + 1, label, ReadableFontColor(under, kWhite), false);
    }
  }
  // Only a finished stint ends in a pit marker; with c at 0 or above the lap marker takes that
  // role.
  if (len > 0 && c < 0) {
    const int x = X(a + len) + 5;
    const PitMarkerLook look = PitStopMarkerLook(refuelled);
    UseBrush(painter, look.fill);
    UsePen(painter, pen);
    Ellipse(painter, x - rowHeight_ / 2, top, x + rowHeight_ / 2, top + rowHeight_);
    const QString text = options_.drawPitLap ? QString::number(a + len) : number;
    TextOut(painter, x - TextWidth(text) / 2, top + 1, text, look.ink, false);
  }
}

void PitWindowsChart::DrawLapMarker(int top, const QString& number, int c) {
  // A car past the planned distance raises the caller's total laps, even when its number is not in
  // the table. The axis of this chart stays as it was built.
  if (IsRace(session_) && session_.TotalLaps > 0 && c > session_.TotalLaps && c < 6000 &&
      StartsWith(session_.TrackStatus, "GRY"))
    session_.TotalLaps = c;
  const int32_t slot = SlotOf(number);
  if (slot < 0) return;
  const TCompetitorInfo& car = cars_.at(slot);
  QPainter& painter = Painter();
  const int x = X(c) + 5;
  const PitMarkerLook look = LapMarkerLook(car.Status);
  UseBrush(painter, look.fill);
  UsePen(painter, ColorBrightness(formColor_) < 51 ? kSilverColor : kBlack);
  Ellipse(painter, x - rowHeight_ / 2, top, x + rowHeight_ / 2, top + rowHeight_);
  if (number != QLatin1String("PPS")) {
    TextOut(painter, x - TextWidth(number) / 2, top + (rowHeight_ - textHeight_) / 2, number, look.ink,
            false);
  }
  // The projected finish is a red bar: 40 laps done and 12 to go put it at lap 52. It is left out
  // without a track status or once that begins with C.
  if (!session_.TrackStatus.isEmpty() && !session_.TrackStatus.startsWith(u'C') &&
      options_.individualMaxLaps && car.LapsToGo > 0) {
    const int finish = X(car.LapsToGo + car.Laps);
    painter.fillRect(QRect(finish, top, 2, 15), ColorToQColor(kRedColor));
  }
}

}  // namespace tarvik
