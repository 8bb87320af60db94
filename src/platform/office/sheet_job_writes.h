#pragma once
// Writes a job's operations into a linked document, on the office link's worker: stretches of cell
// writes and colours gathered into few calls (sheet_write_plan.h), the other operations one by one,
// all while the document's views are held still.
#include "platform/office/office_document.h"

namespace tarvik {

// Applies `ops` in order; `done` counts the operations that took effect before a failure (a stretch
// counts once it is written whole). Returns the office calls it took: one per block of cells, per
// number format or colour set on a group of ranges, and per other operation.
qsizetype WriteSheetOps(OfficeDocument& d, const QList<SheetOp>& ops, qsizetype& done);

}  // namespace tarvik
