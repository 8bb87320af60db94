#pragma once
// Thinning of a line series that holds more points than the plot has room for: the points are taken
// in columns (runs of points that fall on a few pixels), and of each column only the first, the
// lowest, the highest and the last are kept, in their order. A line through what is kept covers the
// same heights in each column and joins the columns as the whole line does.
#include <QList>
#include <array>
#include <functional>
#include <optional>

#include "graphs/chart_model.h"

namespace tarvik {

class PointColumn {
 public:
  void Add(const ChartPoint& point);
  // Appends the column's kept points to `points`, each first completed by `complete(point, place)`
  // when given, `place` being its place among the points added to the column (so that a label is made
  // for the kept points alone), and starts the next column.
  void Flush(QList<ChartPoint>& points, const std::function<void(ChartPoint&, qsizetype)>& complete = {});
  bool IsEmpty() const { return count_ == 0; }

 private:
  // The first, lowest, highest and last point, each with its place in the column.
  struct Kept {
    ChartPoint Point;
    qsizetype Index = 0;
  };
  std::array<std::optional<Kept>, 4> kept_{};
  qsizetype count_ = 0;
};

}  // namespace tarvik
