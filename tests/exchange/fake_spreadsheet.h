#pragma once
// An in-memory workbook standing in for the office: cells, fills and fonts per worksheet, the
// recalculation mode, and a write that fails on request.
#include <QMap>

#include "platform/spreadsheet_job.h"

namespace tarvik {

class FakeSpreadsheet : public SpreadsheetBackend {
 public:
  struct Key {
    int32_t sheet, row, column;
    auto operator<=>(const Key&) const = default;
  };

  QStringList names{QStringLiteral("Laps"), QStringLiteral("Summary")};
  QMap<Key, SheetValue> cells;
  QMap<Key, TColor> fills, fonts;
  QMap<std::pair<int32_t, int32_t>, std::pair<TColor, bool>> rowFonts;  // (sheet, row)
  QMap<std::pair<int32_t, int32_t>, double> widths;                     // (sheet, column)
  bool manual = false;
  bool refuseCalculation = false;
  qsizetype failAt = -1;              // the n-th operation from now (0 the next) fails
  qsizetype applied = 0;              // operations that took effect, over the fake's life
  QList<int32_t> jobSheets;           // the worksheet of each job's first operation, in order
  int32_t shown = 0;                  // the worksheet brought to the front last
  bool lost = false;                  // gone from the office: every call fails
  int stores = 0;                     // saves to the workbook's file
  QMap<Key, SheetValue> storedCells;  // what the file holds

  QStringList WorksheetNames() override {
    if (lost) throw SpreadsheetError("The workbook is no longer open in the office.");
    return names;
  }
  bool Lost() const override { return lost; }
  void Store() override {
    ++stores;
    storedCells = cells;
  }
  void SetManualCalculation(bool on) override {
    if (refuseCalculation) throw SpreadsheetError("calculation refused");
    manual = on;
  }
  void AddWorksheet(const QString& name) override {
    if (name.isEmpty() || names.contains(name, Qt::CaseInsensitive)) throw SpreadsheetError("name refused");
    names.append(name);
  }
  void ShowWorksheet(int32_t sheet) override {
    if (sheet < 1 || sheet > names.size()) throw SpreadsheetError("no such worksheet");
    shown = sheet;
  }
  QString CellText(int32_t sheet, int32_t row, int32_t column) override {
    const SheetValue v = cells.value({sheet, row, column});
    return v.kind == SheetValue::Kind::Number ? QString::number(v.number) : v.text;
  }
  void Apply(const QList<SheetOp>& ops, qsizetype& done) override {
    if (lost) throw SpreadsheetError("The workbook is no longer open in the office.");
    if (!ops.isEmpty()) jobSheets.append(ops.first().sheet);
    for (const SheetOp& op : ops) {
      if (failAt == 0 || !op.range.Valid() || op.sheet < 1 || op.sheet > names.size()) {
        failAt = -1;
        throw SpreadsheetError("write refused");
      }
      if (failAt > 0) --failAt;
      Do(op);
      ++done;
      ++applied;
    }
  }

  SheetValue At(int32_t sheet, int32_t row, int32_t column) const {
    return cells.value({sheet, row, column});
  }
  SheetValue At(int32_t row, int32_t column) const { return At(1, row, column); }

 private:
  void Do(const SheetOp& op) {
    const SheetRange& r = op.range;
    const Key first{op.sheet, r.row1, r.column1};
    switch (op.kind) {
      case SheetOpKind::SetCell:
        cells[first] = op.value;
        break;
      case SheetOpKind::SetCellIfVacant: {
        const QString text = CellText(op.sheet, r.row1, r.column1);
        if (text.isEmpty() || text == "-") cells[first] = op.value;
        break;
      }
      case SheetOpKind::Clear: {
        auto inside = [&](const Key& k) {
          return k.sheet == op.sheet && k.row >= r.row1 && k.row <= r.row2 && k.column >= r.column1 &&
                 k.column <= r.column2;
        };
        cells.removeIf([&](auto it) { return inside(it.key()); });
        fills.removeIf([&](auto it) { return inside(it.key()); });
        break;
      }
      case SheetOpKind::Fill:
      case SheetOpKind::FontColor:
        for (int32_t row = r.row1; row <= r.row2; ++row)
          for (int32_t col = r.column1; col <= r.column2; ++col)
            (op.kind == SheetOpKind::Fill ? fills : fonts)[{op.sheet, row, col}] = op.color;
        break;
      case SheetOpKind::RowFont:
        for (int32_t row = r.row1; row <= r.row2; ++row) rowFonts[{op.sheet, row}] = {op.color, op.bold};
        break;
      case SheetOpKind::ColumnWidth:
        widths[{op.sheet, r.column1}] = op.width;
        break;
    }
  }
};

}  // namespace tarvik
