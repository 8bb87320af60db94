// Where a car would rejoin if it pitted now: the point of the track that lies the pit stop's time loss
// behind the car (or ahead of it, for a negative time), walked back section by section along the
// chain of timing lines with reference section times, and optionally a band over a range of losses.
// Whole laps of loss do not move the point.
#include <QPainter>

#include "common/rounding.h"
#include "feed/feed_units.h"
#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "trackmap/map_display.h"
#include "trackmap/map_painting.h"

namespace tarvik {

namespace {

// One walk along the sections: where it is and how much time is still to be placed.
struct Walk {
  int32_t section = -1;
  QString from;  // start and end line of the section last taken
  QString to;
  int64_t offset = 0;
};

double Metres(int32_t section) { return TrackData.SectionList.at(section).Length * kMetresPerMile; }
double StartOf(int32_t section) { return TrackData.SectionList.at(section).StartDistance; }

int32_t TimeOf(const TLapTimes& lap, int32_t section) {
  return section >= 0 && section < lap.Sections.size() ? lap.Sections.at(section).SectionTime : 0;
}

bool IsTimedSplit(const TSectionData& section, const TLapTimes& reference, int32_t index) {
  return section.Active && section.SectionType.contains(u'S') && TimeOf(reference, index) >= 1;
}

// The section before (backward) or after (forward) along the chain of lines; over the control line
// the search starts again from the other end of the list.
int32_t NextSection(const Walk& walk, const TLapTimes& reference, bool backward) {
  const QList<TSectionData>& sections = TrackData.SectionList;
  const qsizetype count = sections.size();
  const auto passes = [&](qsizetype i) {
    const TSectionData& s = sections.at(i);
    return IsTimedSplit(s, reference, static_cast<int32_t>(i)) &&
           (backward ? s.End == walk.from : s.Start == walk.to);
  };
  const auto search = [&](qsizetype from) -> int32_t {
    if (backward) {
      for (qsizetype i = from; i >= 0; --i)
        if (passes(i)) return static_cast<int32_t>(i);
    } else {
      for (qsizetype i = from; i < count; ++i)
        if (passes(i)) return static_cast<int32_t>(i);
    }
    return -1;
  };
  const int32_t found = search(backward ? walk.section - 1 : walk.section + 1);
  const QString& controlLine = TrackData.ControlLine;
  if (found >= 0 && (backward ? sections.at(found).Start : sections.at(found).End) != controlLine)
    return found;
  return search(backward ? count - 1 : 0);
}

// Walks on until the time left is placed; false when the chain breaks.
bool WalkSections(Walk& walk, const TLapTimes& reference, bool backward) {
  while (walk.offset < 0) {
    const int32_t found = NextSection(walk, reference, backward);
    if (found < 0) return false;
    const TSectionData& section = TrackData.SectionList.at(found);
    walk.offset += TimeOf(reference, found);
    walk.from = section.Start;
    walk.to = section.End;
    walk.section = found;
  }
  return true;
}

// The lap distance a walk ends at, measured from its section's start (behind) or end (ahead).
std::optional<double> PointOf(Walk& walk, const TLapTimes& reference, bool ahead) {
  if (walk.offset < 0 && !WalkSections(walk, reference, !ahead)) return std::nullopt;
  const int32_t time = TimeOf(reference, walk.section);
  if (walk.section >= reference.Sections.size() || time <= 0) return std::nullopt;
  const double share = static_cast<double>(walk.offset) / time * Metres(walk.section);
  return ahead ? StartOf(walk.section) + Metres(walk.section) - share : StartOf(walk.section) + share;
}

// The reference lap of the car's section: its own green laps or the leader's under green, the caution
// averages under yellow.
const TLapTimes* ReferenceFor(const TCompetitorInfo& car, int32_t section) {
  const QChar flag = ViewSessionInfo.TrackStatus.at(0);
  const auto covers = [section](const TLapTimes& lap) { return lap.Sections.size() > section; };
  if (flag == u'G') {
    if (covers(car.LastGreenLap)) return &car.LastGreenLap;
    return covers(ReferenceLap) ? &ReferenceLap : nullptr;
  }
  if (flag == u'Y') {
    if (covers(SectionAverages)) return &SectionAverages;
    return covers(ReferenceLap) ? &ReferenceLap : nullptr;
  }
  return nullptr;
}

// The fuel to put in: what was used since the tank was last filled, at most a tankful.
double FuelToFill(const TCompetitorInfo& car) {
  if (car.Laps < 0 || car.Laps >= car.LapTimes.size()) return 0;
  return std::min(car.FuelCapacity, car.LapTimes.at(car.Laps).FuelUsed);
}

// The time lost in the pit less every whole lap it spans, in one step: a lap time of a few time units
// from the feed must not make it count lap by lap.
int64_t LossWithinALap(int64_t loss, int64_t lapTime) {
  if (lapTime <= 0 || loss <= lapTime) return loss;
  const int64_t within = loss % lapTime;
  return within == 0 ? lapTime : within;
}

}  // namespace

std::optional<TPostPitStretch> ProjectPostPit(QString carNumber, int32_t postPitTime, int32_t range) {
  const QString& status = ViewSessionInfo.TrackStatus;
  if (status.isEmpty() || !QStringLiteral("GKY").contains(status.at(0))) return std::nullopt;
  if (carNumber.isEmpty()) carNumber = TeamCar.Number;
  if (carNumber.isEmpty()) return std::nullopt;
  if (postPitTime == -1) postPitTime = PitStopTime;
  if (range == -1) range = PitStopRange;
  const int32_t slot = FindCompetitor(carNumber);
  if (slot < 0 || slot >= ViewCompetitors->size()) return std::nullopt;
  const TCompetitorInfo& car = ViewCompetitors->at(slot);
  if (car.Status != QLatin1String("Active")) return std::nullopt;
  const int64_t loss = LossWithinALap(postPitTime, car.LapTime);
  const int32_t section = car.Telemetry.SectionIndex;
  if (section < 0 || section >= TrackData.SectionList.size()) return std::nullopt;
  const TLapTimes* chosen = ReferenceFor(car, section);
  if (!chosen) return std::nullopt;
  const TLapTimes reference = *chosen;
  const double into = car.Telemetry.LastLineDistance - StartOf(section);
  const double metres = Metres(section);
  const int32_t time = TimeOf(reference, section);
  const double factor = std::max(LiveSessionInfo.TimeFactor, 1);
  const Walk start{section, car.Telemetry.LastLine, TrackData.SectionList.at(section).End, 0};
  const auto offsetFrom = [&](double timeInSection, double lost) {
    return metres > 0 ? Round(timeInSection - lost) : int64_t{0};
  };

  TPostPitStretch stretch;
  stretch.range = range;
  if (loss >= 0) {
    double lost = static_cast<double>(loss);
    if (FuelFlowRate > 0) lost += FuelToFill(car) / FuelFlowRate * 1000.0 * factor;
    Walk walk = start;
    walk.offset = offsetFrom(into / metres * time, lost);
    const std::optional<double> point = PointOf(walk, reference, false);
    if (!point) return std::nullopt;
    stretch.point = stretch.otherEnd = *point;
    if (range != 0) {
      const double reached = Metres(walk.section);
      const double reachedTime =
          reached > 0 ? (stretch.point - StartOf(walk.section)) / reached * TimeOf(reference, walk.section)
                      : 0;
      walk.offset = reached > 0 ? Round(reachedTime - range) : 0;
      stretch.otherEnd = PointOf(walk, reference, false).value_or(stretch.point);
    }
  } else {
    const double ahead = -static_cast<double>(loss);
    Walk walk = start;
    walk.offset = offsetFrom((metres - into) / metres * time, ahead);
    const std::optional<double> point = PointOf(walk, reference, true);
    if (!point) return std::nullopt;
    stretch.point = stretch.otherEnd = *point;
    if (range != 0) {
      Walk band = start;
      band.offset = offsetFrom((metres - into) / metres * time, ahead - range);
      stretch.otherEnd = PointOf(band, reference, true).value_or(stretch.point);
    }
  }
  return stretch;
}

void TMapDisplay::DrawPostPitCar(QString carNumber, int32_t postPitTime, int32_t range, TColor color) {
  if (!Options.DisplayPostPitCar) return;
  const std::optional<TPostPitStretch> stretch = ProjectPostPit(carNumber, postPitTime, range);
  if (!stretch) return;
  // The band is drawn from its rear end forward.
  const double pp = stretch->point, pe = stretch->otherEnd;
  if (stretch->range < 0) {
    DrawPostPitRange(pp, pe - pp, color);
  } else if (stretch->range > 0) {
    DrawPostPitRange(pe, pp - pe, color);
  } else {
    DrawPostPitRange(pp, 0, color);
  }
}

void TMapDisplay::DrawPostPitRange(double startDistance, double length, TColor color) {
  const QList<QPoint>& screen = View.TrackScreenPoints;
  if (screen.size() < 2) return;
  if (color == kNoColour) color = Settings.PostPitCarColor;
  const int step = std::max(Settings.SmoothFactor, 1);
  const int64_t last = screen.size() - 1;
  if (startDistance < 0) startDistance += static_cast<double>(last);  // a stretch begun before the line
  const auto wrapped = [last](int64_t index) {
    return std::clamp<int64_t>(index > last ? index % last : index, 0, last);
  };
  if (length > step) {
    const int64_t n = std::abs(Round(length)) / step + 1;
    QList<QPoint> points(n);
    for (int64_t k = 0; k < n; ++k) points[k] = screen.at(wrapped(Round(startDistance) + k * step));
    points.last() = screen.at(wrapped(Round(startDistance + length)));
    DrawPostPitPolyline(points, color);
  } else if (length < 0) {
    length += static_cast<double>(last);
    const int64_t n = std::abs(Round(length)) / step + 1;
    const int64_t first = Round(startDistance);
    QList<QPoint> before(n, screen.at(last));
    for (int64_t k = 0; k < n - 1 && first + k * step < last; ++k)
      before[k] = screen.at(std::clamp<int64_t>(first + k * step, 0, last));
    DrawPostPitPolyline(before, color);
    const double end = startDistance + length - static_cast<double>(last);
    QList<QPoint> after(n, screen.at(std::clamp<int64_t>(Round(end), 0, last)));
    for (int64_t k = 0; k < n - 1 && k * step < last && k * step < end; ++k) after[k] = screen.at(k * step);
    DrawPostPitPolyline(after, color);
  } else {
    const int64_t index = startDistance < 0 ? 0 : std::min<int64_t>(Trunc(startDistance), last);
    TCarGlyph glyph;
    glyph.Fill = Color32(color);
    glyph.Edge = QColor(0, 0, 0);
    std::optional<QPainter> own;
    QPainter* canvas = car_canvas_;
    if (!canvas) canvas = &own.emplace(&bmpBuffer);
    canvas->setRenderHint(QPainter::Antialiasing);
    DrawCarCircle(*canvas, screen.at(index), Settings.PostPitSize, Settings.PostPitSize, glyph);
  }
}

void TMapDisplay::DrawPostPitPolyline(const QList<QPoint>& points, TColor color) {
  std::optional<QPainter> own;
  QPainter* canvas = car_canvas_;
  if (!canvas) canvas = &own.emplace(&bmpBuffer);
  canvas->save();
  canvas->setRenderHint(QPainter::Antialiasing);
  canvas->setBrush(Qt::NoBrush);
  canvas->setPen(
      QPen(Color32(color, 0xBF), Settings.PostPitSize, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  canvas->drawPolyline(points.constData(), static_cast<int>(points.size()));
  canvas->restore();
}

}  // namespace tarvik
