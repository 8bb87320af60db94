// Gathering a job's operations into few office calls: blocks never take in a cell the job leaves
// alone, the last value of a cell wins, and a stretch ends where order would matter.
#include "platform/office/sheet_write_plan.h"

#include <gtest/gtest.h>

namespace tarvik {
namespace {

SheetOp Set(int32_t row, int32_t column, const SheetValue& value, int32_t sheet = 1) {
  return {SheetOpKind::SetCell, sheet, SheetRange::Cell(row, column), value};
}

SheetOp Colour(SheetOpKind kind, const SheetRange& range, TColor color) {
  SheetOp op{kind, 1, range, {}};
  op.color = color;
  return op;
}

TEST(SheetWritePlanTest, RectanglesKeepCellsLeftAloneOutside) {
  struct Case {
    const char* name;
    QList<std::pair<int32_t, int32_t>> cells;
    QList<SheetRange> rectangles;
  };
  const Case cases[] = {
      {"one row", {{2, 1}, {2, 2}, {2, 3}}, {{2, 1, 2, 3}}},
      {"rows stacked", {{2, 1}, {2, 2}, {3, 1}, {3, 2}, {4, 1}, {4, 2}}, {{2, 1, 4, 2}}},
      {"a gap splits a row", {{2, 1}, {2, 3}}, {{2, 1, 2, 1}, {2, 3, 2, 3}}},
      {"a skipped row splits the stack", {{2, 1}, {4, 1}}, {{2, 1, 2, 1}, {4, 1, 4, 1}}},
      {"a wider row starts anew", {{2, 1}, {3, 1}, {3, 2}}, {{2, 1, 2, 1}, {3, 1, 3, 2}}},
      {"two columns stacked side by side", {{1, 1}, {1, 3}, {2, 1}, {2, 3}}, {{1, 1, 2, 1}, {1, 3, 2, 3}}},
  };
  for (const Case& c : cases) {
    QList<SheetRange> got = Rectangles(c.cells);
    std::sort(got.begin(), got.end(), [](const SheetRange& a, const SheetRange& b) {
      return std::tie(a.row1, a.column1) < std::tie(b.row1, b.column1);
    });
    EXPECT_EQ(got, c.rectangles) << c.name;
  }
}

TEST(SheetWritePlanTest, LapRowsBecomeOneBlockWithFormatsPerColumnRange) {
  QList<SheetOp> ops;
  for (int32_t lap = 1; lap <= 3; ++lap) {
    ops.append(Set(lap + 1, 1, SheetValue::Literal("12")));
    ops.append(Set(lap + 1, 3, SheetValue::Decimal(60.5, 3)));  // written out of column order
    ops.append(Set(lap + 1, 2, SheetValue::Value(lap)));
    ops.append(Set(lap + 1, 4, SheetValue::Calculated(QStringLiteral("=C%1-C$2").arg(lap + 1))));
  }
  ops.append(Set(2, 2, SheetValue::Value(7)));  // the last value of a cell wins
  const SheetWritePlan plan = PlanStretch(ops, 0);
  EXPECT_EQ(plan.end, ops.size());
  ASSERT_EQ(plan.values.size(), 1);
  EXPECT_EQ(plan.values[0].range, (SheetRange{2, 1, 4, 3}));
  EXPECT_EQ(*plan.values[0].values[1], SheetValue::Value(7));
  EXPECT_EQ(*plan.values[0].values[8], SheetValue::Decimal(60.5, 3));
  ASSERT_EQ(plan.formulas.size(), 1);
  EXPECT_EQ(plan.formulas[0].range, (SheetRange{2, 4, 4, 4}));
  ASSERT_EQ(plan.formats.size(), 1);
  EXPECT_EQ(plan.formats[0].first, "0.000");
  EXPECT_EQ(plan.formats[0].second, QList<SheetRange>{(SheetRange{2, 3, 4, 3})});
}

TEST(SheetWritePlanTest, StretchEndsWhereOrderMatters) {
  const SheetRange a{1, 1, 1, 3}, b{1, 2, 1, 2}, apart{5, 1, 5, 3};
  struct Case {
    const char* name;
    QList<SheetOp> ops;
    qsizetype end;
    qsizetype colourings;
  };
  const Case cases[] = {
      {"fills of one colour group",
       {Colour(SheetOpKind::Fill, a, 255), Colour(SheetOpKind::Fill, apart, 255),
        Colour(SheetOpKind::Fill, b, 255)},
       3,
       1},
      {"another colour apart joins",
       {Colour(SheetOpKind::Fill, a, 255), Colour(SheetOpKind::Fill, apart, 65280)},
       2,
       2},
      {"another colour over a fill ends it",
       {Colour(SheetOpKind::Fill, a, 255), Colour(SheetOpKind::Fill, b, 65280)},
       1,
       1},
      {"a font colour over a fill joins",
       {Colour(SheetOpKind::Fill, a, 255), Colour(SheetOpKind::FontColor, b, 0)},
       2,
       2},
      {"a vacant-only write ends it",
       {Set(1, 1, SheetValue::Value(1)), {SheetOpKind::SetCellIfVacant, 1, SheetRange::Cell(1, 2), {}}},
       1,
       0},
      {"another sheet ends it", {Set(1, 1, SheetValue::Value(1)), Set(1, 2, SheetValue::Value(1), 2)}, 1, 0},
      {"a cell address not valid ends it",
       {Set(1, 1, SheetValue::Value(1)), Set(0, 2, SheetValue::Value(1))},
       1,
       0},
  };
  for (const Case& c : cases) {
    const SheetWritePlan plan = PlanStretch(c.ops, 0);
    EXPECT_EQ(plan.end, c.end) << c.name;
    EXPECT_EQ(plan.colourings.size(), c.colourings) << c.name;
  }
}

}  // namespace
}  // namespace tarvik
