#pragma once
// A grid's cells as text: CSV (every cell quoted when it holds a comma, quote or line break) and the
// tab-separated form of the clipboard.
#include <QString>

namespace tarvik {

class GridCells;

QString GridCsvText(const GridCells& cells);
QString GridTabText(const GridCells& cells);

}  // namespace tarvik
