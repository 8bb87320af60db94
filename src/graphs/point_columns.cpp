/*
 * Reduces a run of points to at most four by updating four slots on each Add, which Flush then
 * sorts, strips of repeats and empties for the next run.
 */
#include "graphs/point_columns.h"

#include <utility>

namespace tarvik {

namespace {

enum KeptPlace { kFirst, kLowest, kHighest, kLast };

}  // namespace

void PointColumn::Add(const ChartPoint& point) {
  const Kept kept{point, count_++};
  if (!kept_[kFirst]) kept_[kFirst] = kept;
  // The strict comparison keeps the earliest of equal lows, as the next line does for highs.
  if (!kept_[kLowest] || point.Y < kept_[kLowest]->Point.Y) kept_[kLowest] = kept;
  if (!kept_[kHighest] || point.Y > kept_[kHighest]->Point.Y) kept_[kHighest] = kept;
  kept_[kLast] = kept;
}

void PointColumn::Flush(QList<ChartPoint>& points,
                        const std::function<void(ChartPoint&, qsizetype)>& complete) {
  std::array<const Kept*, 4> order{};
  qsizetype size = 0;
  for (const std::optional<Kept>& kept : kept_) {
    if (kept) order[size++] = &*kept;
  }
  // Four at most: an insertion in place puts them in the column's order.
  for (qsizetype i = 1; i < size; ++i) {
    for (qsizetype j = i; j > 0 && order[j]->Index < order[j - 1]->Index; --j)
      std::swap(order[j], order[j - 1]);
  }
  for (qsizetype i = 0; i < size; ++i) {
    // One point can fill several slots: heights 5, 2, 9 give places 0, 1, 2, 2, so three points
    // come out.
    if (i > 0 && order[i]->Index == order[i - 1]->Index) continue;
    points.append(order[i]->Point);
    if (complete) complete(points.last(), order[i]->Index);
  }
  kept_ = {};
  count_ = 0;
}

}  // namespace tarvik
