#include "platform/office/sheet_job_writes.h"

#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/sheet/CellFlags.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRangeContainer.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/table/CellRangeAddress.hpp>
#include <com/sun/star/table/XCellCursor.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <optional>

#include "platform/office/sheet_write_plan.h"

namespace tarvik {

namespace uno = css::uno;
using rtl::OUString;
using uno::Reference;
using uno::UNO_QUERY_THROW;

namespace {

int32_t Width(const SheetRange& r) { return r.column2 - r.column1 + 1; }
int32_t Height(const SheetRange& r) { return r.row2 - r.row1 + 1; }

uno::Any CellAny(const SheetValue& value) {
  return value.kind == SheetValue::Kind::Number ? uno::Any(value.number) : uno::Any(ToOffice(value.text));
}

OUString FormulaText(const SheetValue& value) { return ToOffice(value.text); }

template <typename T>
uno::Sequence<uno::Sequence<T>> BlockArray(const CellBlock& block, T (*convert)(const SheetValue&)) {
  const int32_t width = Width(block.range);
  uno::Sequence<uno::Sequence<T>> rows(Height(block.range));
  for (sal_Int32 r = 0; r < rows.getLength(); ++r) {
    uno::Sequence<T> row(width);
    for (sal_Int32 c = 0; c < width; ++c) row.getArray()[c] = convert(*block.values[r * width + c]);
    rows.getArray()[r] = row;
  }
  return rows;
}

// The cells of one worksheet reached through one cell cursor moved from block to block: a move is one
// call, where a new range would take two (the range, then the interface of its data).
class SheetCursor {
 public:
  SheetCursor(OfficeDocument& d, Reference<css::sheet::XSpreadsheet> sheet)
      : d_(d), sheet_(std::move(sheet)) {}

  void SetValues(const CellBlock& block) {
    MoveTo(block.range);
    data_->setDataArray(BlockArray(block, &CellAny));
  }
  void SetFormulas(const CellBlock& block) {
    MoveTo(block.range);
    if (!formulas_.is()) formulas_.set(cursor_, UNO_QUERY_THROW);
    formulas_->setFormulaArray(BlockArray(block, &FormulaText));
  }
  void SetProperty(const SheetRange& range, const char* name, const uno::Any& value) {
    MoveTo(range);
    if (!properties_.is()) properties_.set(cursor_, UNO_QUERY_THROW);
    properties_->setPropertyValue(OUString::createFromAscii(name), value);
  }
  // A cell that is empty or holds "-".
  bool Vacant(const SheetRange& cell) {
    MoveTo(cell);
    const uno::Any value = data_->getDataArray()[0][0];
    OUString text;
    return !value.hasValue() || ((value >>= text) && (text.isEmpty() || text == "-"));
  }

 private:
  void MoveTo(const SheetRange& r) {
    if (!r.Valid() || r.row2 > d_.lastRow || r.column2 > d_.lastColumn)
      throw SpreadsheetError("The cell address is not valid.");
    if (!cursor_.is()) {
      cursor_ = sheet_->createCursor();  // the whole worksheet
      moves_.set(cursor_, UNO_QUERY_THROW);
      data_.set(cursor_, UNO_QUERY_THROW);
      at_ = {1, 1, d_.lastRow, d_.lastColumn};
    }
    // The cursor keeps its top left corner when it changes size and its size when it moves, and
    // refuses either that would leave the worksheet.
    const bool sameSize = Width(r) == Width(at_) && Height(r) == Height(at_);
    if (!sameSize && Fits(at_.row1, at_.column1, Height(r), Width(r))) Resize(Height(r), Width(r));
    if (!Fits(r.row1, r.column1, Height(at_), Width(at_))) Resize(1, 1);
    if (r.row1 != at_.row1 || r.column1 != at_.column1) {
      moves_->gotoOffset(r.column1 - at_.column1, r.row1 - at_.row1);
      at_ = {r.row1, r.column1, r.row1 + Height(at_) - 1, r.column1 + Width(at_) - 1};
    }
    if (at_ != r) Resize(Height(r), Width(r));
  }
  bool Fits(int32_t row, int32_t column, int32_t height, int32_t width) const {
    return row + height - 1 <= d_.lastRow && column + width - 1 <= d_.lastColumn;
  }
  void Resize(int32_t height, int32_t width) {
    cursor_->collapseToSize(width, height);
    at_.row2 = at_.row1 + height - 1;
    at_.column2 = at_.column1 + width - 1;
  }

