/*
 * Decides the text, colours and alignment of one cell of the best lap grid from the grid's own
 * text and the global car lists. LookOfBestLapCell builds the look in layers, the row's look
 * first, then the session-best colour, then the heat map, so that a later layer wins over an
 * earlier one. BestLapHeatMapPercent supplies the heat-map value from the view's cars and can also
 * be called alone.
 */
#include "reports/best_lap_look.h"

#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "model/track_registry.h"
#include "reports/best_lap_grid.h"
#include "reports/report_cell_look.h"
#include "shell/heat_map.h"

namespace tarvik {
namespace {

const TCompetitorInfo* ViewCar(int32_t slot) {
  return slot >= 0 && slot < ViewCompetitors->size() ? &ViewCompetitors->at(slot) : nullptr;
}

// The time of section j in the car's best lap, 0 without one.
int64_t BestLapSectionTime(const TCompetitorInfo* car, int j) {
  if (car == nullptr || j >= car->FastLapData.Sections.size()) return 0;
  return car->FastLapData.Sections[j].SectionTime;
}

}  // namespace

std::optional<double> BestLapHeatMapPercent(const QString& carNumber, int j, const QString& cellText) {
  const int32_t factor = std::max(LiveSessionInfo.TimeFactor, 1);
  const TCompetitorInfo* p1 = ViewRunningOrder->size() >= 2 ? ViewCar(ViewRunningOrder->at(1).Slot) : nullptr;
  const int64_t t = BestLapSectionTime(p1, j);
  // The overall leader's time decides whether there is a value at all, even when a class leader
  // then replaces it as reference. A time of an hour or more counts as missing.
  if (t <= 0 || t >= 3600000LL * factor || cellText.trimmed().isEmpty()) return std::nullopt;
  const TCompetitorInfo* car = ViewCar(FindCompetitor(carNumber));
  // Dividing by the factor and 1000 gives seconds: with a factor of 10, 254000 becomes 25.4.
  double reference = double(t) / factor / 1000;
  if (ExcludeOtherClasses && car != nullptr && car->ClassNr >= 0 && car->ClassNr < ClassLeaders.size()) {
    const int64_t leader = BestLapSectionTime(ViewCar(ClassLeaders[car->ClassNr].LeaderSlot), j);
    if (leader > 0) reference = double(leader) / factor / 1000;
  }
  const int64_t own = BestLapSectionTime(car, j);
  // Zero is a value here and not an empty optional, so the caller still looks up a heat-map row
  // for it.
  if (own < 1) return 0;
  return HeatMapGapPercent(reference, double(own) / factor / 1000);
}

LiveSectionsCellLook LookOfBestLapCell(const GridCells& cells, int col, int row,
                                       const BestLapPaintOptions& options) {
  const QString& header = cells.Cell(col, 0);
  if (row == 0) {
    LiveSectionsCellLook look = ReportHeaderLook(header, options.FontColor);
    look.Border = true;
    return look;
  }
  LiveSectionsCellLook look;
  look.Border = true;
  look.Text = cells.Cell(col, row);
  const QString number = cells.Cell(2, row).trimmed();
  const int32_t slot = number.isEmpty() ? -1 : FindCompetitor(number);
  const TCompetitorInfo* car = slot >= 0 && slot < Competitors.size() ? &Competitors[slot] : nullptr;
  ApplyReportRowLook(look, row, car != nullptr ? number : QString(), car, options.CarColorRows,
                     options.FormColor, options.FontColor);
  const bool sectionMode = BestLapSectionMode();
  if (sectionMode && col >= kBestLapFirstSectionCol) {
    // A section has three columns with its rank last: offset 4 from the first section column gives
    // 4 / 3 * 3 + 2 = 5, the rank cell of the second section.
    const int rankCol = (col - kBestLapFirstSectionCol) / 3 * 3 + kBestLapFirstSectionCol + 2;
    if (cells.Cell(rankCol, 0).startsWith(u'R') && cells.Cell(rankCol, row) == QLatin1String("1"))
      look.Background = SessionBestColor;
    const int32_t section = FindSection(header);
    if (options.HeatMap && section >= 0) {
      const std::optional<double> percent = BestLapHeatMapPercent(number, section, look.Text);
      const qsizetype entry = percent ? HeatMapRow(HeatMap, *percent) : -1;
      if (entry >= 0) look.Background = HeatMap[entry].Color;
    }
    // Chosen after the layers above, as it depends on the final background.
    look.TextColor = ReadableFontColor(look.Background, look.TextColor);
  }
  if (col == 1) {
    look.Align = CellAlign::Centre;
  } else if (col == 3) {
    look.Align = CellAlign::Left;
  } else if (sectionMode && col % 3 != 0 && header != QLatin1String("ElapsedTime") &&
             header != QLatin1String("TOD") && header != QLatin1String("Tow")) {
    look.Align = CellAlign::Centre;
  } else {
    look.Align = CellAlign::Right;
  }
  return look;
}

}  // namespace tarvik
