// The summary map: the track coloured by where one listed lap loses against another, every shown
// section and speed trap with its name label, and under each label a table of the listed laps (the
// optimal lap, the first car, the team cars) with their rank in that section and their time, the
// difference or the speed.
#include "trackmap/summary_map.h"

#include <QPainter>

#include "common/fixed_format.h"
#include "common/rounding.h"
#include "feed/feed_units.h"
#include "model/competitor_registry.h"
#include "model/lap_deltas.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "trackmap/map_display.h"
#include "trackmap/map_editing.h"
#include "trackmap/map_painting.h"
#include "trackmap/section_stretch.h"

namespace tarvik {

namespace {

constexpr TColor kPurple = 0x800080;
constexpr double kKilometresPerMile = 1.609344;

bool IsViewSlot(int32_t slot) { return slot >= 0 && slot < ViewCompetitors->size(); }

int32_t SectionTimeOf(const TLapTimes& lap, int32_t section) {
  return section >= 0 && section < lap.Sections.size() ? lap.Sections.at(section).SectionTime : 0;
}

int32_t SectionRankOf(const TLapTimes& lap, int32_t section) {
  return section >= 0 && section < lap.Sections.size() ? lap.Sections.at(section).Rank : 0;
}

TLapTimes Difference(TLapTimes a, TLapTimes b) {
  TLapTimes difference;
  LapDifference(difference, a, b, false);
  return difference;
}

double SpeedFactor() {
  const double factor = 3600000.0 * std::max(ViewSessionInfo.TimeFactor, 1);
  return ViewSessionInfo.Metric ? factor * kKilometresPerMile : factor;
}

QString SpeedCell(double speed) { return FormatFixed(speed, 6, std::min(ReportDigits, 3)); }

// The loss colour of a section in a difference: no loss, or by the loss's rank.
TColor LossColour(const TLapTimes& difference, int32_t section) {
  return SectionTimeOf(difference, section) <= 0 ? DeltaGColor
                                                 : DeltaRankColour(SectionRankOf(difference, section));
}

// The label text of a section: its alias while aliases are shown, else its name.
QString SectionCaption(const TSectionData& section) {
  return UseAlternateSectionNames ? section.Alias : section.Name;
}

// The speed traps the summary shows, each with its section's index.
QList<std::pair<QString, int32_t>> SummaryTraps() {
  QList<std::pair<QString, int32_t>> traps;
  for (const TSectionData& trap : TrackData.TimedSections) {
    if (!IsLabelledTrap(trap)) continue;
    const int32_t section = FindSection(trap.Name);
    if (section >= 0) traps.append({trap.Name, section});
  }
  return traps;
}

// The tables' font goes no smaller than this (points) to find room on the map.
constexpr int kSmallestTableFont = 6;

// The widths of a table's columns and the height of its row bands, in the canvas' font.
struct TableMetrics {
  int name = 0;
  int rank = 0;
  int time = 0;
  int band = 0;
  int Width() const { return name + rank + time; }
};

// The name column takes the widest row label (and 5 pixels) or the widest holder of a best time.
TableMetrics MeasureTables(const QPainter& canvas, const QList<TLapTimes>& laps, const QStringList& holders) {
  TableMetrics metrics;
  for (const TLapTimes& row : laps)
    metrics.name = std::max(metrics.name, TextExtent(canvas, row.Driver).width());
  metrics.name += 5;
  for (const QString& holder : holders)
    metrics.name = std::max(metrics.name, TextExtent(canvas, holder).width());
  metrics.rank = TextExtent(canvas, QStringLiteral("XXX")).width();
  metrics.time = TextExtent(canvas, QStringLiteral("XXX.XXXX")).width();
  metrics.band = TextExtent(canvas, QStringLiteral("Xg")).height();
  return metrics;
}

// A labelled section or speed trap of the summary, and where its label and its table lie.
struct SummaryItem {
  int32_t section = -1;
  int64_t start = 0;
  int64_t end = 0;
  QString caption;
  TColor colour = 0;
  bool trap = false;
  QRect label{};  // the label's line, the top of the table
  QRect table{};
};

}  // namespace

QStringList TeamCarItems(const QString& teamCars) {
  QStringList items;
  QString item;
  bool quoted = false;
  for (const QChar c : teamCars) {
    if (c == u'"') {
      quoted = !quoted;
    } else if (!quoted && (c == u',' || c.isSpace())) {
      if (!item.isEmpty()) items.append(item);
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.isEmpty()) items.append(item);
  return items;
}

TSummaryLaps SummaryLaps(bool vsBestLap, bool vsBestSplits) {
  TSummaryLaps summary;
  TLapTimes optimal = SessionBestLap;
  optimal.Driver = QStringLiteral("Optimal");
  summary.Laps.append(optimal);
  summary.Caption = QStringLiteral("Summary");
  const bool optimalLaps = !vsBestLap && vsBestSplits;
  const QString choice =
      optimalLaps ? QStringLiteral("Summary vs Best Splits") : QStringLiteral("Summary vs Best Lap");
  const auto append = [&summary, optimalLaps](int32_t slot) {
    const TCompetitorInfo& car = ViewCompetitors->at(slot);
    TLapTimes lap = optimalLaps ? car.OptimalLap : car.FastLapData;
    lap.Driver = car.LastName;
    summary.Laps.append(lap);
  };
  if (ViewRunningOrder->size() > 1) {
    const bool race = LiveSessionInfo.RunType == QLatin1String("R") && FastLapOrder.size() > 1;
    const int32_t slot = race ? FastLapOrder.at(1).Slot : ViewRunningOrder->at(1).Slot;
    if (IsViewSlot(slot)) {
      append(slot);
      summary.Caption = choice;
    }
  }
  for (const QString& number : TeamCarItems(TeamCars)) {
    const int32_t slot = FindCompetitor(number);
    if (IsViewSlot(slot)) append(slot);
  }
  const QList<TLapTimes>& laps = summary.Laps;
  if (laps.size() >= 3) {
    summary.Difference = Difference(laps.at(2), vsBestSplits ? laps.at(0) : laps.at(1));
  } else if (laps.size() == 2) {
    summary.Difference = Difference(laps.at(1), laps.at(0));
    summary.Caption = QStringLiteral("Summary vs Best Splits");
  }
  return summary;
}

QString SummaryTimeText(int64_t time) {
  const double factor = std::max(LiveSessionInfo.TimeFactor, 1);
  return FormatFixed(static_cast<double>(time) / 1000.0 / factor, 7, LiveSessionInfo.TimeDigits);
}

QString SummarySpeedText(double sectionMiles, int64_t time) {
  if (time <= 0) throw TMapDrawingError("a section without a time has no speed");
  return SpeedCell(sectionMiles * SpeedFactor() / static_cast<double>(time));
}

QString SummarySpeedDifferenceText(double sectionMiles, int64_t time, int64_t reference) {
  if (time <= 0 || reference <= 0) throw TMapDrawingError("a section without a time has no speed");
  return SpeedCell((1.0 / time - 1.0 / reference) * SpeedFactor() * sectionMiles);
}

void TMapDisplay::DrawSummaryMap(TMapDrawContext& context) {
  if (SessionBestLap.LapTime <= 0) {
    DrawBaseTrack(context);
    context.CopyToImage = true;
    return;
  }
  const TSummaryLaps summary = SummaryLaps(Options.VsBestLap, Options.VsBestSplits);
  Caption = summary.Caption;
  DrawAnalysisData(context, summary.Laps, summary.Difference);
  context.CopyToImage = true;
}

void TMapDisplay::DrawAnalysisData(TMapDrawContext& context, const QList<TLapTimes>& laps,
                                   const TLapTimes& difference) {
  QPainter& canvas = *context.Canvas;
  QList<TSectionData>& sections = TrackData.SectionList;
  const QList<QPoint>& screen = View.TrackScreenPoints;
  if (screen.isEmpty() || laps.isEmpty()) return;
  const auto screenAt = [&screen](int64_t index) {
    return screen.at(std::clamp<int64_t>(index, 0, screen.size() - 1));
  };
  const int64_t lap = WholeLapMetres();
  const TLapTimes base =
      difference.LapTime > 0 || laps.size() < 2 ? difference : Difference(laps.at(0), laps.at(1));
  const bool fullBase = base.Sections.size() == sections.size();
  const auto baseColour = [&](int32_t i) { return fullBase ? LossColour(base, i) : Settings.TrackColor; };
  const auto traps = Options.HideSpeedTraps ? QList<std::pair<QString, int32_t>>() : SummaryTraps();

  // Phase 1: the shown sections' bands; a section without a known end is repaired from its end line
  // for the next drawing and takes no label now.
  QList<SummaryItem> items;
  for (int32_t i = 0; i < sections.size(); ++i) {
    if (!IsShownSection(sections.at(i), Options)) continue;
    const TSectionStretch stretch = SectionStretch(sections.at(i));
    if (stretch.end < 0) {
      RepairSectionEnd(sections[i]);
      continue;
    }
    if (stretch.start < 0) continue;
    DrawStretch(context, stretch.start, stretch.end, baseColour(i));
    items.append({i, stretch.start, stretch.end, SectionCaption(sections.at(i)), context.BandColor, false});
  }
  // Phase 2: the speed traps' bands.
  for (const auto& [name, i] : traps) {
    TSectionStretch stretch = SectionStretch(sections.at(i));
    if (stretch.start < 0) stretch.start += lap;
    stretch.end = std::max(stretch.end, stretch.start);
    const TColor colour = laps.size() < 2              ? Settings.TrackColor
                          : SectionTimeOf(base, i) > 0 ? DeltaRColor
                                                       : DeltaGColor;
    DrawStretch(context, stretch.start, stretch.end, colour);
    items.append({i, stretch.start, stretch.end, UseAlternateSectionNames ? sections.at(i).Alias : name,
                  kPurple, true});
  }

  // Each item's label control, placed before (perhaps dragged since) or at its reference point.
  const auto middle = [&screen, &screenAt](const SummaryItem& item) {
    const int64_t mid = item.start + (item.end - item.start) / 2;
    return mid < screen.size() - 1 ? screenAt(mid) : screen.last();
  };
  QList<QPoint> starts;
  UseFont(canvas, Settings.MapFont, Settings.MapFont.Color);
  for (qsizetype t = 0; t < items.size(); ++t) {
    const SummaryItem& item = items.at(t);
    const QSize size = TextExtent(canvas, item.caption);
    const QPoint p = middle(item);
    const QPoint reference(p.x() - size.width() / 2 + context.OriginX,
                           p.y() - size.height() + context.OriginY);
    TMapLabel& label = LabelControl(context, t, item.section, reference, item.colour);
    if (!item.trap) label.Background = item.colour;
    label.Caption = item.caption;
    label.TextColor = item.trap ? kWhite : ReadableFontColor(label.Background, Settings.MapFont.Color);
    starts.append(label.Bounds.topLeft());
  }

  // The tables: a column of row labels (as wide as the widest holder of a section's best time, so that
  // every table keeps the room it was placed in), ranks and times or speeds, a row per lap under the
  // label. Each label goes with its table to the nearest place, kept on the map, clear of the timing
  // lines' names and of the tables placed before it; where the map has no room for them all, in a
  // smaller font.
  const auto holderOf = [&](int32_t i) {
    const int32_t slot =
        FindCompetitor(SectionTimeOf(laps.at(0), i) > 0 ? laps.at(0).Sections.at(i).Name.text() : QString());
    return IsViewSlot(slot) ? ViewCompetitors->at(slot).LastName : QStringLiteral("Optimal");
  };
  QStringList holders;
  for (int32_t i = 0; i < sections.size(); ++i)
    if (IsShownSection(sections.at(i), Options)) holders.append(holderOf(i));
  for (const auto& trap : traps) holders.append(holderOf(trap.second));
  const QRect area(0, 0, context.Width, context.Height);
  TableMetrics metrics;
  const auto layOut = [&] {
    QList<QRect> taken = context.LineLabels;
    bool clear = true;
    for (qsizetype t = 0; t < items.size(); ++t) {
      SummaryItem& item = items[t];
      const QSize size = TextExtent(canvas, item.caption);
      QPoint topLeft = starts.at(t);
      if (topLeft.x() + context.OriginX > context.Width - 1)
        topLeft.setX(context.Width - context.OriginX - 1);
      if (topLeft.x() + context.OriginX < 0) topLeft.setX(-context.OriginX);
      if (topLeft.y() + 2 * size.height() > context.Height - 5)
        topLeft.setY(context.Height - 2 * size.height() - 5);
      if (topLeft.y() + context.OriginY < 0) topLeft.setY(-context.OriginY);
      const QSize table(std::max(size.width(), metrics.Width()), size.height() * int(laps.size() + 1));
      const std::optional<QPoint> place = ClearPlace(QRect(topLeft, table), taken, area);
      clear = clear && place.has_value();
      item.label = QRect(place.value_or(topLeft), size);
      item.table = QRect(place.value_or(topLeft), table);
      taken.append(item.table.adjusted(-1, -1, 1, 1));
    }
    return clear;
  };
  TMapFont font = Settings.MapFont;
  for (;;) {
    UseFont(canvas, font, font.Color);
    metrics = MeasureTables(canvas, laps, holders);
    if (layOut() || font.Size <= kSmallestTableFont) break;
    --font.Size;
  }

  // The labels at their places, each with a leader line to its section's middle.
  const int maxX = context.Width + context.OriginX - 2, maxY = context.Height + context.OriginY - 2;
  const QPoint origin(context.OriginX, context.OriginY);
  for (qsizetype t = 0; t < items.size(); ++t) {
    const SummaryItem& item = items.at(t);
    TMapLabel& label = SectionLabels[t];
    label.Bounds = item.label;
    label.FontSize = font.Size == Settings.MapFont.Size ? 0 : font.Size;
    context.Boxes.append(item.table);
    UseFont(canvas, font, item.trap ? kWhite : font.Color);
    // A section's name shows in its label control on screen; on paper it is printed in its colour.
    if (context.Print && !item.trap) {
      canvas.fillRect(item.label.translated(origin), Color32(item.colour));
      UseFont(canvas, font, label.TextColor);
    }
    if (item.trap || context.Print)
      TextOut(canvas, item.label.x() + context.OriginX, item.label.y() + context.OriginY, item.caption);
    if (item.end <= 0) continue;
    const QPoint to = middle(item) + origin;
    canvas.setPen(Color32(Settings.LabelColor));
    canvas.drawLine(
        QPoint(std::clamp(item.label.x() + context.OriginX, 0, std::max(maxX, 0)),
               std::clamp(item.label.y() + context.OriginY, 0, std::max(maxY, 0))),
        QPoint(std::clamp(to.x(), 0, std::max(maxX, 0)), std::clamp(to.y(), 0, std::max(maxY, 0))));
  }
  UseFont(canvas, font, font.Color);

  // Each row's band is painted solid, so that its text reads on the colour its text colour was chosen
  // for (a see-through band takes the colours beneath it); the text colour goes on from row to row.
  TColor textColour = font.Color;
  const auto band = [&](int x, int y, TColor colour) {
    canvas.fillRect(QRect(x, y, metrics.Width(), metrics.band), Color32(colour));
    textColour = ReadableFontColor(colour, textColour);
    canvas.setPen(Color32(textColour));
  };
  const auto rightAligned = [&](int right, int y, const QString& text) {
    TextOut(canvas, right - TextExtent(canvas, text).width(), y, text);
  };
  const auto optimalRow = [&](const TMapLabel& label, int32_t i, const QString& value) {
    const int x = label.Bounds.left() + context.OriginX, y = label.Bounds.bottom() + 1 + context.OriginY;
    band(x, y, Settings.LeaderColor);
    TextOut(canvas, x, y, holderOf(i));
    rightAligned(x + metrics.Width(), y, value);
  };
  const auto row = [&](const TMapLabel& label, qsizetype k, int32_t i, const TLapTimes& loss,
                       const QString& value) {
    const int x = label.Bounds.left() + context.OriginX;
    const int y = label.Bounds.top() + (k + 1) * label.Bounds.height() + context.OriginY;
    band(x, y, LossColour(loss, i));
    TextOut(canvas, x, y, laps.at(k).Driver);
    rightAligned(x + metrics.name + metrics.rank, y, QString::number(SectionRankOf(laps.at(k), i)));
    rightAligned(x + metrics.Width(), y, value);
  };
  const auto labelFor = [&](qsizetype at, const TSectionData& section) -> const TMapLabel* {
    if (at >= SectionLabels.size() || SectionLabels.at(at).Tag < 0 ||
        SectionLabels.at(at).Caption != SectionCaption(section)) {
      Caption = QStringLiteral("Error drawing Analysis Data, label count does not match");
      return nullptr;
    }
    return &SectionLabels.at(at);
  };
  // Row k against the row its times are compared with, and against the optimal lap (the traps).
  QList<TLapTimes> losses, lossesToOptimal;
  for (qsizetype k = 0; k < laps.size(); ++k) {
    losses.append(Difference(laps.at(k), laps.at(Options.VsBestLap && laps.size() > 1 ? 1 : 0)));
    lossesToOptimal.append(Difference(laps.at(k), laps.at(0)));
  }
  const bool ownFirstRow = !Options.VsBestSplits;

  // The tables' small texts are written without smoothing, in exactly the colour chosen for their
  // band (smoothed, their thin strokes blend into it and read fainter).
  QFont plain = canvas.font();
  plain.setStyleStrategy(QFont::NoAntialias);
  canvas.setFont(plain);

  // Phase 3: a table under each section's label.
  if (Settings.TrackWidth == 0) Settings.TrackWidth = 5;
  qsizetype t = 0;
  for (int32_t i = 0; i < sections.size(); ++i) {
    if (!IsShownSection(sections.at(i), Options)) continue;
    const TMapLabel* label = labelFor(t++, sections.at(i));
    if (!label) continue;
    optimalRow(*label, i, SummaryTimeText(SectionTimeOf(laps.at(0), i)));
    for (qsizetype k = 1; k < laps.size(); ++k) {
      const int32_t time =
          k == 1 && ownFirstRow ? SectionTimeOf(laps.at(1), i) : SectionTimeOf(losses.at(k), i);
      row(*label, k, i, losses.at(k), SummaryTimeText(time));
    }
  }
  // Phase 4: a table of speeds under each speed trap's label, always against the optimal lap.
  for (const auto& [name, i] : traps) {
    const TMapLabel* label = labelFor(t++, sections.at(i));
    if (!label) continue;
    const double miles = sections.at(i).Length;
    const int32_t optimal = SectionTimeOf(laps.at(0), i);
    optimalRow(*label, i, SummarySpeedText(miles, optimal));
    for (qsizetype k = 1; k < laps.size(); ++k) {
      const int32_t time = SectionTimeOf(laps.at(k), i);
      QString value;
      if (k == 1 && ownFirstRow && time > 0) {
        value = SummarySpeedText(miles, time);
      } else if (time > 0) {
        value = SummarySpeedDifferenceText(miles, time, optimal);
      }
      row(*label, k, i, lossesToOptimal.at(k), value);
    }
  }
  context.CopyToImage = true;
}

}  // namespace tarvik
