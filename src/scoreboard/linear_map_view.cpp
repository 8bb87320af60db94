#include "scoreboard/linear_map_view.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <cmath>

#include "common/rounding.h"
#include "model/model_globals.h"

namespace tarvik {
namespace {

constexpr uint32_t kRed32 = 0xFFFF0000;
constexpr uint32_t kYellow32 = 0xFFFFFF00;
constexpr uint32_t kLime32 = 0xFF00FF00;
constexpr uint32_t kAqua32 = 0xFF00FFFF;
constexpr uint32_t kBlack32 = 0xFF000000;

QColor Argb(uint32_t color) { return QColor::fromRgba(color); }
TColor ToTColor(uint32_t color) {
  return RGBToColor(int(color >> 16 & 0xFF), int(color >> 8 & 0xFF), int(color & 0xFF));
}
uint32_t WithAlpha(uint32_t color, int alpha) {
  return (color & 0x00FFFFFF) | uint32_t(std::clamp(alpha, 0, 255)) << 24;
}
uint32_t Readable(uint32_t fill, uint32_t font) {
  return Color32(ReadableFontColor(ToTColor(fill), ToTColor(font)));
}
int Millisecond(TDateTime now) { return int(Round(now * kMillisecondsPerDay) % 1000); }
bool InPit(const TCompetitorInfo& car) {
  return car.Telemetry.LastLine.startsWith(u'P') || car.Status.toUpper() == u"IN PIT";
}
bool IsTeamCar(const TCompetitorInfo& car) {
  return !TeamCar.Number.isEmpty() && car.Number == TeamCar.Number;
}

}  // namespace

double PostPitGap(const TCompetitorInfo& car, double gap, double tu) {
  double projected = gap + PitStopTime;
  if (FuelFlowRate > 0 && car.Laps >= 0 && car.Laps < car.LapTimes.size())
    projected += car.LapTimes[car.Laps].FuelUsed / FuelFlowRate * 1000 * tu;
  return projected;
}

std::optional<int> TLinearMapView::ReferenceSlot() const {
  const TArrayOfScoreboard& order = *ViewRunningOrder;
  const auto leader = [&]() -> std::optional<int> {
    if (order.size() < 2 || order[1].Slot < 0 || order[1].Slot >= ViewCompetitors->size())
      return std::nullopt;
    return order[1].Slot;
  };
  if (Options.leaderOnTop && LiveSessionInfo.RunType == u"R" && leader()) return leader();
  if (!TeamCar.Number.isEmpty()) {
    for (qsizetype slot = 0; slot < ViewCompetitors->size(); ++slot) {
      if (ViewCompetitors->at(slot).Number == TeamCar.Number) return int(slot);
    }
  }
  return leader();
}

QPoint TLinearMapView::Point(int along, int across) const {
  return axis_.horizontal ? QPoint(along, across) : QPoint(across, along);
}

bool TLinearMapView::RefreshDisplay(QSize client, const QFont& font, TDateTime now) {
  if (Competitors.isEmpty() || LiveSessionInfo.TimeFactor == 0) return false;
  if (ViewSessionInfo.TimeFactor == 0) ViewSessionInfo.TimeFactor = 1;
  const double tu = LiveSessionInfo.TimeFactor;
  const std::optional<int> refSlot = ReferenceSlot();
  const TCompetitorInfo reference = refSlot ? ViewCompetitors->at(*refSlot) : TCompetitorInfo();
  Caption = "Linear Map - Car " + reference.Number;
  if (bmpBuffer.size() != client) bmpBuffer = QImage(client, QImage::Format_ARGB32_Premultiplied);
  bmpBuffer.fill(Qt::transparent);
  HitZones.resize(ViewCompetitors->size());
  const int U = QFontMetrics(font).horizontalAdvance(QStringLiteral("XXX"));
  axis_ = LayoutLinearMap(client.width(), client.height(), U, Options, tu);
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
  DrawCars(painter, reference, now);
  return true;
}

void TLinearMapView::DrawFrame(QPainter& painter, const QFont& font) {
  const LinearMapAxis& a = axis_;
  const QString L = a.EndLabel();
  painter.setPen(Argb(Color32(fgcolor)));
  painter.drawLine(Point(a.A0, a.Q0), Point(a.A1, a.Q0));
  painter.setPen(Argb(Color32(TeamCarColor)));
  const int acrossEnd = a.horizontal ? a.H : a.W;
  for (int d = -1; d <= 1; ++d) painter.drawLine(Point(a.C + d, 0), Point(a.C + d, acrossEnd));
  painter.setPen(Argb(Color32(fgcolor)));
  const int stripFrom = a.horizontal ? 10 : a.U;
  const int stripTo = a.horizontal ? a.H - a.U : a.W - a.U;
  for (const int end : {a.A0, a.A1}) painter.drawLine(Point(end, stripFrom), Point(end, stripTo));
  const QFontMetrics metrics(font);
  const QString minus = "-" + L;
  const QString plus = Options.leaderOnTop ? QStringLiteral("0") : "+" + L;
  const auto textAt = [&](int x, int y, const QString& text) {
    painter.drawText(QPoint(x, y + metrics.ascent()), text);
  };
  if (a.horizontal) {
    const QString first = a.s > 0 ? minus : "+" + L;
    const QString last = a.s > 0 ? plus : minus;
    textAt(a.A0, a.H - a.U, first);
    textAt(a.A1 - metrics.horizontalAdvance(last), a.H - a.U, last);
  } else {
    textAt(5, a.A0 - metrics.height(), a.s <= 0 ? minus : plus);
    textAt(5, a.A1, a.s <= 0 ? plus : minus);
  }
  if (!Options.ticks) return;
  painter.setPen(Argb(Color32(fgcolor)));
  for (const LinearMapTick& tick : a.Ticks()) {
    const int half = tick.isLong ? a.U : RoundToInt(a.U / 2.0);
    painter.drawLine(Point(tick.position, a.Q0 - half), Point(tick.position, a.Q0 + half));
  }
}

void TLinearMapView::DrawBands(QPainter& painter) {
  const LinearMapAxis& a = axis_;
  for (const TTimeRange& range : CustomTimeRanges) {
    const LinearMapBand band = a.BandParts(range);
    if (band.parts.isEmpty()) continue;
    for (const LinearMapBandPart& part : band.parts) {
      const QRect rect = a.horizontal ? QRect(QPoint(part.from, 0), QPoint(part.to, a.Q0))
                                      : QRect(QPoint(a.Q0, part.from), QPoint(a.W, part.to));
      painter.fillRect(rect, Argb(Color32(range.Color, part.alpha)));
    }
    painter.setPen(ColorToQColor(ReadableFontColor(range.Color, QColorToColor(painter.pen().color()))));
    const QFontMetrics metrics(painter.font());
    if (a.horizontal)
      painter.drawText(QPoint(band.labelAt, metrics.ascent()), range.Description);
    else
      painter.drawText(
          QPoint(a.W - a.U - metrics.horizontalAdvance(range.Description), band.labelAt + metrics.ascent()),
          range.Description);
  }
}

void TLinearMapView::DrawCars(QPainter& painter, const TCompetitorInfo& reference, TDateTime now) {
  const LinearMapAxis& a = axis_;
  const TArrayOfScoreboard& order = TrackPositionOrder;
  double previous = a.R;
  int across = a.Q0;
  pitRow_ = a.C;
  const auto farEnd = [&a] { return (a.horizontal ? a.s > 0 : a.s < 0) ? a.A1 : a.A0; };
  const bool secondMarksForAll = Options.leaderOnTop && Options.reverse;
  for (qsizetype i = 1; i < order.size(); ++i) {
    const int slot = order[i].Slot;
    if (slot < 0 || slot >= ViewCompetitors->size()) continue;
    const TCompetitorInfo& car = ViewCompetitors->at(slot);
    THitZone& zone = HitZones[slot];
    double g = zone.Gap2Us;
    if (zone.Nr == reference.Number && g != 0)
      Caption = "Linear Map - Car #" + reference.Number + " Gap2Us: " + QString::number(g, 'f', 3);
    if (!Options.oneLap) g = a.Wrap(g);
    const int p = a.Position(g);
    across = a.StackAcross(previous, p, across);
    previous = p;
    const bool outside = !Options.oneLap && (p < std::min(a.A0, a.A1) || p > std::max(a.A0, a.A1));
    zone.Nr = car.Number;
    zone.Zone = outside ? QRect() : DrawCar(painter, car, p, across, now);
    const bool isReference = car.Number == reference.Number;
    if (Options.oneLap && (!isReference || secondMarksForAll) && car.Status.toUpper() != u"IN PIT") {
      int second = 0;
      if (g > 0) {
        second = farEnd() - RoundToInt(g * a.s);
      } else {
        const bool byR = (a.horizontal && Options.leaderOnTop) || (!a.horizontal && isReference);
        second = a.C - RoundToInt((g + (byR ? a.R : 2 * a.R)) * a.s);
      }
      zone.Zone = DrawCar(painter, car, second, across, now);
    }
    const bool myClass =
        CarOptions.postPitForMyClass && !TeamCar.Number.isEmpty() && car.Class == TeamCar.Class;
    if ((myClass || (CarOptions.postPitForSelected && car.Selected)) && car.Status.toUpper() != u"IN PIT")
      DrawPostPit(painter, car, g, WithAlpha(pen_.fill, 128), "(#" + car.Number + ")", false);
  }
  if (!TeamCar.Number.isEmpty() && TeamCar.Status.toUpper() != u"IN PIT")
    DrawPostPit(painter, TeamCar, 0, Color32(TeamCarColor), "PostPit (#" + TeamCar.Number + ")", true);
}

void TLinearMapView::DrawPostPit(QPainter& painter, const TCompetitorInfo& car, double gap, uint32_t color,
                                 const QString& text, bool teamCar) {
  const LinearMapAxis& a = axis_;
  const double projected = a.Wrap(PostPitGap(car, gap, a.tu));
  const QFontMetrics metrics(painter.font());
  const auto line = [&](int at) {
    painter.setPen(Argb(color));
    painter.drawLine(Point(at, 0), Point(at, a.horizontal ? a.H : a.W));
    if (a.horizontal) {
      const int y = teamCar ? 10 : 10 + a.U;
      painter.drawText(QPoint(at - metrics.horizontalAdvance(text) / 2, y + metrics.ascent()), text);
    } else {
      painter.drawText(QPoint(a.W - a.U - metrics.horizontalAdvance(text), at + metrics.ascent()), text);
    }
  };
  line(a.C - TruncToInt(projected * a.s));
  if (teamCar && Options.oneLap) {
    const int farEnd = (a.horizontal ? a.s > 0 : a.s < 0) ? a.A1 : a.A0;
    line(farEnd - RoundToInt(projected * a.s));
  }
}

QRect TLinearMapView::DrawCar(QPainter& painter, const TCompetitorInfo& car, int along, int acrossAt,
                              TDateTime now) {
  const QFontMetrics metrics(painter.font());
  const int S = RoundToInt(metrics.height() * 0.75);
  const bool teamCar = IsTeamCar(car);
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
  QPoint at = Point(along, acrossAt);
  if (InPit(car)) {
    if (!teamCar) pen.fill = Color32(PitColor);
    at = axis_.horizontal ? QPoint(pitRow_, axis_.H - axis_.U) : QPoint(axis_.U, pitRow_);
    pitRow_ += axis_.horizontal ? -axis_.U : axis_.U;
    if (car.Rank == 1 && LiveSessionInfo.RunType == u"R") pen.outline = Color32(clLeader);
  }
  pen.outline = Readable(pen.fill, pen.outline);
  if (CarOptions.tireType) {
    pen.outline = car.TireType.contains(u'A')   ? Color32(AlternateTireColor)
                  : car.TireType.contains(u'W') ? kAqua32
                                                : kBlack32;
  }
  const bool oddSecond = Round(ViewSessionInfo.ElapsedTime) % 2 != 0;
  const bool overtake = CarOptions.showOverTake && car.OT_Status;
  if (overtake && oddSecond) pen = {kLime32, kRed32};
  const bool flashPhase = (Millisecond(now) / flashrate) / 2 == 0;
  const QString run = ViewSessionInfo.RunType;
  bool slow = false;
  if (CarOptions.highlightSlowCars) {
    if (run == u"R")
      slow = car.LapsBLeader > 0;
    else if (run == u"P" || (run == u"Q" && !TrackData.Oval))
      slow = car.LastPitLap > car.Laps || car.Laps == 0;
  }
  const int x = at.x(), y = at.y();
  QRect zone;
  if (run == u"R" && car.LinePositionRank == 1) {
    if (pen.fill != Color32(clLeader) && !CarOptions.tireType) pen.outline = Color32(clLeader);
    bool flash =
        CarOptions.flashLeaderUnderCaution && ViewSessionInfo.TrackStatus.startsWith(u'Y') && flashPhase;
    int rx = S, ry = S;
    if (flash) {
      pen = {kRed32, kYellow32};
      rx += 2, ry += 2;
    }
    const int dx = RoundToInt(rx * 0.414 / 2), dy = RoundToInt(ry * 0.414 / 2);
    const QPolygonF diamond({QPointF(x, y - ry - dy), QPointF(x + rx + dx + (rx / 2 > 0 ? 1 : 0), y),
                             QPointF(x, y + ry + dy + (ry / 2 > 0 ? 1 : 0)), QPointF(x - rx - dx, y)});
    DrawShape(painter, diamond, pen, CarOptions.tireType);
    zone = QRect(x - S, y - S, 2 * S, 2 * S);
  } else {
    if (slow && !InPit(car) && !teamCar && pen.fill == Color32(DefaultCarColor)) {
      pen.fill = Color32(clSlowCar);
      if (!CarOptions.tireType) pen.outline = kBlack32;
    } else {
      slow = false;
      if (car.Rank == 1 && pen.fill != Color32(clLeader) && !CarOptions.tireType)
        pen.outline = Color32(clLeader);
    }
    bool ring = CarOptions.tireType;
    if (LiveSessionInfo.RunType == u"R" && LiveSessionInfo.TrackStatus == u"Y" && CarOptions.passAround &&
        car.MapHighlight) {
      pen.outline = Color32(PassAroundColor);
      ring = true;
    }
    const Pen translucent{WithAlpha(pen.fill, CarAlpha), WithAlpha(pen.outline, CarAlpha)};
    if (slow) {
      DrawShape(painter, QPolygonF(QRectF(QPointF(x - S, y - S), QPointF(x + S, y + S))), translucent, ring);
      zone = QRect(x - S, y - S, 2 * S, 2 * S);
    } else {
      const int radius = S / 2;
      const int n = radius < 9 ? 8 : radius <= 16 ? 16 : radius <= 32 ? 32 : 64;
      QPolygonF circle;
      for (int k = 0; k < n; ++k) {
        const double angle = k * 2 * M_PI / n;
        circle << QPointF(x - radius * std::sin(angle), y + radius * std::cos(angle));
      }
      DrawShape(painter, circle, translucent, ring);
      zone = QRect(x - radius, y - radius, 2 * radius, 2 * radius);
    }
  }
  pen_ = pen;
  if (x > 0 && x < axis_.W && y > 0 && y < axis_.H) {
    TColor font = ReadableFontColor(ToTColor(pen.fill), car.PenColor);
    if (overtake && !oddSecond) font = pen.fill == kLime32 ? kRedColor : kLimeColor;
    painter.setPen(ColorToQColor(font));
    const QString number = car.Number;
    painter.drawText(
        QPoint(x - metrics.horizontalAdvance(number) / 2, y - metrics.height() / 2 + metrics.ascent()),
        number);
  }
  return zone;
}

void TLinearMapView::DrawShape(QPainter& painter, const QPolygonF& shape, Pen pen, bool ring) {
  painter.setBrush(Argb(pen.fill));
  painter.setPen(QPen(Argb(pen.outline), ring ? std::max(1, EdgeWidth) : 1));
  painter.drawPolygon(shape, Qt::WindingFill);
}

}  // namespace tarvik
