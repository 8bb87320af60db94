#pragma once
// Appends the operations of a spreadsheet job, on the worksheet chosen last.
#include "platform/spreadsheet_job.h"

namespace tarvik {

class SheetWriter {
 public:
  explicit SheetWriter(SheetJob& job) : job_(job) {}

  void UseSheet(int32_t sheet) { sheet_ = sheet; }
  int32_t Sheet() const { return sheet_; }
  qsizetype Size() const { return job_.ops.size(); }

  void Set(int32_t row, int32_t column, const SheetValue& value);
  // Writes only over an empty cell or one holding "-".
  void SetIfVacant(int32_t row, int32_t column, const SheetValue& value);
  void Clear(const SheetRange& range);
  void Fill(const SheetRange& range, TColor color);
  void FontColor(const SheetRange& range, TColor color);
  void RowFont(const SheetRange& range, TColor color, bool bold);
  void ColumnWidth(int32_t row, int32_t column, double width);

 private:
  SheetOp& Add(SheetOpKind kind, const SheetRange& range);
  SheetJob& job_;
  int32_t sheet_ = 1;
};

}  // namespace tarvik
