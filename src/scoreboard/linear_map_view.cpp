/*
 * Paints the linear map into bmpBuffer and records where cars and texts lie. RefreshDisplay picks
 * the reference car, lays out the axis, has the gaps worked out into HitZones, scales the axis by
 * them and then draws frame, bands, cars and post-pit lines in that order. The order matters:
 * texts drawn before the cars are counted in frameTexts_ and keep marks off them, and the marks in
 * turn keep the post-pit texts away. DrawCar leaves its colours in pen_ for later steps, and
 * pitRow_ moves on with the cars placed in the pit row.
 */
#include "scoreboard/linear_map_view.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <QRegion>
#include <algorithm>
#include <cmath>

#include "common/fixed_format.h"
#include "common/rounding.h"
#include "model/model_globals.h"
#include "trackmap/car_marks.h"

namespace tarvik {
namespace {

// Fully opaque colours in the 0xAARRGGBB form that Color32 returns, so they can be compared with
// and assigned to a pen's fill and outline directly.
constexpr uint32_t kRed32 = 0xFFFF0000;
constexpr uint32_t kYellow32 = 0xFFFFFF00;
constexpr uint32_t kLime32 = 0xFF00FF00;
constexpr uint32_t kAqua32 = 0xFF00FFFF;
constexpr uint32_t kBlack32 = 0xFF000000;
constexpr uint32_t kWhite32 = 0xFFFFFFFF;
// The reference line shows through: the team car's mark on it stays apart from it.
constexpr int kReferenceLineAlpha = 150;
// A band is drawn at this alpha (or twice that) over the background; its text reads on the lighter.
constexpr int kBandAlpha = 64;

// fromRgba keeps the alpha byte; the QColor constructor taking a QRgb would ignore it and draw
// everything opaque.
QColor Argb(uint32_t color) { return QColor::fromRgba(color); }
TColor ToTColor(uint32_t color) {
  return RGBToColor(int(color >> 16 & 0xFF), int(color >> 8 & 0xFF), int(color & 0xFF));
}
// Replaces the alpha the colour had instead of multiplying the two, and holds it to 0..255, so a
// transparency typed out of range cannot spill into the colour bytes.
uint32_t WithAlpha(uint32_t color, int alpha) {
  return (color & 0x00FFFFFF) | uint32_t(std::clamp(alpha, 0, 255)) << 24;
}
uint32_t Readable(uint32_t fill, uint32_t font) {
  return Color32(ReadableFontColor(ToTColor(fill), ToTColor(font)));
}
// The colour of an ARGB colour laid over an opaque one.
TColor Blend(uint32_t top, TColor under) {
  const int alpha = int(top >> 24);
  const TColor rgb = ColorToRGB(under);
  // Adding 127 before the division rounds to the nearest value: 255 at alpha 64 over 0 gives 64.
  const auto mix = [alpha](int a, int b) { return (a * alpha + b * (255 - alpha) + 127) / 255; };
  return RGBToColor(mix(int(top >> 16 & 0xFF), ColorRed(rgb)), mix(int(top >> 8 & 0xFF), ColorGreen(rgb)),
                    mix(int(top & 0xFF), ColorBlue(rgb)));
}
// The date counts in days, so this is the millisecond within the current second, 0 to 999. The
// flashing phases are cut from it and start anew with each second.
int Millisecond(TDateTime now) { return int(Round(now * kMillisecondsPerDay) % 1000); }
bool InPit(const TCompetitorInfo& car) {
  return car.Telemetry.LastLine.startsWith(u'P') || car.Status.toUpper() == u"IN PIT";
}
bool IsTeamCar(const TCompetitorInfo& car) {
  // Without the test for an empty number, a car with no number would pass for the team car while
  // none is set.
  return !TeamCar.Number.isEmpty() && car.Number == TeamCar.Number;
}
// A car "Highlight Slow Cars" marks: lapped in a race, on an out lap in practice or road qualifying.
bool IsSlowCar(const TCompetitorInfo& car) {
  const QString run = ViewSessionInfo.RunType;
  if (run == u"R") return car.LapsBLeader > 0;
  if (run == u"P" || (run == u"Q" && !TrackData.Oval)) return car.LastPitLap > car.Laps || car.Laps == 0;
  return false;
}

// A circle of radius r around (x, y), drawn out into a pill d pixels to either side.
QPolygonF PillShape(int x, int y, int r, int d) {
  // More segments for larger circles: a radius of 12 gets 16. The first pass runs down the right
  // half circle from top to bottom, the second up the left one, so the points join into one closed
  // outline; with d = 0 it is a plain circle.
  const int n = r < 9 ? 8 : r <= 16 ? 16 : r <= 32 ? 32 : 64;
  QPolygonF shape;
  for (const int side : {1, -1}) {
    for (int k = 0; k <= n / 2; ++k) {
      const double angle = (side > 0 ? M_PI : 0) + k * 2 * M_PI / n;
      shape << QPointF(x + side * d - r * std::sin(angle), y + r * std::cos(angle));
    }
  }
  return shape;
}

// The field's widest car number in the font: the room every mark is given.
QString WidestNumber(const QFontMetrics& metrics) {
  // Starting from one digit keeps the mark sizes sensible while the field is empty or has no
  // numbers yet.
  QString widest = QStringLiteral("8");
  for (const TCompetitorInfo& car : *ViewCompetitors)
    if (metrics.horizontalAdvance(car.Number) > metrics.horizontalAdvance(widest)) widest = car.Number;
  return widest;
}

}  // namespace

// The gap the car would have after a stop now: the stop itself plus the time to refill the fuel
// used. With FuelUsed 30, a flow rate of 3 and tu = 1, refuelling adds 10 s, or 10000 units. It is
// left out when no flow rate is set or the car's lap count is no index into its laps. The result
// is not wrapped; the callers do that.
double PostPitGap(const TCompetitorInfo& car, double gap, double tu) {
  double projected = gap + PitStopTime;
  if (FuelFlowRate > 0 && car.Laps >= 0 && car.Laps < car.LapTimes.size())
    projected += car.LapTimes[car.Laps].FuelUsed / FuelFlowRate * 1000 * tu;
  return projected;
}

std::optional<int> TLinearMapView::ReferenceSlot() const {
  const TArrayOfScoreboard& order = *ViewRunningOrder;
  // Index 1 of the running order is the first place; index 0 is not read. The slot is checked
  // against the field before anyone uses it as an index.
  const auto leader = [&]() -> std::optional<int> {
    if (order.size() < 2 || order[1].Slot < 0 || order[1].Slot >= ViewCompetitors->size())
      return std::nullopt;
    return order[1].Slot;
  };
  // The leader comes first in a race with the leader on top, otherwise the team car. The leader
  // also stands in when no team car is set or it is not in the field; with neither, the result is
  // empty and no gaps are calculated.
  if (Options.leaderOnTop && LiveSessionInfo.RunType == u"R" && leader()) return leader();
  if (!TeamCar.Number.isEmpty()) {
    for (qsizetype slot = 0; slot < ViewCompetitors->size(); ++slot) {
      if (ViewCompetitors->at(slot).Number == TeamCar.Number) return int(slot);
    }
  }
  return leader();
}

// Lets the drawing code think in along and across for both orientations; the swap for the vertical
// map happens here.
QPoint TLinearMapView::Point(int along, int across) const {
  return axis_.horizontal ? QPoint(along, across) : QPoint(across, along);
}

TColor TLinearMapView::Shown(uint32_t fill) const { return Blend(fill, bgcolor); }

bool TLinearMapView::RefreshDisplay(QSize client, const QFont& font, TDateTime now) {
  if (Competitors.isEmpty() || LiveSessionInfo.TimeFactor == 0) return false;
  // Changes the shared session record itself, so that a factor of zero does not stay in it.
  if (ViewSessionInfo.TimeFactor == 0) ViewSessionInfo.TimeFactor = 1;
  const double tu = LiveSessionInfo.TimeFactor;
  const std::optional<int> refSlot = ReferenceSlot();
  // A copy, so that an empty record can stand in when there is no reference car.
  const TCompetitorInfo reference = refSlot ? ViewCompetitors->at(*refSlot) : TCompetitorInfo();
  Caption = "Linear Map - Car " + reference.Number;
  Texts.clear();
  // The image is allocated again only when the window's size has changed; the fill below clears
  // the last picture in either case.
  if (bmpBuffer.size() != client) bmpBuffer = QImage(client, QImage::Format_ARGB32_Premultiplied);
  bmpBuffer.fill(Qt::transparent);
  // CalcTrackGaps writes to the zones by competitor slot, so there has to be one for each slot
  // before it runs.
  HitZones.resize(ViewCompetitors->size());
  const QFontMetrics metrics(font);
  const int U = metrics.horizontalAdvance(QStringLiteral("XXX"));
  // A mark at an axis end (the leader's diamond with the leader on top, flashing and with its edge)
  // lies whole in the picture.
  const int margin = std::max(10, MarkSize(metrics, WidestNumber(metrics), true).width() / 2 + EdgeWidth + 5);
  axis_ = LayoutLinearMap(client.width(), client.height(), U, Options, tu, margin);
  // One second is the least range for time gaps, which keeps the scale finite when the gaps sum to
  // nothing. A sum of 90000 units gives R = 45000 for half a lap and 90000 for one lap.
  double R = 1000 * tu;
  if (!Options.timeGap) R = Options.oneLap ? TrackData.TrackLength : TrackData.TrackLength / 2;
  if (Options.timeGap && refSlot) {
    if (const auto sum = CalcTrackGaps(reference.TrackPosition, TrackPositionOrder, *ViewCompetitors,
                                       TrackData, tu, HitZones))
      R = std::max(R, Options.oneLap ? *sum : *sum / 2);
  }
  ScaleLinearMap(axis_, R, Options);
  if (!Options.timeGap) return true;
  QPainter painter(&bmpBuffer);
  painter.fillRect(bmpBuffer.rect(), Argb(Color32(bgcolor)));
  if (!axis_.Drawable()) {
    // An axis of no length: the background alone, no car drawn and so no car to click.
    for (THitZone& zone : HitZones) zone.Zone = QRect();
    return true;
  }
  painter.setFont(font);
  painter.setRenderHint(QPainter::Antialiasing);
  DrawFrame(painter, font);
  DrawBands(painter);
  // Marks the end of the frame and band texts in Texts. What is appended later, the car numbers
  // and post-pit texts, must not count among those that the rows and the pit row avoid.
  frameTexts_ = Texts.size();
  DrawCars(painter, reference, now);
  return true;
}

// Takes the top left corner, while QPainter's drawText wants the baseline, hence the ascent. The
// rectangle goes to Texts, where later steps look for obstacles, and the pen is left in the text's
// colour.
void TLinearMapView::DrawText(QPainter& painter, QPoint topLeft, const QString& text, TColor colour) {
  const QFontMetrics metrics(painter.font());
  painter.setPen(ColorToQColor(colour));
  painter.drawText(topLeft + QPoint(0, metrics.ascent()), text);
  Texts.append({QRect(topLeft, QSize(metrics.horizontalAdvance(text), metrics.height())), text});
}

void TLinearMapView::DrawFrame(QPainter& painter, const QFont& font) {
  const LinearMapAxis& a = axis_;
  // The line colour as chosen, made to stand out from the background chosen with it.
  const TColor line = ReadableFontColor(bgcolor, fgcolor);
  painter.setPen(Argb(Color32(line)));
  painter.drawLine(Point(a.A0, a.Q0), Point(a.A1, a.Q0));
  painter.setPen(QPen(Argb(Color32(TeamCarColor, kReferenceLineAlpha)), 3, Qt::DashLine));
  painter.drawLine(Point(a.C, 0), Point(a.C, a.horizontal ? a.H : a.W));
  painter.setPen(Argb(Color32(line)));
  const int stripFrom = a.horizontal ? 10 : a.U;
  const int stripTo = a.horizontal ? a.H - a.U : a.W - a.U;
  for (const int end : {a.A0, a.A1}) painter.drawLine(Point(end, stripFrom), Point(end, stripTo));
  const QFontMetrics metrics(font);
  // Each end tells its own distance from the reference: with the leader on top one end is the reference.
  const QString zero = QStringLiteral("0");
  // Behind the reference is written as minus. With s above 0 larger gaps lie to the left, so the
  // left end gets the minus and the right one the plus; a reversed map swaps them. The right label
  // is set back by its own width to end at A1.
  if (a.horizontal) {
    const QString first = (a.s > 0 ? "-" : "+") + a.EndLabel(a.A0);
    const QString last =
        a.s > 0 ? (Options.leaderOnTop ? zero : "+" + a.EndLabel(a.A1)) : "-" + a.EndLabel(a.A1);
    DrawText(painter, QPoint(a.A0, a.H - a.U), first, line);
    DrawText(painter, QPoint(a.A1 - metrics.horizontalAdvance(last), a.H - a.U), last, line);
  } else {
    // The vertical scale is negative unless reversed, so here it is s <= 0 that puts the cars
    // behind, and the minus, at the bottom.
    const QString bottom =
        a.s <= 0 ? "-" + a.EndLabel(a.A0) : (Options.leaderOnTop ? zero : "+" + a.EndLabel(a.A0));
    const QString top =
        a.s <= 0 ? (Options.leaderOnTop ? zero : "+" + a.EndLabel(a.A1)) : "-" + a.EndLabel(a.A1);
    DrawText(painter, QPoint(5, a.A0 - metrics.height()), bottom, line);
    DrawText(painter, QPoint(5, a.A1), top, line);
  }
  if (!Options.ticks) return;
  painter.setPen(Argb(Color32(line)));
  for (const LinearMapTick& tick : a.Ticks()) {
    const int half = tick.isLong ? a.U : RoundToInt(a.U / 2.0);
    painter.drawLine(Point(tick.position, a.Q0 - half), Point(tick.position, a.Q0 + half));
  }
}

void TLinearMapView::DrawBands(QPainter& painter) {
  const LinearMapAxis& a = axis_;
  const TColor line = ReadableFontColor(bgcolor, fgcolor);
  for (const TTimeRange& range : CustomTimeRanges) {
    const LinearMapBand band = a.BandParts(range);
    if (band.parts.isEmpty()) continue;
    for (const LinearMapBandPart& part : band.parts) {
      // A band covers the side of the axis line on which the cars stack: above it on a horizontal
      // map, to its right on a vertical one.
      const QRect rect = a.horizontal ? QRect(QPoint(part.from, 0), QPoint(part.to, a.Q0))
                                      : QRect(QPoint(a.Q0, part.from), QPoint(a.W, part.to));
      painter.fillRect(rect, Argb(Color32(range.Color, part.alpha)));
    }
    const TColor under = Blend(Color32(range.Color, kBandAlpha), bgcolor);
    const QFontMetrics metrics(painter.font());
    const QPoint at = a.horizontal
                          ? QPoint(band.labelAt, 0)
                          : QPoint(a.W - a.U - metrics.horizontalAdvance(range.Description), band.labelAt);
    DrawText(painter, at, range.Description, ReadableFontColor(under, line));
  }
}

// Goes by LinePositionRank, whereas the leader's colour in CarPen goes by Rank. The two can differ
// for a car, so DrawCar looks at both.
bool TLinearMapView::IsDiamond(const TCompetitorInfo& car) const {
  return ViewSessionInfo.RunType == u"R" && car.LinePositionRank == 1;
}

namespace {

// The mark's sizes around a number of width w in a font of height h: the diamond's half diagonal
// holds the number inside its inner rectangle; the pill's radius holds its height and its stretch
// either side its width.
int DiamondRadius(int w, int h) {
  // For a number 24 wide and 16 high: the larger of 12 and 17 + 1, so 18. DiamondReach then adds 4
  // and 1 for a box of 46 pixels. The same number in a pill gets radius 9 and stretch 6, which
  // leaves 3 pixels free on either side of it.
  return std::max(RoundToInt(h * 0.75), int(std::ceil((w + h) / 2.0 / 1.2)) + 1);
}
int DiamondReach(int r) { return r + RoundToInt(r * 0.414 / 2) + 1; }
int PillRadius(int h) { return std::max(RoundToInt(h * 0.75) / 2, h / 2 + 1); }
int PillStretch(int w, int r) { return std::max(0, (w + 6) / 2 - r); }

}  // namespace

// The box a mark is given before it is drawn; margin, row pitch, row slots and the pit row all
// rest on it. It has to cover the shapes DrawCar makes, so a change to one needs the other. While
// slow cars are highlighted, the plain box has room for the square even if this car is not slow.
QSize TLinearMapView::MarkSize(const QFontMetrics& metrics, const QString& number, bool diamond) const {
  const int w = metrics.horizontalAdvance(number);
  const int h = metrics.height();
  if (diamond) {
    const int reach = DiamondReach(DiamondRadius(w, h));
    return {2 * reach, 2 * reach};
  }
  const int r = PillRadius(h);
  // A slow car's square reaches S = three quarters of the font's height from its centre.
  const int square = CarOptions.highlightSlowCars ? RoundToInt(h * 0.75) : 0;
  return {2 * std::max(r + PillStretch(w, r), square), 2 * std::max(r, square)};
}

void TLinearMapView::DrawCars(QPainter& painter, const TCompetitorInfo& reference, TDateTime now) {
  const LinearMapAxis& a = axis_;
  const TArrayOfScoreboard& order = TrackPositionOrder;
  const QFontMetrics metrics(painter.font());
  // The room of one mark across the axis (that of the field's widest number; the leader's diamond
  // excepted) and along it.
  const QSize plain = MarkSize(metrics, WidestNumber(metrics), false);
  const int pitch = (a.horizontal ? plain.height() : plain.width()) + 2;
  pitStep_ = std::max(a.U, plain.width() + 2);
  // Worked out before any car is drawn because the team car's text limits the height of the rows.
  // PostPits puts the team car last, with slot -1, and the test below relies on that.
  QList<PostPit> postPits = PostPits();
  // The rows reach from the axis line to the strip's end, below the team car's post-pit text.
  const bool teamPostPit = !postPits.isEmpty() && postPits.last().slot < 0;
  const int top = 10 + (teamPostPit ? metrics.height() + 2 : 0);
  const int room = a.horizontal ? a.Q0 - pitch / 2 - top : a.W - a.U - pitch / 2 - a.Q0;
  // With Q0 = 300, a pitch of 20 and top = 10 on a horizontal map, room is 280 and there are 15
  // rows. The last is centred at 20 and so just reaches top. The axis line's row exists even
  // without room for more.
  LinearMapRows rows(1 + std::max(0, room / pitch), 0, (a.horizontal ? a.W : a.H) - 1);
  // The frame's texts keep the rows they lie on free where they lie.
  for (qsizetype i = 0; i < frameTexts_; ++i) {
    const QRect& text = Texts[i].Bounds;
    const auto [acrossFrom, acrossTo] = a.horizontal ? std::pair(text.top(), text.bottom())
                                                     : std::pair(text.left(), text.right());
    for (int row = 0; row < rows.Count(); ++row) {
      const int centre = a.horizontal ? a.Q0 - row * pitch : a.Q0 + row * pitch;
      // A text can touch several rows, so its extent is reserved in each row whose strip across
      // the axis meets it.
      if (centre + pitch / 2 >= acrossFrom && centre - pitch / 2 <= acrossTo)
        rows.Reserve(row, a.horizontal ? text.left() : text.top(), a.horizontal ? text.right() : text.bottom());
    }
  }
  // A car's mark at the position along the axis, in its row: the rectangle it was drawn in.
  const auto draw = [&](const TCompetitorInfo& car, int position) {
    // Cars in the pits skip the rows: DrawCar puts them in the pit row, whatever their gap.
    if (InPit(car)) return DrawCar(painter, car, position, a.Q0, now);
    const QSize box = MarkSize(metrics, car.Number, IsDiamond(car));
    // The extra pixel on each side keeps marks in the same row from touching.
    const int half = (a.horizontal ? box.width() : box.height()) / 2 + 1;
    const LinearMapSlot slot = rows.Place(position - half, position + half);
    return DrawCar(painter, car, position + slot.shift,
                   a.horizontal ? a.Q0 - slot.row * pitch : a.Q0 + slot.row * pitch, now);
  };
  // The pit row starts at the reference again with every refresh and moves on as NextPitRowPoint
  // hands out places.
  pitRow_ = a.C;
  QList<QRect> marks;
  // The end on the side of the cars ahead: right or top, unless the map is reversed.
  const auto farEnd = [&a] { return (a.horizontal ? a.s > 0 : a.s < 0) ? a.A1 : a.A0; };
  const bool secondMarksForAll = Options.leaderOnTop && Options.reverse;
  for (qsizetype i = 1; i < order.size(); ++i) {
    const int slot = order[i].Slot;
    if (slot < 0 || slot >= ViewCompetitors->size()) continue;
    const TCompetitorInfo& car = ViewCompetitors->at(slot);
    THitZone& zone = HitZones[slot];
    double g = zone.Gap2Us;
    if (zone.Nr == reference.Number && g != 0)
      Caption = "Linear Map - Car #" + reference.Number + " Gap2Us: " + FormatDecimals(g, 3);
    // With one lap to either side the gap is used as summed; otherwise a car more than half the
    // lap behind is shown ahead, and the other way round.
    if (!Options.oneLap) g = a.Wrap(g);
    const int p = a.Position(g);
    const bool outside = !Options.oneLap && (p < std::min(a.A0, a.A1) || p > std::max(a.A0, a.A1));
    zone.Nr = car.Number;
    // A car beyond the ends, as a custom scale can leave it, is not drawn. Its empty rectangle
    // keeps it from being clicked and blocks no text.
    zone.Zone = outside ? QRect() : draw(car, p);
    marks.append(zone.Zone);
    const bool isReference = car.Number == reference.Number;
    if (Options.oneLap && (!isReference || secondMarksForAll) && car.Status.toUpper() != u"IN PIT") {
      int second = 0;
      if (g > 0) {
        // A car behind is also ahead by the rest of the lap. With R = 90 s and the reference in
        // the middle, a car 10 s behind gets its second mark 10 s short of the far end, which is
        // 80 s ahead.
        second = farEnd() - RoundToInt(g * a.s);
      } else {
        const bool byR = (a.horizontal && Options.leaderOnTop) || (!a.horizontal && isReference);
        second = a.C - RoundToInt((g + (byR ? a.R : 2 * a.R)) * a.s);
      }
      // With the leader on top the far end is the reference itself: the second mark would lie on the
      // first one.
      if (std::abs(second - p) > 1) {
        zone.Zone = draw(car, second);
        marks.append(zone.Zone);
      }
    }
    for (PostPit& postPit : postPits)
      if (postPit.slot == slot) postPit.color = WithAlpha(pen_.fill, 128);
  }
  // The car numbers are obstacles too, next to the marks. The post-pit lines come last because
  // their texts can be placed only once all of these are known.
  for (qsizetype i = frameTexts_; i < Texts.size(); ++i) marks.append(Texts[i].Bounds);
  DrawPostPits(painter, postPits, marks);
}

QList<TLinearMapView::PostPit> TLinearMapView::PostPits() const {
  const LinearMapAxis& a = axis_;
  QList<PostPit> postPits;
  // The projected gap is wrapped again, since the stop can carry it past half a lap: with R = 40
  // s, a gap of 30 s and a stop of 25 s make 55 s, shown as 25 s ahead.
  const auto place = [&a](double projected) { return a.C - TruncToInt(a.Wrap(projected) * a.s); };
  for (qsizetype i = 1; i < TrackPositionOrder.size(); ++i) {
    const int slot = TrackPositionOrder[i].Slot;
    if (slot < 0 || slot >= ViewCompetitors->size()) continue;
    const TCompetitorInfo& car = ViewCompetitors->at(slot);
    const bool myClass =
        CarOptions.postPitForMyClass && !TeamCar.Number.isEmpty() && car.Class == TeamCar.Class;
    if (!(myClass || (CarOptions.postPitForSelected && car.Selected)) || car.Status.toUpper() == u"IN PIT")
      continue;
    const double g = Options.oneLap ? HitZones[slot].Gap2Us : a.Wrap(HitZones[slot].Gap2Us);
    // The colour is still 0 here; DrawCars fills it in once the car has its pen.
    postPits.append({slot, "(#" + car.Number + ")", {place(PostPitGap(car, g, a.tu))}, 0});
  }
  if (!TeamCar.Number.isEmpty() && TeamCar.Status.toUpper() != u"IN PIT") {
    // The team car is projected from a gap of 0, thus from the reference's place.
    const double projected = a.Wrap(PostPitGap(TeamCar, 0, a.tu));
    PostPit team{-1, "PostPit (#" + TeamCar.Number + ")", {place(projected)}, Color32(TeamCarColor)};
    if (Options.oneLap) {
      // With the leader on top the far end is the reference: the second line would lie on the first.
      const int farEnd = (a.horizontal ? a.s > 0 : a.s < 0) ? a.A1 : a.A0;
      const int second = farEnd - RoundToInt(projected * a.s);
      if (std::abs(second - team.at.first()) > 1) team.at.append(second);
    }
    postPits.append(team);
  }
  return postPits;
}

QRect TLinearMapView::PostPitTextRect(const QFontMetrics& metrics, const PostPit& postPit, int at,
                                      const QList<QRect>& taken) const {
  const LinearMapAxis& a = axis_;
  const QSize size(metrics.horizontalAdvance(postPit.text), metrics.height());
  // On a horizontal map the text is centred on its line, with the team car's above the others,
  // which start U lower. On a vertical map it ends U from the right edge, its top on the line.
  const QRect first(a.horizontal ? QPoint(at - size.width() / 2, postPit.slot < 0 ? 10 : 10 + a.U)
                                 : QPoint(a.W - a.U - size.width(), at),
                    size);
  // Where marks lie there, the text moves towards the axis line, beside its line, to the first place
  // in the picture where it covers none; where the rows are full there, further along the axis, a step
  // at a time either way. With no such place it stays where it was first put.
  const QRect picture(0, 0, a.W, a.H);
  const auto isFree = [&taken, &picture](const QRect& place) {
    return picture.contains(place) &&
           std::none_of(taken.begin(), taken.end(), [&place](const QRect& t) { return t.intersects(place); });
  };
  const int step = a.horizontal ? size.height() : a.U;
  const int last = a.horizontal ? a.Q0 - size.height() : a.Q0;
  // Goes level by level from the first place towards the axis line and tries the given offsets
  // along the axis at each level, in their order. Staying near the edge thus counts for more than
  // staying close to the line.
  const auto across = [&](const QList<int>& besides) -> std::optional<QRect> {
    for (int at = a.horizontal ? first.top() : first.left(); a.horizontal ? at <= last : at >= last;
         at += a.horizontal ? step : -step) {
      for (const int beside : besides) {
        const QRect place = a.horizontal ? first.translated(beside, at - first.top())
                                         : first.translated(at - first.left(), beside);
        if (isFree(place)) return place;
      }
    }
    return std::nullopt;
  };
  // Half the width and 2 pixels clear the line of a centred text: one 60 wide moves by 32 and
  // begins 2 pixels beside it. A vertical map's text hangs from its line, so a move up by its
  // height puts it above.
  const int besideStep = a.horizontal ? size.width() / 2 + 2 : size.height();
  if (const auto place = across(a.horizontal ? QList<int>{0, besideStep, -besideStep} : QList<int>{0, -besideStep}))
    return *place;
  for (int k = 1; k * besideStep <= std::max(a.W, a.H); ++k)
    if (const auto place = across({k * besideStep, -k * besideStep})) return *place;
  return first;
}

void TLinearMapView::DrawPostPits(QPainter& painter, const QList<PostPit>& postPits,
                                  const QList<QRect>& marks) {
  const LinearMapAxis& a = axis_;
  const QFontMetrics metrics(painter.font());
  QList<QRect> taken = marks;
  QList<QRect> texts;
  for (const PostPit& postPit : postPits) {
    for (const int at : postPit.at) {
      // Each text is added to the taken places at once, so that the next one avoids it as well.
      texts.append(PostPitTextRect(metrics, postPit, at, taken));
      taken.append(texts.last());
    }
  }
  // The lines are drawn with marks and texts cut out of the clip region, so they pass behind both,
  // although the cars were painted earlier.
  QRegion open(bmpBuffer.rect());
  for (const QRect& place : taken) open -= place;
  painter.save();
  painter.setClipRegion(open);
  for (const PostPit& postPit : postPits) {
    painter.setPen(Argb(postPit.color));
    for (const int at : postPit.at) painter.drawLine(Point(at, 0), Point(at, a.horizontal ? a.H : a.W));
  }
  // The clip has to go before the texts are drawn, as it leaves out the very places they were
  // given.
  painter.restore();
  // Runs through the rectangles in the order in which the first loop appended them, so both loops
  // must visit lines and positions alike.
  qsizetype text = 0;
  for (const PostPit& postPit : postPits) {
    const TColor textColour = ReadableFontColor(bgcolor, ToTColor(postPit.color));
    for (qsizetype i = 0; i < postPit.at.size(); ++i)
      DrawText(painter, texts[text++].topLeft(), postPit.text, textColour);
  }
}

// Hands out the next place in the pit row, leftwards from the reference on a horizontal map and
// downwards on a vertical one. Places where a frame or band text lies are passed over. The number
// of tries is limited by the number of those texts; when none is free, the last place tried is
// used. Each call moves pitRow_ on, so the order of drawing decides who stands where.
QPoint TLinearMapView::NextPitRowPoint(const QFontMetrics& metrics, const TCompetitorInfo& car) {
  const LinearMapAxis& a = axis_;
  const QSize box = MarkSize(metrics, car.Number, IsDiamond(car));
  QPoint at;
  for (qsizetype tries = 0; tries <= frameTexts_; ++tries) {
    at = a.horizontal ? QPoint(pitRow_, a.H - a.U) : QPoint(a.U, pitRow_);
    pitRow_ += a.horizontal ? -pitStep_ : pitStep_;
    const QRect mark(at - QPoint(box.width() / 2, box.height() / 2), box);
    bool free = true;
    for (qsizetype i = 0; i < frameTexts_ && free; ++i) free = !Texts[i].Bounds.intersects(mark);
    if (free) break;
  }
  return at;
}

// Builds the colours in layers, of which a later one overrides an earlier: car or team colour,
// leader, pits, tyre, overtake, fast six, slow in section. Moving a step changes which state wins.
// The colours are opaque; DrawCar applies the transparency afterwards.
TLinearMapView::Pen TLinearMapView::CarPen(const TCompetitorInfo& car, bool teamCar, TDateTime now) const {
  Pen pen;
  if (teamCar) {
    pen.fill = Color32(TeamCarColor);
    pen.outline = Readable(pen.fill, pen_.outline);
  } else if (CarOptions.highlightTeamCars && ("," + TeamCars + ",").contains("," + car.Number + ",")) {
    pen.fill = Color32(HighlightColor);
    pen.outline = Readable(pen.fill, pen_.outline);
  } else {
    pen.fill = Color32(car.CarColor);
    pen.outline = Color32(car.PenColor);
  }
  if (car.Rank == 1) pen.fill = Color32(clLeader);
  if (InPit(car)) {
    if (!teamCar) pen.fill = Color32(PitColor);
    if (car.Rank == 1 && LiveSessionInfo.RunType == u"R") pen.outline = Color32(clLeader);
  }
  pen.outline = Readable(pen.fill, pen.outline);
  // Comes after the outline was made readable, so the tyre colours appear exactly as set.
  if (CarOptions.tireType) {
    pen.outline = car.TireType.contains(u'A')   ? Color32(AlternateTireColor)
                  : car.TireType.contains(u'W') ? kAqua32
                                                : kBlack32;
  }
  // Shown in odd seconds of the session; in even ones the car keeps its colours and DrawCar
  // changes the number's colour instead.
  if (CarOptions.showOverTake && car.OT_Status && Round(ViewSessionInfo.ElapsedTime) % 2 != 0)
    pen = {kLime32, kRed32};
  if (CarOptions.fast6Colors && ShowsFastSixColours(LiveSessionInfo, TrackData)) {
    const TFastSixMark mark =
        FastSixMark(car, {clLeader, clTop6, clNonTop6, clProjP1, clBump}, TrackData, now);
    if (mark.Fill) pen.fill = Color32(*mark.Fill);
    if (mark.Edge) pen.outline = Color32(*mark.Edge);
  }
  // A car slow in its section flashes in the slow colour, and white edged in it.
  if (CarOptions.highlightSlowCarsInSection && IsSlowInSection(car, SlowThreshold)) {
    if ((Millisecond(now) / flashrate) / 2 == 0)
      pen.fill = Color32(clSlowCar);
    else
      pen = {kWhite32, Color32(clSlowCar)};
  }
  return pen;
}

QRect TLinearMapView::DrawCar(QPainter& painter, const TCompetitorInfo& car, int along, int acrossAt,
                              TDateTime now) {
  const QFontMetrics metrics(painter.font());
  const bool teamCar = IsTeamCar(car);
  Pen pen = CarPen(car, teamCar, now);
  const QPoint at = InPit(car) ? NextPitRowPoint(metrics, car) : Point(along, acrossAt);
  const bool oddSecond = Round(ViewSessionInfo.ElapsedTime) % 2 != 0;
  const bool overtake = CarOptions.showOverTake && car.OT_Status;
  const bool flashPhase = (Millisecond(now) / flashrate) / 2 == 0;
  // The fill must still be the default car colour, so a car that CarPen or its own colour already
  // sets apart does not turn into a slow square.
  const bool slow = CarOptions.highlightSlowCars && IsSlowCar(car) && !InPit(car) && !teamCar &&
                    pen.fill == Color32(DefaultCarColor);
  const int x = at.x(), y = at.y();
  QPolygonF shape;
  bool ring = CarOptions.tireType;
  bool opaque = false;
  const int w = metrics.horizontalAdvance(car.Number);
  const int h = metrics.height();
  if (IsDiamond(car)) {
    if (pen.fill != Color32(clLeader) && !CarOptions.tireType) pen.outline = Color32(clLeader);
    const bool flash =
        CarOptions.flashLeaderUnderCaution && ViewSessionInfo.TrackStatus.startsWith(u'Y') && flashPhase;
    // The flashing diamond is 2 pixels larger than the one MarkSize measures; the margin in
    // RefreshDisplay has room for that.
    int r = DiamondRadius(w, h);
    if (flash) {
      pen = {kRed32, kYellow32};
      r += 2;
    }
    const int d = RoundToInt(r * 0.414 / 2);
    const int tip = r / 2 > 0 ? 1 : 0;
    shape = QPolygonF({QPointF(x, y - r - d), QPointF(x + r + d + tip, y), QPointF(x, y + r + d + tip),
                       QPointF(x - r - d, y)});
    // The diamond ignores CarAlpha, so the leader stays solid while the other marks let the
    // picture show through.
    opaque = true;
  } else if (slow) {
    pen.fill = Color32(clSlowCar);
    if (!CarOptions.tireType) pen.outline = kBlack32;
    const QSize box = MarkSize(metrics, car.Number, false);
    shape = QPolygonF(QRectF(QPointF(x - box.width() / 2, y - box.height() / 2), box));
  } else {
    if (car.Rank == 1 && pen.fill != Color32(clLeader) && !CarOptions.tireType)
      pen.outline = Color32(clLeader);
    if (LiveSessionInfo.RunType == u"R" && LiveSessionInfo.TrackStatus == u"Y" && CarOptions.passAround &&
        car.MapHighlight) {
      pen.outline = Color32(PassAroundColor);
      ring = true;
    }
    const int r = PillRadius(h);
    shape = PillShape(x, y, r, PillStretch(w, r));
  }
  const Pen drawn = opaque ? pen : Pen{WithAlpha(pen.fill, CarAlpha), WithAlpha(pen.outline, CarAlpha)};
  // The team car wears a halo that stands out from the reference line it sits on.
  if (teamCar) {
    painter.setBrush(Qt::NoBrush);
    // The halo is painted first and 4 pixels wider than the edge. A pen lies half on either side
    // of the outline, so 2 pixels of it remain visible around the edge drawn over it.
    painter.setPen(QPen(ColorToQColor(ReadableFontColor(TeamCarColor, kBlack)), std::max(1, EdgeWidth) + 4));
    painter.drawPolygon(shape, Qt::WindingFill);
  }
  DrawShape(painter, shape, drawn, ring || teamCar);
  // Kept without the transparency; DrawCars takes a post-pit line's colour from it.
  pen_ = pen;
  // A number is drawn and recorded in Texts only when the mark's centre lies inside the picture.
  if (x > 0 && x < axis_.W && y > 0 && y < axis_.H) {
    // The contrast is judged against the fill as it looks over the background, since a translucent
    // dark fill can appear light.
    TColor font = ReadableFontColor(Shown(drawn.fill), car.PenColor);
    if (overtake && !oddSecond) font = pen.fill == kLime32 ? kRedColor : kLimeColor;
    DrawText(painter, QPoint(x - w / 2, y - h / 2), car.Number, font);
  }
  // Rounded outwards to whole pixels. DrawCars uses it both as the clickable zone and as an
  // obstacle for the post-pit texts.
  return shape.boundingRect().toAlignedRect();
}

void TLinearMapView::DrawShape(QPainter& painter, const QPolygonF& shape, Pen pen, bool ring) {
  painter.setBrush(Argb(pen.fill));
  painter.setPen(QPen(Argb(pen.outline), ring ? std::max(1, EdgeWidth) : 1));
  painter.drawPolygon(shape, Qt::WindingFill);
}

}  // namespace tarvik
