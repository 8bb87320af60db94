#pragma once
// How a job's operations are gathered into few office calls. Each office call costs a round trip over
// the pipe, so a stretch of cell writes and fills on one worksheet is written as rectangular blocks
// (one array call each), the number formats once per format over all its blocks and the fills and
// font colours once per colour. Inside a stretch the order of cell writes and colours does not
// matter: the last value of a cell wins, and a colour that would cover an earlier one of another
// colour (fill over fill, font over font) ends the stretch.
// Cells the job does not name are never part of a block, so they keep what they hold.
#include <QList>
#include <QString>
#include <utility>

#include "platform/spreadsheet_job.h"

namespace tarvik {

// A rectangle of cells and their values, row by row.
struct CellBlock {
  SheetRange range;
  QList<const SheetValue*> values;
};

struct SheetWritePlan {
  int32_t sheet = 0;
  qsizetype end = 0;                                     // the operation after the stretch
  QList<CellBlock> values;                               // literal texts, numbers and blanks
  QList<CellBlock> formulas;                             // formulas built by the program
  QList<std::pair<QString, QList<SheetRange>>> formats;  // number format code and the cells that take it
  // Fills and font colours: each colour with its ranges, first used first.
  struct Colouring {
    SheetOpKind kind;  // Fill or FontColor
    TColor color;
    QList<SheetRange> ranges;
  };
  QList<Colouring> colourings;
};

// Whether an operation can be part of a stretch (cell writes, fills and font colours with a valid range).
bool Gatherable(const SheetOp& op);

// The stretch of gatherable operations from `first` (which must be one) on its worksheet.
SheetWritePlan PlanStretch(const QList<SheetOp>& ops, qsizetype first);

// Splits a set of cells into rectangles: runs of adjacent columns in a row, stacked while the next row
// has the same run. `cells` are (row, column) pairs sorted by row, then column, without repeats.
QList<SheetRange> Rectangles(const QList<std::pair<int32_t, int32_t>>& cells);

}  // namespace tarvik
