/*
 * Works out each car's gap to a reference car from the running order, and finds the car whose mark
 * lies under a point. Both use the zone list, indexed by car slot: the first stores gaps in it,
 * the second searches its rectangles.
 */
#include "scoreboard/linear_map_gaps.h"

#include <algorithm>

#include "common/rounding.h"

namespace tarvik {
namespace {

bool OnTrackLine(const TCompetitorInfo& car, const TTrackData& track) {
  const int index = car.Telemetry.TimeLineIndex;
  return index >= 0 && index < track.TimeLines.size() && !track.TimeLines[index].HasTrackTimeLine;
}

}  // namespace

// Entry 0 of the order is never used. The sum runs from behind the reference to the end, then on
// from entry 1: with four cars, reference 2 and gaps of 10, cars 3, 4 and 1 get 10, 20 and 30, and
// 40 is returned.
std::optional<double> CalcTrackGaps(int reference, const TArrayOfScoreboard& order, ArrayOfCompetitors& cars,
                                    const TTrackData& track, double tu, QList<THitZone>& zones) {
  const auto validSlot = [&](int index) {
    return index > 0 && index < order.size() && order[index].Slot >= 0 && order[index].Slot < cars.size() &&
           order[index].Slot < zones.size();
  };
  if (!validSlot(reference)) return std::nullopt;
  const TCompetitorInfo& ref = cars[order[reference].Slot];
  const int64_t refStart = ref.SectionStartTime;
  const double lastLap = double(ref.LapTime);
  double sum = 0;
  const auto visit = [&](int index, double window) {
    if (!validSlot(index)) return;
    const int slot = order[index].Slot;
    TCompetitorInfo& car = cars[slot];
    double gap = 0;
    if (OnTrackLine(car, track)) {
      // A car whose section start is too old adds nothing but still takes the sum so far.
      if (double(car.SectionStartTime) > double(refStart) - window) sum += car.GapOnTrack;
      gap = sum;
    }
    zones[slot].Gap2Us = gap;
    car.TrackGap2Us = RoundToInt(gap);
  };
  const double behindWindow = std::max(60000 * tu, lastLap);
  for (qsizetype i = reference + 1; i < order.size(); ++i) visit(int(i), behindWindow);
  const double aheadWindow = std::max(10.0, lastLap);
  for (int i = 1; i <= reference; ++i) visit(i, aheadWindow);
  const int refSlot = order[reference].Slot;
  // Must follow the loops, since the last visit gave the reference the full sum.
  zones[refSlot].Gap2Us = 0;
  cars[refSlot].TrackGap2Us = 0;
  return sum;
}

int HitCar(const QList<THitZone>& zones, QPoint point, QSize client, bool horizontal) {
  const auto find = [&zones](QPoint at) {
    for (qsizetype slot = 0; slot < zones.size(); ++slot) {
      const QRect& zone = zones[slot].Zone;
      if (zone.isEmpty()) continue;
      // QRect::right() is left + width - 1, so the + 1 includes the outer edge.
      if (at.x() >= zone.left() && at.x() <= zone.right() + 1 && at.y() >= zone.top() &&
          at.y() <= zone.bottom() + 1)
        return int(slot);
    }
    return -1;
  };
  if (const int slot = find(point); slot >= 0) return slot;
  const int halfWidth = client.width() / 2;
  if (point.x() < halfWidth) return find({point.x() + halfWidth - 10, point.y()});
  // In a 640 wide horizontal map, a miss at x = 400 is tried again at 90.
  if (horizontal) return find({point.x() - halfWidth + 10, point.y()});
  return find({point.x(), point.y() + client.height() / 2 + 10});
}

}  // namespace tarvik
