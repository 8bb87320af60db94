#pragma once
// How a cell of the live sections grid looks: background and text colours, font size and weight, the
// text without its marks and where it stands. Decided from the row (shading, team car, pit flash, car
// colour), the column's header and the marks at the front or end of the stored text, without a window;
// the grid only paints what this returns.
#include <QString>
#include <functional>

#include "common/colours.h"
#include "grids/cell_align.h"
#include "model/competitor_records.h"

namespace tarvik {

// Light blue (176, 224, 230): the leader's gap and lap in a race.
inline constexpr TColor kLightBlue = RGBToColor(176, 224, 230);
inline constexpr TColor kSilver = RGBToColor(192, 192, 192);

// What the painter reads besides the cell: the grid's colours, the options and the team car.
struct LiveSectionsPaintContext {
  TColor GridColor = kWhite;              // the grid's background
  TColor GridFontColor = kBlack;          // the grid font's colour
  bool ShadeRows = true;                  // "Shade Rows"
  bool CarColorRows = false;              // "Car Color Rows"
  bool GridBorders = true;                // "Grid borders"
  bool UseAlternateSectionNames = false;  // section headers show their aliases
  bool Race = false;                      // the live session is a race
  bool FlashPhase = false;  // the pit flash shows on this paint (even milliseconds of the clock)
  TColor FlashColor = 0x0000FF;
  // The car of a number in the live table, without adding one; none when unknown.
  std::function<const TCompetitorInfo*(const QString&)> CarOf = [](const QString&) { return nullptr; };
};

struct LiveSectionsCellLook {
  TColor Background = kWhite;
  TColor TextColor = kBlack;  // already readable on the background
  QString Text;
  int FontGrow = 0;  // points added to the grid font
  bool Bold = false;
  bool Italic = false;
  CellAlign Align = CellAlign::Right;
  bool Border = false;  // a silver line down the cell's right edge
};

// The look of cell (header's column, row) with its stored text; row 0 is the header row. `carNumber`
// is the row's car.
LiveSectionsCellLook LookOfLiveSectionsCell(const QString& header, int row, const QString& text,
                                            const QString& carNumber,
                                            const LiveSectionsPaintContext& context);

// The first team car's row flashes while its pit window is open: in a race, an active car whose
// green-flag stop lap lies ahead of its last stop and less than two laps ahead of its laps.
bool PitFlashDue(const TCompetitorInfo& teamCar, bool race);

}  // namespace tarvik
