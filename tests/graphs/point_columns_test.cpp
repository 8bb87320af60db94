// The thinning of a column of points: its first, lowest, highest and last point kept in their order.
#include "graphs/point_columns.h"

#include <gtest/gtest.h>

#include <QList>

namespace tarvik {
namespace {

// Strips labels, colours and X values away so that a table case can state what survives a flush as
// a bare list of heights, in the order the points were written.
QList<double> Heights(const QList<ChartPoint>& points) {
  QList<double> heights;
  for (const ChartPoint& point : points) heights.append(point.Y);
  return heights;
}

TEST(PointColumnTest, KeepsTheFirstLowestHighestAndLastInTheirOrder) {
  struct Case {
    const char* name;
    QList<double> column;
    QList<double> kept;
  };
  const Case cases[] = {
      {"empty", {}, {}},
      {"one point", {7}, {7}},
      {"rising: the first is the lowest, the last the highest", {1, 2, 3, 4, 5}, {1, 5}},
      {"zigzag: the first of equal lows", {3, 1, 4, 1, 5, 9, 2, 6}, {3, 1, 9, 6}},
      {"the highest before the lowest", {5, 9, 0, 4}, {5, 9, 0, 4}},
      {"flat", {2, 2, 2}, {2, 2}},
  };
  // The zigzag case traced: 3 is the first point, 1 at place 1 the lowest (the equal low at place
  // 3 loses), 9 at place 5 the highest and 6 at place 7 the last. A point that fills several of
  // these roles is written once, which is why the flat column gives two points and not four.
  for (const Case& c : cases) {
    PointColumn column;
    for (qsizetype i = 0; i < c.column.size(); ++i) column.Add({double(i), c.column.at(i)});
    QList<ChartPoint> points;
    // Each kept point is completed with its place in the column.
    column.Flush(points, [](ChartPoint& point, qsizetype place) { point.Label = QString::number(place); });
    EXPECT_EQ(Heights(points), c.kept) << c.name;
    // X was set to the index at Add, so the label must equal it: the place counts the points
    // added, not those kept, and the zigzag's 9 gets "5" rather than "2".
    for (const ChartPoint& point : points) EXPECT_EQ(point.Label, QString::number(point.X)) << c.name;
    EXPECT_TRUE(column.IsEmpty()) << c.name;
  }
}

TEST(PointColumnTest, AFlushStartsTheNextColumnAndKeepsEachPointWhole) {
  PointColumn column;
  QList<ChartPoint> points = {{-1, 0, QStringLiteral("before")}};
  column.Add({0, 4, QStringLiteral("a"), 0x0000FF, 3});
  column.Add({1, 8, QStringLiteral("b")});
  column.Flush(points);
  column.Add({2, 6, QStringLiteral("c")});
  // A column of one point is its own first, lowest, highest and last. Anything left over from the
  // flush before would show up here as a second "a" or "b".
  column.Flush(points);
  const QList<ChartPoint> expected = {{-1, 0, QStringLiteral("before")},
                                      {0, 4, QStringLiteral("a"), 0x0000FF, 3},
                                      {1, 8, QStringLiteral("b")},
                                      {2, 6, QStringLiteral("c")}};
  EXPECT_EQ(points, expected);
}

}  // namespace
}  // namespace tarvik
