#pragma once
// Paints decided cell looks into grid cells: the background, the text at its place (5 pixels in from
// the edge it is aligned to, or centred) and the border line along the cell's right edge. A grid
// repaints hundreds of cells twice a second, so each text is laid out once in its font (the grid font
// with the look's size, weight and slant) and drawn from that layout afterwards, and the border is a
// one-pixel fill rather than a stroked line.
#include <QFont>
#include <QRect>
#include <map>
#include <tuple>

#include "common/widgets/cell_text_cache.h"
#include "grids/live_sections_cell_look.h"

class QPainter;

namespace tarvik {

class CellLookPainter {
 public:
  void Paint(QPainter& painter, const QRect& rect, const LiveSectionsCellLook& look, const QFont& gridFont);

 private:
  // The laid-out texts of the look's font variant of the grid font.
  CellTextCache& TextsFor(const LiveSectionsCellLook& look, const QFont& gridFont);

  QFont grid_font_;
  std::map<std::tuple<int, bool, bool>, CellTextCache> texts_;  // by font growth, bold, italic
};

}  // namespace tarvik
