#include "platform/office/sheet_write_plan.h"

#include <algorithm>
#include <map>

namespace tarvik {
namespace {

using Cell = std::pair<int32_t, int32_t>;  // row, column
using CellValues = std::map<Cell, const SheetValue*>;

bool Overlap(const SheetRange& a, const SheetRange& b) {
  return a.row1 <= b.row2 && b.row1 <= a.row2 && a.column1 <= b.column2 && b.column1 <= a.column2;
}

// Adds a colour to the plan; false when it would cover a range of another colour of the same kind,
// whose order then matters.
bool AddColouring(SheetWritePlan& plan, const SheetOp& op) {
  SheetWritePlan::Colouring* same = nullptr;
  for (SheetWritePlan::Colouring& colouring : plan.colourings) {
    if (colouring.kind != op.kind) continue;
    if (colouring.color == op.color) {
      same = &colouring;
      continue;
    }
    if (std::any_of(colouring.ranges.begin(), colouring.ranges.end(),
                    [&](const SheetRange& r) { return Overlap(r, op.range); }))
      return false;
  }
  if (same)
    same->ranges.append(op.range);
  else
    plan.colourings.append({op.kind, op.color, {op.range}});
  return true;
}

QList<CellBlock> Blocks(const QList<Cell>& cells, const CellValues& values) {
  QList<CellBlock> blocks;
  for (const SheetRange& range : Rectangles(cells)) {
    CellBlock& block = blocks.emplace_back();
    block.range = range;
    for (int32_t row = range.row1; row <= range.row2; ++row)
      for (int32_t column = range.column1; column <= range.column2; ++column)
        block.values.append(values.at({row, column}));
  }
  return blocks;
}

}  // namespace

bool Gatherable(const SheetOp& op) {
  return (op.kind == SheetOpKind::SetCell || op.kind == SheetOpKind::Fill ||
          op.kind == SheetOpKind::FontColor) &&
         op.range.Valid();
}

SheetWritePlan PlanStretch(const QList<SheetOp>& ops, qsizetype first) {
  SheetWritePlan plan;
  plan.sheet = ops[first].sheet;
  CellValues values;
  qsizetype i = first;
  for (; i < ops.size() && Gatherable(ops[i]) && ops[i].sheet == plan.sheet; ++i) {
    const SheetOp& op = ops[i];
    if (op.kind == SheetOpKind::SetCell)
      values[{op.range.row1, op.range.column1}] = &op.value;
    else if (!AddColouring(plan, op))
      break;
  }
  plan.end = i;
  QList<Cell> plain, formulas;
  std::map<QString, QList<Cell>> formats;
  for (const auto& [cell, value] : values) {
    (value->kind == SheetValue::Kind::Formula ? formulas : plain).append(cell);
    if (value->kind == SheetValue::Kind::Number && !value->format.isEmpty())
      formats[value->format].append(cell);
  }
  plan.values = Blocks(plain, values);
  plan.formulas = Blocks(formulas, values);
  for (const auto& [format, cells] : formats) plan.formats.append({format, Rectangles(cells)});
  return plan;
}

QList<SheetRange> Rectangles(const QList<std::pair<int32_t, int32_t>>& cells) {
  QList<SheetRange> closed, open;  // open: rectangles that reach the row before
  for (qsizetype i = 0; i < cells.size();) {
    const int32_t row = cells[i].first;
    QList<SheetRange> next;
    while (i < cells.size() && cells[i].first == row) {
      const int32_t column1 = cells[i].second;
      int32_t column2 = column1;
      for (++i; i < cells.size() && cells[i].first == row && cells[i].second == column2 + 1; ++i) ++column2;
      const auto above = std::find_if(open.begin(), open.end(), [&](const SheetRange& r) {
        return r.row2 == row - 1 && r.column1 == column1 && r.column2 == column2;
      });
      if (above != open.end()) {
        next.append({above->row1, column1, row, column2});
        open.erase(above);
      } else {
        next.append({row, column1, row, column2});
      }
    }
    closed.append(open);
    open = next;
  }
  closed.append(open);
  return closed;
}

}  // namespace tarvik
