#pragma once
// A grid's cells as text: CSV (cells quoted and made formula-safe as CsvCell does) and the
// tab-separated form of the clipboard.
#include <QString>

namespace tarvik {

class GridCells;

QString GridCsvText(const GridCells& cells);
QString GridTabText(const GridCells& cells);

}  // namespace tarvik
