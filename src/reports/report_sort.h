#pragma once
// The column sort of the report grids: a click on a column's title sorts by it, a second click on the
// same title reverses the order, and the column sorted by before stays as the second key.
#include <QString>

#include "platform/mem_table.h"

namespace tarvik {

// The sort field of a specification: without its first "DESC", trimmed.
QString SortField(const QString& sortSpec);

// A click on the title of `field`: a new field becomes the sort (ascending) and the old sort the
// previous one; the same field toggles between ascending and " DESC".
void ToggleSortSpec(QString& sortSpec, QString& previousSortSpec, const QString& field);

// Before a table's rows are built again: returns the order to restore afterwards (the current index;
// for a table without one "Rank", which also becomes the sort), and leaves the table empty, unfiltered
// and ordered by "Rank".
QString ResetForRebuild(MemTable& table, QString& sortSpec);

// Orders the table by the sort and then the previous sort (each descending when it says "DESC"),
// leaving out a field the table lacks; an order that cannot be made keeps the current one.
void ApplySortSpec(MemTable& table, const QString& sortSpec, const QString& previousSortSpec);

}  // namespace tarvik
