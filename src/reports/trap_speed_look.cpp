/*
 * Decides text, alignment and colours of one trap speed cell from the filled grid alone, without
 * the table. Row-wide shading and car colours come first, so that the session-best colour can
 * replace the background afterwards.
 */
#include "reports/trap_speed_look.h"

#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "reports/report_cell_look.h"

namespace tarvik {

LiveSectionsCellLook LookOfTrapSpeedCell(const GridCells& cells, const QList<TrapSpeedColumn>& columns,
                                         int col, int row, const TrapSpeedPaintOptions& options) {
  if (row == 0) return ReportHeaderLook(cells.Cell(col, 0), options.FontColor);
  LiveSectionsCellLook look;
  const QString number = cells.Cell(2, row).trimmed();
  // The car is found by the number shown in column 2, so the grid must be filled before it is
  // painted.
  const int32_t slot = FindCompetitor(number);
  const TCompetitorInfo* car =
      slot >= 0 && slot < ViewCompetitors->size() ? &ViewCompetitors->at(slot) : nullptr;
  ApplyReportRowLook(look, row, number, car, options.CarColorRows, options.FormColor, options.FontColor);
  // The hidden column gets the row's colours but no text.
  if (col == 0) return look;
  look.Text = cells.Cell(col, row);
  if (col == 1) {
    look.Align = CellAlign::Centre;
    return look;
  }
  if (col == 3) {
    look.Align = CellAlign::Left;
    return look;
  }
  const int rankCol = TrapRankColumn(columns, col);
  // Compares the shown text, so "N/A" and blank ranks do not match.
  if (rankCol >= 0 && cells.Cell(rankCol, row) == QLatin1String("1")) {
    look.Background = SessionBestColor;
    look.TextColor = ReadableFontColor(look.Background, look.TextColor);
  }
  look.Align = col % 3 == 0 ? CellAlign::Right : CellAlign::Centre;
  return look;
}

}  // namespace tarvik
