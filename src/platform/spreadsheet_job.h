#pragma once
// What the program writes into a spreadsheet workbook, as plain data: a job is a list of cell writes,
// fills, fonts, widths and clears on worksheets numbered from 1 in tab order. Jobs are built on the
// main thread from the timing model and handed whole to a SpreadsheetBackend (the office link, or a
// fake in tests), which reports how many operations took effect before the first failure.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <stdexcept>

#include "common/colours.h"

namespace tarvik {

// One cell value. Texts are always literal (a driver called "=1+1" stays text); only Formula cells
// are evaluated, and only the program builds those. Numbers may carry a number format code ("0.000").
struct SheetValue {
  enum class Kind { Empty, Text, Number, Formula };
  Kind kind = Kind::Empty;
  QString text;  // Text and Formula
  double number = 0;
  QString format;  // Number: the cell's number format, empty for the sheet's default

  static SheetValue Blank() { return {}; }
  static SheetValue Literal(const QString& text) { return {Kind::Text, text, 0, {}}; }
  static SheetValue Value(double number, const QString& format = {}) {
    return {Kind::Number, {}, number, format};
  }
  static SheetValue Calculated(const QString& formula) { return {Kind::Formula, formula, 0, {}}; }
  // A number shown with `decimals` decimals.
  static SheetValue Decimal(double number, int decimals);

  bool operator==(const SheetValue&) const = default;
};

// A block of cells, rows and columns from 1, both ends included.
struct SheetRange {
  int32_t row1 = 0, column1 = 0, row2 = 0, column2 = 0;
  static SheetRange Cell(int32_t row, int32_t column) { return {row, column, row, column}; }
  bool Valid() const { return row1 >= 1 && column1 >= 1 && row2 >= row1 && column2 >= column1; }
  bool operator==(const SheetRange&) const = default;
};

enum class SheetOpKind {
  SetCell,          // value into range's first cell
  SetCellIfVacant,  // the same, only when the cell is empty or holds "-"
  Clear,            // contents and formatting of the range
  Fill,             // interior colour of the range
  FontColor,        // font colour of the range
  RowFont,          // font colour and bold of the whole rows of the range
  ColumnWidth,      // width of the whole columns of the range, in character widths
};

struct SheetOp {
  SheetOpKind kind = SheetOpKind::SetCell;
  int32_t sheet = 1;  // worksheet number from 1
  SheetRange range;
  SheetValue value;
  TColor color = 0;  // 0x00BBGGRR, as the settings store colours
  bool bold = false;
  double width = 0;
  bool operator==(const SheetOp&) const = default;
};

struct SheetJob {
  QList<SheetOp> ops;
  // Hold the workbook's recalculation while the job runs; it is automatic again afterwards, whatever
  // happened.
  bool manualCalculation = false;
  // Once every operation took effect, save the workbook to its own file.
  bool store = false;
};

struct SheetJobResult {
  qsizetype done = 0;               // operations that took effect, from the first
  QString error;                    // empty when every operation took effect
  bool calculationRefused = false;  // the switch to manual recalculation failed: nothing was written
  bool stored = false;              // the workbook was saved to its file after the operations
  QString storeError;               // why the save asked for failed
  bool Ok() const { return error.isEmpty(); }
};

// A failing call of a spreadsheet backend.
class SpreadsheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The linked workbook of an office. Every call is synchronous; a failure throws SpreadsheetError.
class SpreadsheetBackend {
 public:
  virtual ~SpreadsheetBackend() = default;
  // The names of the workbook's worksheets in tab order (other kinds of sheet are left out).
  virtual QStringList WorksheetNames() = 0;
  virtual void SetManualCalculation(bool manual) = 0;
  // Applies `ops` in order; `done` counts those that took effect, also when a later one throws.
  virtual void Apply(const QList<SheetOp>& ops, qsizetype& done) = 0;
  // A cell's shown text ("" for an empty cell).
  virtual QString CellText(int32_t sheet, int32_t row, int32_t column) = 0;
  // Adds a worksheet of that name after the last one.
  virtual void AddWorksheet(const QString& name) = 0;
  // Brings a worksheet to the front in the office's window.
  virtual void ShowWorksheet(int32_t sheet) = 0;
  // Saves the workbook to its own file, in the file's format (nothing for a workbook without a file).
  virtual void Store() {}
  // Whether the workbook went away in the office (closed, or the office ended): it takes no more calls.
  virtual bool Lost() const { return false; }
};

// Runs a job on a backend: what took effect up to the first failure, and the failure's text.
SheetJobResult RunSheetJob(SpreadsheetBackend& backend, const SheetJob& job);
// A way to run a job: RunSheetJob itself, or RunSheetJob on another thread while the caller waits.
using SheetJobRunner = std::function<SheetJobResult(SpreadsheetBackend&, const SheetJob&)>;

// The 1-based number of `name` in a worksheet list (case ignored); 0 when it is not there.
int32_t WorksheetNumber(const QStringList& names, const QString& name);

// A colour setting (0x00BBGGRR) as the office's 0xRRGGBB.
int32_t OfficeRgb(TColor color);

}  // namespace tarvik