  OfficeDocument& d_;
  Reference<css::sheet::XSpreadsheet> sheet_;
  Reference<css::sheet::XSheetCellCursor> cursor_;
  Reference<css::table::XCellCursor> moves_;
  Reference<css::sheet::XCellRangeData> data_;
  Reference<css::sheet::XCellRangeFormula> formulas_;
  Reference<css::beans::XPropertySet> properties_;
  SheetRange at_;
};

void WriteValue(OfficeDocument& d, SheetCursor& cursor, const SheetRange& cell, const SheetValue& value) {
  const CellBlock block{cell, {&value}};
  if (value.kind == SheetValue::Kind::Formula)
    cursor.SetFormulas(block);
  else
    cursor.SetValues(block);
  if (value.kind == SheetValue::Kind::Number && !value.format.isEmpty())
    cursor.SetProperty(cell, "NumberFormat", uno::Any(FormatKey(d, value.format)));
}

// Sets a property on ranges of a worksheet with one call: on the range itself, or on a group of ranges.
void SetOnRanges(OfficeDocument& d, SheetCursor& cursor, int32_t sheet, const QList<SheetRange>& ranges,
                 const char* name, const uno::Any& value) {
  if (ranges.size() == 1) {
    cursor.SetProperty(ranges[0], name, value);
    return;
  }
  const Reference<css::sheet::XSheetCellRangeContainer> group(
      d.factory->createInstance("com.sun.star.sheet.SheetCellRanges"), UNO_QUERY_THROW);
  uno::Sequence<css::table::CellRangeAddress> addresses(sal_Int32(ranges.size()));
  for (qsizetype k = 0; k < ranges.size(); ++k) {
    const SheetRange& r = ranges[k];
    addresses.getArray()[k] = css::table::CellRangeAddress(sal_Int16(sheet - 1), r.column1 - 1, r.row1 - 1,
                                                           r.column2 - 1, r.row2 - 1);
  }
  group->addRangeAddresses(addresses, false);
  tarvik::SetProperty(group, name, value);
}

// Writes a stretch: its blocks of values and formulas, its number formats and its colours.
qsizetype WritePlan(OfficeDocument& d, SheetCursor& cursor, const SheetWritePlan& plan) {
  for (const CellBlock& block : plan.values) cursor.SetValues(block);
  for (const CellBlock& block : plan.formulas) cursor.SetFormulas(block);
  for (const auto& [format, ranges] : plan.formats)
    SetOnRanges(d, cursor, plan.sheet, ranges, "NumberFormat", uno::Any(FormatKey(d, format)));
  for (const SheetWritePlan::Colouring& colouring : plan.colourings)
    SetOnRanges(d, cursor, plan.sheet, colouring.ranges,
                colouring.kind == SheetOpKind::Fill ? "CellBackColor" : "CharColor",
                uno::Any(sal_Int32(OfficeRgb(colouring.color))));
  return plan.values.size() + plan.formulas.size() + qsizetype(plan.formats.size()) + plan.colourings.size();
}

void WriteOne(OfficeDocument& d, const Reference<css::sheet::XSpreadsheet>& sheet, SheetCursor& cursor,
              const SheetOp& op) {
  switch (op.kind) {
    case SheetOpKind::SetCell:
    case SheetOpKind::Fill:
    case SheetOpKind::FontColor:
      RangeOf(d, sheet, op.range);  // gathered into stretches unless the range is not valid: refused
      break;
    case SheetOpKind::SetCellIfVacant:
      if (cursor.Vacant(op.range))
        WriteValue(d, cursor, SheetRange::Cell(op.range.row1, op.range.column1), op.value);
      break;
    case SheetOpKind::Clear: {
      using namespace css::sheet::CellFlags;
      Reference<css::sheet::XSheetOperation>(RangeOf(d, sheet, op.range), UNO_QUERY_THROW)
          ->clearContents(VALUE | DATETIME | STRING | ANNOTATION | FORMULA | HARDATTR | STYLES | EDITATTR |
                          FORMATTED);
      break;
    }
    case SheetOpKind::RowFont: {
      const Reference<uno::XInterface> rows =
          RangeOf(d, sheet, {op.range.row1, 1, op.range.row2, d.lastColumn});
      tarvik::SetProperty(rows, "CharColor", uno::Any(sal_Int32(OfficeRgb(op.color))));
      tarvik::SetProperty(rows, "CharWeight",
                          uno::Any(op.bold ? css::awt::FontWeight::BOLD : css::awt::FontWeight::NORMAL));
      break;
    }
    case SheetOpKind::ColumnWidth: {
      const Reference<uno::XInterface> column(
          Reference<css::table::XColumnRowRange>(RangeOf(d, sheet, op.range), UNO_QUERY_THROW)
              ->getColumns()
              ->getByIndex(0),
          UNO_QUERY_THROW);
      tarvik::SetProperty(column, "Width", uno::Any(sal_Int32(op.width * 200)));  // 1/100 mm per character
      break;
    }
  }
}

// Holds the document's views still while a job writes, so they repaint once.
class ControllerLock {
 public:
  explicit ControllerLock(OfficeDocument& d) : model_(d.model) { model_->lockControllers(); }
  ~ControllerLock() {
    try {
      model_->unlockControllers();
    } catch (const uno::Exception&) {
      // The document went away during the job; nothing is left to unlock.
    }
  }
  ControllerLock(const ControllerLock&) = delete;
  ControllerLock& operator=(const ControllerLock&) = delete;

 private:
  Reference<css::frame::XModel> model_;
};

}  // namespace

qsizetype WriteSheetOps(OfficeDocument& d, const QList<SheetOp>& ops, qsizetype& done) {
  ControllerLock lock(d);
  qsizetype calls = 0;
  int32_t sheetNumber = 0;
  Reference<css::sheet::XSpreadsheet> sheet;
  std::optional<SheetCursor> cursor;
  for (qsizetype i = 0; i < ops.size();) {
    const SheetOp& op = ops[i];
    if (op.sheet != sheetNumber) {
      sheet = Worksheet(d, op.sheet);
      sheetNumber = op.sheet;
      cursor.emplace(d, sheet);
    }
    if (Gatherable(op)) {
      const SheetWritePlan plan = PlanStretch(ops, i);
      calls += WritePlan(d, *cursor, plan);
      done += plan.end - i;
      i = plan.end;
    } else {
      WriteOne(d, sheet, *cursor, op);
      ++calls;
      ++done;
      ++i;
    }
  }
  return calls;
}

}  // namespace tarvik
