#include "exchange/spreadsheet/sheet_writer.h"

namespace tarvik {

SheetOp& SheetWriter::Add(SheetOpKind kind, const SheetRange& range) {
  SheetOp& op = job_.ops.emplace_back();
  op.kind = kind;
  op.sheet = sheet_;
  op.range = range;
  return op;
}

void SheetWriter::Set(int32_t row, int32_t column, const SheetValue& value) {
  Add(SheetOpKind::SetCell, SheetRange::Cell(row, column)).value = value;
}

void SheetWriter::SetIfVacant(int32_t row, int32_t column, const SheetValue& value) {
  Add(SheetOpKind::SetCellIfVacant, SheetRange::Cell(row, column)).value = value;
}

void SheetWriter::Clear(const SheetRange& range) { Add(SheetOpKind::Clear, range); }

void SheetWriter::Fill(const SheetRange& range, TColor color) { Add(SheetOpKind::Fill, range).color = color; }

void SheetWriter::FontColor(const SheetRange& range, TColor color) {
  Add(SheetOpKind::FontColor, range).color = color;
}

void SheetWriter::RowFont(const SheetRange& range, TColor color, bool bold) {
  SheetOp& op = Add(SheetOpKind::RowFont, range);
  op.color = color;
  op.bold = bold;
}

void SheetWriter::ColumnWidth(int32_t row, int32_t column, double width) {
  Add(SheetOpKind::ColumnWidth, SheetRange::Cell(row, column)).width = width;
}

}  // namespace tarvik
