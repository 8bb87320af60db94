// The analysis form of the track: two laps compared section by section. Every shown section is drawn
// in a colour that says whether the first lap lost time there and how much that section weighs among
// the losses (the three largest losses in their own colours), the speed traps likewise, and every
// section gets a label with its name, rank, the time or speed difference and percentages.
#include <QPainter>

#include "common/fixed_format.h"
#include "common/rounding.h"
#include "feed/feed_units.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "trackmap/map_display.h"
#include "trackmap/map_editing.h"
#include "trackmap/map_painting.h"
#include "trackmap/section_stretch.h"

namespace tarvik {

namespace {

// Colours the track by comparing two laps section by section and labels the results.
// DrawSectionColours makes three passes: bands for the shown sections, bands for the speed traps
// on top, then the labels, so that text lies over the bands. Bands go through DrawStretch, which
// fills the context's points and hands them to DrawMapPolyline; labels go through LabelControl,
// which keeps their places between redraws. A time of 0 means that a section was not timed, so
// times are tested before anything is divided by them. The screen outline must not be empty.
constexpr TColor kRed = 0x0000FF;
constexpr TColor kGreen = 0x008000;
constexpr TColor kPurple = 0x800080;

// A section's stretch; wrapped keeps a section over the control line at its start.
TSectionStretch StretchOf(const TSectionData& section, bool wrapped) {
  // A wrapped stretch that ends before it starts shrinks to its start point: on a lap of 4000 m, a
  // 300 m section ending at 100 starts at -200, which becomes 3800, and end and middle are then
  // 3800 too. Unwrapped, the start stays at -200, which is how the band pass recognises such a
  // section.
  if (!wrapped) return SectionStretch(section);
  TSectionStretch s = WrappedSectionStretch(section);
  s.end = std::max(s.end, s.start);
  s.mid = s.start + (s.end - s.start) / 2;
  return s;
}

int32_t TimeOf(const TLapTimes& lap, int32_t section) {
  return section >= 0 && section < lap.Sections.size() ? lap.Sections.at(section).SectionTime : 0;
}

bool HasBothTimes(const TLapTimes& lap1, const TLapTimes& lap2, int32_t section) {
  return TimeOf(lap1, section) > 0 && TimeOf(lap2, section) > 0;
}

// The speed traps with their sections: timed sections that are not pit ones ("P" and more).
QList<std::pair<const TSectionData*, int32_t>> SpeedTraps() {
  QList<std::pair<const TSectionData*, int32_t>> traps;
  // The pointers refer to elements of TrackData.TimedSections, so that list must not change while
  // the result is in use. The index refers to SectionList, where the trap is looked up by name; a
  // trap not found there is dropped.
  for (const TSectionData& trap : TrackData.TimedSections) {
    if (!IsLabelledTrap(trap)) continue;
    const int32_t section = FindSection(trap.Name);
    if (section >= 0) traps.append({&trap, section});
  }
  return traps;
}

// Speed gained by lap 1 over the section, in mph or km/h.
double SpeedDifference(int32_t t1, int32_t t2, const TSectionData& section) {
  // Length is in miles and times count units of 1 / (1000 * TimeFactor) seconds, hence 3600000
  // times the factor per hour. For half a mile, factor 1, 10000 against 10100 gives 180 - 178.22 =
  // 1.78 mph, or 2.87 km/h. Both times must be non-zero.
  const double mph =
      (1.0 / t1 - 1.0 / t2) * section.Length * 3600000.0 * std::max(ViewSessionInfo.TimeFactor, 1);
  return ViewSessionInfo.Metric ? mph * 1.609344 : mph;
}

QString PercentOf(double part, double whole) {
  // The sign is turned round so that a loss reads as negative: 100 more than a lap 2 time of 10000
  // gives -1. The whole must not be 0; the callers test it first.
  return FormatDecimals(part / whole * -100.0, std::min(ReportDigits, 2));
}

}  // namespace

TColor DeltaRankColour(int32_t rank) {
  switch (rank) {
    case 1:
      return DeltaR1Color;
    case 2:
      return DeltaR2Color;
    case 3:
      return DeltaR3Color;
    default:
      return DeltaRColor;
  }
}

TColor SectionBandColour(int32_t section, const TLapTimes& lap1, const TLapTimes& lap2, const TLapTimes& diff,
                         TColor trackColor) {
  // With a difference for all sections, the rank among the losses picks the colour; a section
  // without a loss gets DeltaGColor only when both laps timed it.
  if (diff.Sections.size() == TrackData.SectionList.size()) {
    if (TimeOf(diff, section) > 0) return DeltaRankColour(diff.Sections.at(section).Rank);
    return HasBothTimes(lap1, lap2, section) ? DeltaGColor : trackColor;
  }
  // With an incomplete difference the two laps are compared directly and ranks play no part; equal
  // times count as no loss.
  if (TimeOf(lap2, section) > 0 && section < lap1.Sections.size())
    return TimeOf(lap1, section) <= TimeOf(lap2, section) ? DeltaGColor : DeltaRColor;
  return trackColor;
}

int TMapDisplay::BandWidth(const TMapDrawContext& context) const {
  return context.Print ? context.LineWidth : Settings.TrackWidth;
}

void TMapDisplay::DrawStretch(TMapDrawContext& context, int64_t start, int64_t end, TColor colour) {
  const QList<QPoint>& screen = View.TrackScreenPoints;
  if (screen.isEmpty()) return;
  const int step = std::max(Settings.SmoothFactor, 1);
  const auto screenAt = [&screen](int64_t index) {
    return screen.at(std::clamp<int64_t>(index, 0, screen.size() - 1));
  };
  // The last thinned point is replaced by the exact end: start 100, end 110 and step 4 give 3
  // points, 100, 104 and 108, and the last becomes 110. Bands that share a boundary therefore meet
  // there.
  const int64_t count = std::abs(end - start) / step + 1;
  context.Points.resize(count);
  for (int64_t k = 0; k < count; ++k) context.Points[k] = screenAt(start + k * step);
  context.Points.last() = screenAt(end);
  context.BandColor = colour;
  // DrawMapPolyline shifts context.Points in place by the origin, so the points have to be filled
  // afresh for each band.
  DrawMapPolyline(context, BandWidth(context), Settings);
}

TMapLabel& TMapDisplay::LabelControl(TMapDrawContext& context, qsizetype k, int32_t section, QPoint anchor,
                                     TColor colour) {
  // Slots are matched by drawing order k and not by section, so the labels must be asked for in
  // the same order at each redraw while the list is kept. The returned reference holds only until
  // the list grows again.
  if (SectionLabels.size() < k + 1) SectionLabels.resize(k + 1);
  TMapLabel& control = SectionLabels[k];
  control.Background = colour;
  control.FontSize = 0;
  if (control.Tag >= 0) return control;  // placed before (and perhaps dragged since)
  control.Tag = section;
  TSectionData& placed = TrackData.SectionList[section];
  if (placed.X != 0 && placed.Y != 0) {
    control.Bounds.moveTopLeft(View.PointToScreen({placed.X, placed.Y}));
  } else {
    // The anchor includes the origin but label bounds do not; without the subtraction the stored
    // place would depend on the origin.
    const QPoint place = anchor - QPoint(context.OriginX, context.OriginY);
    control.Bounds.moveTopLeft(place);
    const QPoint location = View.ScreenToTrack(place);
    placed.X = location.x();
    placed.Y = location.y();
  }
  return control;
}

void TMapDisplay::DrawSectionColours(TMapDrawContext& context, const TLapTimes& lap1, const TLapTimes& lap2,
                                     const TLapTimes& diff) {
  const QList<QPoint>& screen = View.TrackScreenPoints;
  const auto screenAt = [&screen](int64_t index) {
    return screen.at(std::clamp<int64_t>(index, 0, screen.size() - 1));
  };
  QList<TSectionData>& sections = TrackData.SectionList;
  for (int32_t i = 0; i < sections.size(); ++i) {
    if (!IsShownSection(sections.at(i), Options)) continue;
    context.CurrentSection = i;
    const TSectionStretch stretch = StretchOf(sections.at(i), false);
    if (context.Print && stretch.end < 0) {
      RepairSectionEnd(sections[i]);
      continue;
    }
    if (stretch.start < 0 || stretch.end < 0) continue;  // over the control line: no band
    DrawStretch(context, stretch.start, stretch.end,
                SectionBandColour(i, lap1, lap2, diff, Settings.TrackColor));
  }
  const auto traps = SpeedTraps();
  if (!Options.HideSpeedTraps) {
    for (const auto& [trap, section] : traps) {
      context.CurrentSection = section;
      TColor colour = Settings.TrackColor;
      if (diff.Sections.size() > section) {
        colour = TimeOf(diff, section) > 0 ? DeltaRColor : DeltaGColor;
      } else if (TimeOf(lap2, section) > 0 && section < lap1.Sections.size()) {
        colour = TimeOf(lap1, section) > TimeOf(lap2, section) ? kRed : kGreen;
      }
      const TSectionStretch stretch = StretchOf(sections.at(section), true);
      DrawStretch(context, stretch.start, stretch.end, colour);
    }
  }

  QPainter& canvas = *context.Canvas;
  qsizetype k = 0;
  // The timing lines' names and the boxes drawn so far: a box that would cover one moves to the nearest
  // clear place.
  QList<QRect> taken = context.LineLabels;
  const QRect picture(-context.OriginX, -context.OriginY, context.Width, context.Height);
  const int maxX = context.Width + context.OriginX - 2, maxY = context.Height + context.OriginY - 2;
  // The inner max keeps the limits in order for a picture under 2 pixels, since std::clamp needs
  // low <= high.
  const auto clampX = [maxX](int x) { return std::clamp(x, 0, std::max(maxX, 0)); };
  const auto clampY = [maxY](int y) { return std::clamp(y, 0, std::max(maxY, 0)); };
  // One label: the control placed (kept on the map), the leader line to the section's middle, the box
  // with the name line and the difference below it; a trap's name is on purple of its own on paper.
  const auto label = [&](int32_t section, const QString& name, TColor colour, bool trap,
                         const QString& suffix, const QString& difference) {
    const TSectionStretch stretch = StretchOf(sections.at(section), true);
    UseFont(canvas, Settings.MapFont, ReadableFontColor(colour, Settings.MapFont.Color));
    const QSize nameSize = TextExtent(canvas, name);
    const QPoint p = screenAt(std::min<int64_t>(stretch.mid, screen.size() - 1));
    // A section's name goes above the middle point and a trap's below it, so the two do not start
    // on top of each other at the same spot.
    const QPoint anchor(p.x() - nameSize.width() / 2 + context.OriginX,
                        p.y() + (trap ? 0 : -nameSize.height()) + context.OriginY);
    TMapLabel& control = LabelControl(context, k, section, anchor, colour);
    control.Caption = name;
    control.TextColor = ReadableFontColor(colour, Settings.MapFont.Color);
    const QString text = name + suffix;
    const int differenceWidth = TextExtent(canvas, difference).width();
    const int wide =
        context.Print && trap ? differenceWidth : std::max(TextExtent(canvas, text).width(), differenceWidth);
    const int h = nameSize.height();
    QPoint topLeft = control.Bounds.topLeft();
    // The right edge is corrected before the left, so a box wider than the picture ends up showing
    // its beginning. With width 800, no origin and a box of 120, x = 750 becomes 679.
    if (topLeft.x() + context.OriginX + wide > context.Width - 1)
      topLeft.setX(context.Width - wide - context.OriginX - 1);
    if (topLeft.x() + context.OriginX < 0) topLeft.setX(-context.OriginX);
    if (topLeft.y() + 2 * h > context.Height - 5) topLeft.setY(context.Height - 2 * h - 5);
    if (topLeft.y() + context.OriginY < 0) topLeft.setY(-context.OriginY);
    topLeft = PlaceClear(QRect(topLeft, QSize(wide, 2 * h)), taken, picture);
    // Storing the moved box makes the next redraw start from this place and not from the anchor.
    control.Bounds = QRect(topLeft, QSize(wide, 2 * h));
    taken.append(control.Bounds.adjusted(-1, -1, 1, 1));
    context.Boxes.append(control.Bounds.adjusted(0, 0, 1, 1));
    const QPoint l(clampX(topLeft.x() + context.OriginX), clampY(topLeft.y() + context.OriginY));
    if (stretch.end > 0) {
      const QPoint mid = screenAt(stretch.mid) + QPoint(context.OriginX, context.OriginY);
      canvas.setPen(QPen(Color32(Settings.LabelColor), context.ThinWidth));
      canvas.drawLine(l, QPoint(clampX(mid.x()), clampY(mid.y())));
    }
    const QPoint under(l.x(), std::min(maxY, l.y() + h));
    if (context.Print && trap) {
      canvas.fillRect(QRect(l, nameSize), Color32(colour));
      canvas.fillRect(QRect(under, QPoint(std::min(maxX, l.x() + wide), std::min(maxY, under.y() + h))),
                      Color32(colour));
    } else {
      // Opaque, so that the text reads on the colour it was chosen for.
      canvas.fillRect(QRect(l, QPoint(std::min(maxX, l.x() + wide), std::min(maxY, l.y() + 2 * h))),
                      Color32(colour));
    }
    canvas.setPen(Color32(control.TextColor));
    TextOut(canvas, l.x(), l.y(), text);
    TextOut(canvas, under.x(), under.y(), difference);
    ++k;
  };

  const int32_t factor = std::max(ViewSessionInfo.TimeFactor, 1);
  for (int32_t i = 0; i < sections.size(); ++i) {
    if (!IsShownSection(sections.at(i), Options)) continue;
    context.CurrentSection = i;
    const bool fullDiff = diff.Sections.size() == sections.size();
    const TColor colour = fullDiff && TimeOf(diff, i) <= 0
                              ? DeltaGColor
                              : SectionBandColour(i, lap1, lap2, diff, Settings.TrackColor);
    context.BandColor = colour;
    const QString name = UseAlternateSectionNames ? sections.at(i).Alias : sections.at(i).Name;
    QString suffix;
    if (i < lap1.Sections.size() && lap1.Sections.at(i).Rank > 0)
      suffix = " [" + QString::number(lap1.Sections.at(i).Rank) + "]";
    QString difference;
    if (HasBothTimes(lap1, lap2, i)) {
      const int32_t t1 = TimeOf(lap1, i), t2 = TimeOf(lap2, i);
      // The two readings have opposite signs: when lap 1 is slower, the speed difference is
      // negative and the time difference positive. With factor 10, 10100 against 10000 is 0.01 s.
      difference = Options.ShowSpeed
                       ? FormatDecimals(SpeedDifference(t1, t2, sections.at(i)), std::min(ReportDigits, 3))
                       : FormatDecimals(double(t1 - t2) / 1000.0 / factor,
                                        std::min(ReportDigits, ViewSessionInfo.TimeDigits));
      if (!Options.HidePercent) {
        suffix += " " + PercentOf(t1 - t2, t2) + "%";
        // The section's share of the whole loss, given only for a total above 0, which also keeps
        // 0 from being the divisor. A loss of 50 out of 200 reads -25%.
        if (diff.LapTime > 0 && i < diff.Sections.size())
          difference += "/" + PercentOf(TimeOf(diff, i), static_cast<double>(diff.LapTime)) + "%";
      }
    }
    label(i, name, colour, false, suffix, difference);
  }
  if (!Options.HideSpeedTraps) {
    for (const auto& [trap, section] : traps) {
      if (trap->Length <= 0 && !context.Print) continue;  // on paper every trap is labelled
      context.CurrentSection = section;
      QString difference;
      if (HasBothTimes(lap1, lap2, section)) {
        const int32_t t1 = TimeOf(lap1, section), t2 = TimeOf(lap2, section);
        difference = FormatDecimals(SpeedDifference(t1, t2, sections.at(section)),
                                    std::min(ReportDigits, ViewSessionInfo.TimeDigits));
        if (!Options.HidePercent) difference += "/" + PercentOf(t1 - t2, t2) + "%";
      }
      const QString& alias = sections.at(section).Alias;
      const bool useAlias = UseAlternateSectionNames && (context.Print || !alias.isEmpty());
      label(section, useAlias ? alias : trap->Name, kPurple, true, {}, difference);
    }
  }
  context.CopyToImage = true;
}

}  // namespace tarvik
