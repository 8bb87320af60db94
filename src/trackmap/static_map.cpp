// The static layer of a map: background, pit lane, the track in the colour of the flag (or coloured by
// a comparison), the timing lines with their labels and temperatures, the control line and the
// custom labels. It is rendered into a cache only when something changed; every refresh starts from
// a copy of the cache.
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <cstring>
#include <exception>

#include "common/fixed_format.h"
#include "common/point_rotation.h"
#include "common/rounding.h"
#include "feed/feed_units.h"
#include "model/competitor_registry.h"
#include "model/lap_deltas.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "trackmap/map_display.h"
#include "trackmap/map_painting.h"
#include "trackmap/section_stretch.h"

namespace tarvik {

namespace {

// Renders the part of the map that seldom changes into StaticMap and copies it to bmpBuffer at a
// refresh. DrawTrackMap decides whether the cache will do; otherwise RenderStaticLayer draws pit
// lane, track, timing lines, control line and custom labels in that order, so that later steps lie
// over earlier ones. The steps share one TMapDrawContext, which carries the canvas, the origin,
// the points of the next line and the boxes already taken. Outline points leave out the origin,
// which is added just before drawing. MapChanged marks the cache as out of date, so a change to
// the picture has to set it.
constexpr double kQuarterTurn = 1.570788;  // the map's own right angle and half turn, not pi / 2 and pi
constexpr double kHalfTurn = 3.141576;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;
constexpr TColor kLime = 0x00FF00;
constexpr TColor kGreen = 0x008000;
constexpr TColor kPurple = 0x800080;

QPoint Shifted(QPoint point, const TMapDrawContext& context) {
  return point + QPoint(context.OriginX, context.OriginY);
}

// Every step-th point of the screen outline, ending on its last point.
QList<QPoint> ThinnedOutline(const QList<QPoint>& screen, int step, qsizetype count) {
  QList<QPoint> points;
  points.reserve(count);
  // The index is capped at the last point, so a count larger than needed only repeats that point.
  for (qsizetype k = 0; k < count - 1; ++k) points.append(screen.at(std::min(k * step, screen.size() - 1)));
  points.append(screen.last());
  return points;
}

// The marked points of an outline and its first point again.
QList<QPoint> MarkedOutline(const TMapView& view, const TTrackPoints& outline) {
  QList<QPoint> points;
  points.reserve(outline.size() + 1);
  for (const TTrackArray& point : outline)
    if (point.Marked) points.append(view.TrackToScreen(point));
  // The outline must not be empty, because first() is read; both callers test that and draw this
  // way only when the first point is marked.
  points.append(view.TrackToScreen(outline.first()));
  return points;
}

// Only the first letter of the status counts. 'Y' and 'R' show whatever the option says, while 'G'
// and 'C' need trackColorIsFlag; 'K' and 'W' keep the caution colour if the status before them
// began with Y.
TColor TrackStatusColour(const TMapSettings& settings, bool trackColorIsFlag) {
  const QString& status = ViewSessionInfo.TrackStatus;
  if (status.isEmpty()) return settings.TrackColor;
  switch (status.at(0).unicode()) {
    case 'G':
      if (!trackColorIsFlag) return settings.TrackColor;
      return ColorBrightness(settings.BGColor) < 50 ? kLime : kGreen;
    case 'Y':
      return settings.Caution;
    case 'R':
      return kRed;
    case 'K':
    case 'W':
      return ViewSessionInfo.PreviousTrackStatus.startsWith(u'Y') ? settings.Caution : settings.TrackColor;
    case 'C':
      return trackColorIsFlag ? kBlue : settings.TrackColor;
    default:
      return settings.TrackColor;
  }
}

QString TelemetryCaption(TTelemetryChannel channel) {
  switch (channel) {
    case TTelemetryChannel::CarSpeed:
      return QStringLiteral("Telemetry - Car Speed");
    case TTelemetryChannel::Gear:
      return QStringLiteral("Telemetry - Gear");
    case TTelemetryChannel::Throttle:
      return QStringLiteral("Telemetry - Throttle");
    case TTelemetryChannel::Brake:
      return QStringLiteral("Telemetry - Braking");
    case TTelemetryChannel::None:
      break;
  }
  return QStringLiteral("Telemetry");
}

// A section's stretch from the control line; its middle is where labels go.
TSectionStretch StretchOf(const TSectionData& section, bool trap) {
  TSectionStretch s = WrappedSectionStretch(section);
  // For a trap over the control line the middle falls on its start: start 3800 and end 100 give
  // 3800 as the larger end, so nothing is added.
  s.mid = s.start + ((trap ? std::max(s.start, s.end) : s.end) - s.start) / 2;
  return s;
}

QString SectionText(const TSectionData& section) {
  return UseAlternateSectionNames ? section.Alias : section.Name;
}

}  // namespace

// On paper an outline is one curve: the points padded with copies of the last to 3n + 1 and joined
// three by three as cubic Bezier segments.
void DrawBezier(TMapDrawContext& context, int width) {
  // The points are changed in place, so they serve one call only. With 5 points, 4 and then 5 are
  // not multiples of 3, so two copies are added; 7 points make a start and two segments.
  QList<QPoint>& points = context.Points;
  if (points.isEmpty()) return;
  while ((points.size() - 1) % 3 != 0) points.append(points.last());
  if (context.OriginX > 0 || context.OriginY > 0) {
    for (QPoint& point : points) point = Shifted(point, context);
  }
  QPainterPath path(points.first());
  for (qsizetype i = 1; i + 2 < points.size(); i += 3)
    path.cubicTo(points.at(i), points.at(i + 1), points.at(i + 2));
  QPainter& canvas = *context.Canvas;
  canvas.save();
  canvas.setBrush(Qt::NoBrush);
  canvas.setPen(QPen(Color32(context.BandColor), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  canvas.drawPath(path);
  canvas.restore();
}

void DrawMapPolyline(TMapDrawContext& context, int width, const TMapSettings& settings) {
  if (!context.Canvas) return;
  if (context.Print) {
    DrawBezier(context, width);
    return;
  }
  if (context.Points.size() < 2) return;
  // The shift alters context.Points, so a second call without refilling them would move the line
  // twice.
  if (context.OriginX > 0 || context.OriginY > 0) {
    for (QPoint& point : context.Points) point = Shifted(point, context);
  }
  // This matters for a width of 0: in the track or pit colour it becomes Qt's cosmetic pen, one
  // pixel wide, while another colour is drawn 5 wide. A TrackWidth of 1 gives the pit lane 1 / 2 =
  // 0 on screen, so a red lane is 5 wide when red is not the track colour itself.
  const bool plainBand =
      context.BandColor == settings.TrackColor || context.BandColor == PitColor || width > 0;
  const double bandWidth = plainBand ? static_cast<double>(width) : 5.0;
  QPainter& canvas = *context.Canvas;
  canvas.save();
  canvas.setRenderHint(QPainter::Antialiasing);
  canvas.setBrush(Qt::NoBrush);
  canvas.setPen(QPen(Color32(context.BandColor), bandWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  canvas.drawPolyline(context.Points.constData(), static_cast<int>(context.Points.size()));
  canvas.restore();
}

namespace {

// A timing line's track temperature in the session's unit.
QString TrackTemperatureText(const TTimeLine& line) {
  // Temperatures are kept in Celsius: 30 gives 30 * 9 / 5 + 32 = 86 °F.
  const double temperature = ViewSessionInfo.Metric ? line.TrackTemp : line.TrackTemp * 9 / 5 + 32;
  return FormatDecimals(temperature, 1) + (ViewSessionInfo.Metric ? "°C" : "°F");
}

}  // namespace

void TMapDisplay::SetImageSize(QSize size) {
  // A QImage of zero size is null and cannot be painted on, so the smallest buffer is one pixel.
  if (size.isEmpty()) size = QSize(1, 1);
  if (bmpBuffer.size() == size) return;
  bmpBuffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
  bmpBuffer.fill(Color32(Settings.BGColor));
  StaticMap = QImage();
  MapChanged = true;
}

void TMapDisplay::DrawTrackMap(QImage* target) {
  // Later steps read the first and last outline points without a test of their own, so nothing may
  // be drawn from an empty outline.
  if (View.TrackScreenPoints.isEmpty()) return;
  if (bmpBuffer.isNull() && !target) {
    Caption = QStringLiteral("No where to draw.");
    return;
  }
  if (ViewSessionInfo.TimeFactor < 1) ViewSessionInfo.TimeFactor = 1;
  if (Drawing) return;
  // Cleared on every way out, so that a failing step never leaves the map stuck.
  Drawing = true;
  // Set up after the re-entry test: a nested call that returns there must not clear the flag of
  // the call still drawing.
  const auto drawn = qScopeGuard([this] { Drawing = false; });
  if (!target && !MapChanged && !StaticMap.isNull()) {
    CopyStaticLayer();
    return;
  }
  // A caller's own image is drawn on only while MapChanged is set; otherwise it is left untouched.
  if (target && !MapChanged) return;

  // Drawing into a new image keeps cache and buffer intact until the picture is finished; a
  // caller's image gets no background fill here.
  QImage fresh;
  if (!target) {
    fresh = QImage(bmpBuffer.size(), QImage::Format_ARGB32_Premultiplied);
    fresh.fill(Color32(Settings.BGColor));
  }
  QImage& picture = target ? *target : fresh;
  QPainter canvas(&picture);
  TMapDrawContext context;
  context.Target = &picture;
  context.Canvas = &canvas;
  context.Width = picture.width();
  context.Height = picture.height();
  try {
    RenderStaticLayer(context);
  } catch (const std::exception& error) {
    // Without a target the work goes on after an error: what was painted so far becomes the cache
    // and MapChanged is cleared, so a failing step is not tried again until the next change.
    Caption = QStringLiteral("Error drawing map: ") + QString::fromUtf8(error.what());
  }
  // The painter must be ended before the image is handed on, since a QImage still being painted on
  // cannot simply share its pixels.
  canvas.end();
  if (target) return;  // the cache stays as it was; MapChanged keeps it due for rendering
  StaticMap = fresh;
  Boxes = context.Boxes;
  CopyStaticLayer();
  MapChanged = false;
}

// The refresh draws the cars on a copy of the static layer; the buffer keeps its own pixels, so a
// refresh copies them without allocating.
void TMapDisplay::CopyStaticLayer() {
  // One memcpy of the whole block is right only if size, format and bytes per row all agree.
  const bool fits = bmpBuffer.size() == StaticMap.size() && bmpBuffer.format() == StaticMap.format() &&
                    bmpBuffer.bytesPerLine() == StaticMap.bytesPerLine();
  if (!fits) {
    // A deep copy, because a plain assignment would share the pixels and the first car drawn would
    // force an allocation.
    bmpBuffer = StaticMap.copy();
    return;
  }
  std::memcpy(bmpBuffer.bits(), StaticMap.constBits(), static_cast<size_t>(StaticMap.sizeInBytes()));
}

void TMapDisplay::RenderStaticLayer(TMapDrawContext& context) {
  QPainter& canvas = *context.Canvas;
  UseFont(canvas, Settings.MapFont, Settings.MapFont.Color);
  if (!context.Print && !BackgroundImage.isNull()) {
    canvas.drawImage((context.Width - BackgroundImage.width()) / 2,
                     (context.Height - BackgroundImage.height()) / 2, BackgroundImage);
  }
  DrawPitLane(context);
  // The first pass draws nothing: it collects the boxes of names and temperatures before
  // DrawDisplayType, so that section labels can move out of their way. The lines themselves come
  // after the track, or its band would cover them.
  for (TTimeLine& line : TrackData.TimeLines) {
    const std::optional<TTimeLinePlace> place = line.Active ? TimeLinePlace(context, line) : std::nullopt;
    if (!place) continue;
    if (Options.TimeLineLabels)
      context.LineLabels.append(place->label.translated(-context.OriginX, -context.OriginY));
    // The temperature box is measured with the current font, and TimeLinePlace has just selected
    // the map font.
    UseFont(canvas, Settings.TemperatureFont, Settings.TemperatureFont.Color);
    if (const auto box = TrackTemperatureBox(context, line, TrackTemperatureText(line), place->lifted))
      context.LineLabels.append(box->translated(-context.OriginX, -context.OriginY));
    UseFont(canvas, Settings.MapFont, Settings.MapFont.Color);
  }
  if (!context.Print) TimeLineLabels = context.LineLabels;
  DrawDisplayType(context);
  context.CurrentSection = -1;
  UseFont(canvas, Settings.MapFont, Settings.MapFont.Color);
  for (TTimeLine& line : TrackData.TimeLines) DrawTimeLine(context, line);
  DrawControlLine(context);
  if (Options.ShowCustomLabels) DrawCustomLabels(context);
  if (!context.Print && Options.TrapSpeeds) PlaceTrapLabels(context);
}

void TMapDisplay::DrawPitLane(TMapDrawContext& context) {
  const QList<QPoint>& screen = View.PitScreenPoints;
  if (screen.isEmpty()) return;
  const TTrackPoints& pit = View.ModelPit();
  const int step = std::max(Settings.SmoothFactor, 1);
  if (!context.Print && !pit.isEmpty() && pit.first().Marked) {
    context.Points = MarkedOutline(View, pit);
  } else {
    context.Points = ThinnedOutline(screen, step, (screen.size() - 1) / step + 1);
  }
  const QChar state = ViewSessionInfo.TrackState;
  if (state == u'C') {
    context.BandColor = kRed;
  } else if (state == u'M' || state == u'P') {
    context.BandColor = Settings.Caution;
  } else {
    context.BandColor = PitColor;
  }
  DrawMapPolyline(context, context.Print ? std::max(Settings.TrackWidth / 2, 3) : Settings.TrackWidth / 2,
                  Settings);
}

void TMapDisplay::DrawDisplayType(TMapDrawContext& context) {
  switch (Options.DisplayType) {
    case TMapDisplayType::Compare2Laps:
      if (ChooseCompareLaps()) {
        TLapTimes difference;
        // Copies go in, so that nothing LapDifference does to its arguments reaches the stored
        // laps, which the caption uses.
        TLapTimes lap1 = CompareLap1, lap2 = CompareLap2;
        LapDifference(difference, lap1, lap2, SectionRankByPercent);
        DrawSectionColours(context, lap1, lap2, difference);
      } else {
        DrawBaseTrack(context);
      }
      Caption = CompareCaption(context.Print);
      break;
    case TMapDisplayType::Summary:
      // On paper as on screen: the sections coloured, each with its table.
      DrawAnalysis(context, "Error drawing Summary lap", &TMapDisplay::DrawSummaryMap);
      break;
    case TMapDisplayType::VsBestLap:
      DrawAnalysis(context, "Error drawing Best lap", &TMapDisplay::DrawBestLapMap);
      break;
    case TMapDisplayType::VsBestSplits:
      DrawAnalysis(context, "Error drawing Best Splits map", &TMapDisplay::DrawBestSplitsMap);
      break;
    case TMapDisplayType::VsBestRollingLap:
      DrawAnalysis(context, "Error drawing Best Rolling Lap map", &TMapDisplay::DrawBestRollingLapMap);
      break;
    case TMapDisplayType::Default:
    case TMapDisplayType::Telemetry:
      // Caught here and not in DrawTrackMap, so that timing lines, control line and labels are
      // still drawn after a failure.
      try {
        DrawBaseTrack(context);
      } catch (const std::exception&) {
        Caption = QStringLiteral("Error default map");
      }
      break;
    case TMapDisplayType::None:
      break;
  }
}

void TMapDisplay::DrawBaseTrack(TMapDrawContext& context) {
  const QList<QPoint>& screen = View.TrackScreenPoints;
  const TTrackPoints& track = View.ModelTrack();
  const int step = Settings.SmoothFactor;
  if ((context.Print || !View.CircleTrack) && !track.isEmpty() && track.first().Marked) {
    context.Points = MarkedOutline(View, track);
  } else if (step > 1 && screen.size() > 1000) {
    // With 1201 points and step 4, paper gets 301 points, the last two being 1196 and 1200; the
    // screen gets 302, with point 1200 repeated at the end.
    context.Points = ThinnedOutline(screen, step, (screen.size() - 1) / step + (context.Print ? 1 : 2));
  } else {
    context.Points = screen;
  }
  context.BandColor = TrackStatusColour(Settings, Options.TrackFlag);
  DrawMapPolyline(context, BandWidth(context), Settings);
  // The other maps show their section names in label controls of their own (to be dragged): drawn
  // here too, each name would show twice.
  if (Options.SectionLabels && (Primary || context.Print)) DrawBaseTrackLabels(context);
  if (Options.DisplayType == TMapDisplayType::Default) Caption = QStringLiteral("Track Map");
  if (Options.DisplayType == TMapDisplayType::Telemetry) Caption = TelemetryCaption(Options.Telemetry);
  context.CopyToImage = true;
}

// Each shown section and speed trap gets its name in a box centred above its middle point (on paper a
// trap's box is purple with white text, and a stretch over the control line is not wrapped).
void TMapDisplay::DrawBaseTrackLabels(TMapDrawContext& context) {
  QPainter& canvas = *context.Canvas;
  const QList<QPoint>& screen = View.TrackScreenPoints;
  const auto label = [&](const TSectionData& section, const TSectionStretch& stretch, bool trap) {
    // This drops labels whose middle is off the outline. Unwrapped, a 300 m section ending at 100
    // starts at -200 and has its middle at -50, so on paper it gets no label.
    if (stretch.mid < 0 || stretch.mid > screen.size() - 1) return;
    const bool purple = trap && context.Print;
    const TColor background = purple ? kPurple : Settings.LabelColor;
    UseFont(canvas, Settings.MapFont,
            purple ? kWhite : ReadableFontColor(background, Settings.MapFont.Color));
    const QString text = SectionText(section);
    context.TextSize = TextExtent(canvas, text);
    const QPoint p = screen.at(stretch.mid);
    const QRect box(p.x() - context.TextSize.width() / 2 + context.OriginX,
                    p.y() - context.TextSize.height() + context.OriginY, context.TextSize.width(),
                    context.TextSize.height());
    canvas.fillRect(box, Color32(background));
    TextOut(canvas, box.left(), box.top(), text);
  };
  if (!Options.HideSpeedTraps) {
    for (const TSectionData& trap : TrackData.TimedSections) {
      if (!IsLabelledTrap(trap)) continue;
      context.CurrentSection = FindSection(trap.Name);
      if (context.CurrentSection < 0) continue;
      const TSectionData& section = TrackData.SectionList.at(context.CurrentSection);
      label(section, context.Print ? SectionStretch(section) : StretchOf(section, true), true);
    }
  }
  for (const TSectionData& shown : TrackData.SectionList) {
    if (!IsShownSection(shown, Options)) continue;
    context.CurrentSection = FindSection(shown.Name);
    if (context.CurrentSection < 0) continue;
    const TSectionData& section = TrackData.SectionList.at(context.CurrentSection);
    label(section, context.Print ? SectionStretch(section) : StretchOf(section, false), false);
  }
}

std::optional<TTimeLinePlace> TMapDisplay::TimeLinePlace(TMapDrawContext& context, const TTimeLine& line) {
  double d = line.Distance;
  if (!context.Print && d >= TrackData.TrackLength * 2 * kMetresPerMile) d = 0;
  const bool trackLine = line.Name == line.TrackTimeLine;
  const QList<QPoint>& screen = trackLine ? View.TrackScreenPoints : View.PitScreenPoints;
  const int64_t index = trackLine && !context.Print ? Round(d) : Trunc(d);
  // The point 25 ahead gives the direction, so a line too close to the end has no place: with 4000
  // points the highest index accepted is 3973.
  if (d < 0 || index + 25 >= screen.size() - 1) return std::nullopt;
  const QPoint p = screen.at(index);
  // Turning the point ahead by a quarter about p gives one end, and half a turn more the other.
  // The line thus crosses the track at about right angles, and its length follows the scale of the
  // map.
  const QPoint rotated = RotatePoint(screen.at(index + 25), kQuarterTurn, p);
  TTimeLinePlace place;
  place.a = Shifted(rotated, context);
  place.b = Shifted(RotatePoint(rotated, kHalfTurn, p), context);
  QPainter& canvas = *context.Canvas;
  UseFont(canvas, Settings.MapFont, ReadableFontColor(Settings.BGColor, Settings.MapFont.Color));
  const QSize size = TextExtent(canvas, line.Name);
  // Text is placed by its top left corner, so at the end with the smaller co-ordinate it is moved
  // back by its own size to keep off the line. From 100 to 60 with height 12, the end at 60
  // becomes 48 and the text fills 48 to 60. When the ends are within 5 pixels of each other, the
  // text is centred on both.
  const auto lift = [](int& from, int& to, int extent) {
    if (to - from < -5) {
      to -= extent;
    } else if (to - from > 5) {
      from -= extent;
    } else {
      from -= extent / 2;
      to -= extent / 2;
    }
  };
  int ay = place.a.y(), by = place.b.y(), ax = place.a.x(), bx = place.b.x();
  lift(ay, by, size.height());
  lift(ax, bx, size.width());
  place.lifted = {ax, ay};
  // Track lines carry their name at b and pit lines at a; the option swaps the two.
  place.label = QRect(trackLine != Options.FlipTimelineLabels ? QPoint(bx, by) : place.lifted, size);
  return place;
}

void TMapDisplay::DrawTimeLine(TMapDrawContext& context, TTimeLine& line) {
  // Worked out again from the same values, so the name lands in the box reserved by the first
  // pass.
  const std::optional<TTimeLinePlace> place = TimeLinePlace(context, line);
  if (!place || !line.Active) return;
  QPainter& canvas = *context.Canvas;
  canvas.setPen(QPen(Color32(Settings.LabelColor), context.ThinWidth));
  canvas.drawLine(place->a, place->b);
  const QPoint a = place->lifted;
  if (Options.TimeLineLabels) {
    if (context.Print) canvas.fillRect(place->label, Color32(Settings.LabelColor));
    UseFont(canvas, Settings.MapFont, ReadableFontColor(Settings.BGColor, Settings.MapFont.Color));
    TextOut(canvas, place->label.x(), place->label.y(), line.Name);
  }
  UseFont(canvas, Settings.TemperatureFont,
          ReadableFontColor(Settings.BGColor, Settings.TemperatureFont.Color));
  const QString text = TrackTemperatureText(line);
  if (const auto box = TrackTemperatureBox(context, line, text, a)) TextOut(canvas, box->x(), box->y(), text);
}

std::optional<QRect> TMapDisplay::TrackTemperatureBox(TMapDrawContext& context, TTimeLine& line,
                                                      const QString& text, QPoint lifted) {
  if (context.Print || !Options.TrackTemperatures || line.TrackTempTime <= 0) return std::nullopt;
  QPoint at = lifted;
  if (line.TempLocation_X != 0 || line.TempLocation_Y != 0) {
    at = Shifted(View.PointToScreen({line.TempLocation_X, line.TempLocation_Y}), context);
  } else {
    // The first place is kept in map co-ordinates, so the text follows the map when the scale
    // changes; both at 0 means not placed yet.
    const QPoint location = View.ScreenToTrack(lifted);
    line.TempLocation_X = location.x();
    line.TempLocation_Y = location.y();
  }
  const QPainter& canvas = *context.Canvas;
  return QRect(QPoint(at.x(), at.y() - TextExtent(canvas, "X").height() / 2), TextExtent(canvas, text));
}

void TMapDisplay::DrawControlLine(TMapDrawContext& context) {
  const QList<QPoint>& screen = View.TrackScreenPoints;
  const qsizetype n = screen.size();
  const QPoint p0 = screen.first();
  QPoint a = p0;
  // A farther point gives a steadier direction on a dense outline: index 1 up to 100 points, 5 up
  // to 500, else 50. With 3 points or fewer both ends stay on the first point and the line has no
  // length.
  if (n > 3) a = RotatePoint(screen.at(n <= 100 ? 1 : n <= 500 ? 5 : 50), kQuarterTurn, p0);
  QPoint b = RotatePoint(a, kHalfTurn, p0);
  QPainter& canvas = *context.Canvas;
  if (context.Print) {
    // On paper: one thick red stroke across the track, not clamped to the block.
    a = Shifted(a, context);
    b = Shifted(b, context);
    const QPoint corner(5, 5);
    const QPoint stroke[] = {a - corner, a + corner, b + corner, b - corner};
    canvas.setPen(QPen(Color32(kRed), context.ThinWidth));
    canvas.drawPolyline(stroke, 4);
    return;
  }
  const auto place = [&context](QPoint point) {
    point = Shifted(point, context);
    return QPoint(std::clamp(point.x(), 0, context.Width - 1), std::clamp(point.y(), 0, context.Height - 1));
  };
  a = place(a);
  b = place(b);
  canvas.setPen(Color32(kRed));
  // Three parallel strokes thicken the line, offset across its direction: with x of 100 and 103
  // the ends differ by only 3, so the extra strokes lie one pixel to the left and right.
  const QPoint shift = std::abs(a.x() - b.x()) > 4 ? QPoint(0, 1) : QPoint(1, 0);
  for (const QPoint offset : {QPoint(0, 0), -shift, shift}) canvas.drawLine(a + offset, b + offset);
}

TColor TMapDisplay::CustomLabelColour(const TMapFont& font) const {
  return ReadableFontColor(Settings.BGColor, font.Color);
}

void TMapDisplay::DrawCustomLabels(TMapDrawContext& context) {
  QPainter& canvas = *context.Canvas;
  for (const TLabelLocations& label : CustomLabels) {
    const TMapFont& font = label.Font ? *label.Font : Settings.CustomFont;
    UseFont(canvas, font, CustomLabelColour(font));
    const QPoint p = View.PointToScreen({label.X, label.Y});
    const QSize size = TextExtent(canvas, label.Caption);
    TextOut(canvas, p.x() + context.OriginX - size.width() / 2, p.y() + context.OriginY - size.height() / 2,
            label.Caption);
  }
}

// Speed-trap labels not placed yet start at the control line.
void TMapDisplay::PlaceTrapLabels(TMapDrawContext& context) {
  const QList<QPoint>& screen = View.TrackScreenPoints;
  const qsizetype n = screen.size();
  const QPoint a = n > 3 ? RotatePoint(screen.at(n <= 100   ? 1
                                                 : n <= 500 ? 5
                                                            : 50),
                                       kQuarterTurn, screen.first())
                         : screen.first();
  UseFont(*context.Canvas, Settings.TemperatureFont, Settings.TemperatureFont.Color);
  for (TSectionData& section : TrackData.SectionList) {
    // One co-ordinate other than 0 is enough to count as placed. The labels not placed yet all get
    // the same spot.
    if (!section.SectionType.contains(u'T') || section.X != 0 || section.Y != 0) continue;
    const QPoint location = View.ScreenToTrack(Shifted(a, context));
    section.X = location.x();
    section.Y = location.y();
  }
}

// "P1" (or "X") is the race leader; any other text a car number, found and never added.
bool TMapDisplay::ChooseCompareLaps() {
  const auto slotOf = [](const QString& number) {
    // The leader is entry 1 of the running order; with no such entry the text is looked up as a
    // car number.
    if ((number == QLatin1String("P1") || number == QLatin1String("X")) && LiveRunningOrder.size() > 1)
      return LiveRunningOrder.at(1).Slot;
    return FindCompetitor(number);
  };
  const int32_t slot1 = slotOf(Settings.RegNr1);
  const int32_t slot2 = slotOf(Settings.RegNr2);
  const auto valid = [](int32_t slot) {
    return slot >= 0 && slot < Competitors.size() && slot < ViewCompetitors->size();
  };
  if (CompareLapCode1.isEmpty() || CompareLapCode2.isEmpty() || !valid(slot1) || !valid(slot2)) return false;
  const auto lapOf = [](const TCompetitorInfo& car, const QString& number,
                        const QString& code) -> std::optional<TLapTimes> {
    if (code == QLatin1String("BL")) return car.FastLapData;
    if (code == QLatin1String("OPT")) return number == QLatin1String("X") ? SessionBestLap : car.OptimalLap;
    if (code == QLatin1String("RL")) return car.RollingLap;
    bool ok = false;
    const int n = code.toInt(&ok);
    // Lap numbers run from 1 to size - 1, entry 0 being refused: 31 entries allow laps 1 to 30.
    if (!ok || n <= 0 || n > car.LapTimes.size() - 1) return std::nullopt;
    return car.LapTimes.at(n);
  };
  const std::optional<TLapTimes> lap1 = lapOf(ViewCompetitors->at(slot1), Settings.RegNr1, CompareLapCode1);
  const std::optional<TLapTimes> lap2 = lapOf(ViewCompetitors->at(slot2), Settings.RegNr2, CompareLapCode2);
  // A lap that is found replaces the stored one even if the other is missing, and a missing one
  // leaves the previous lap in place for the caption.
  if (lap1) CompareLap1 = *lap1;
  if (lap2) CompareLap2 = *lap2;
  return lap1 && lap2;
}

QString TMapDisplay::CompareCaption(bool print) const {
  if (Docked && !print) return QStringLiteral("Compare Map");
  return CompareLapsTitle(Settings.RegNr1, CompareLap1, Settings.RegNr2, CompareLap2);
}

}  // namespace tarvik
