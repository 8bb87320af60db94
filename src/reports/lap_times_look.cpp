/*
 * Decides the look and the hint of one lap times grid cell from the grid text, the calculation's
 * row layout and lap marks, and the live competitor list. Label and summary cells return early in
 * fixed colours; a lap cell gets its row look first, then mark colours over it, then a text colour
 * readable on the final background. The hint finds its car by number in the same list.
 */
#include "reports/lap_times_look.h"

#include <cmath>

#include "model/competitor_registry.h"
#include "model/model_globals.h"
#include "reports/report_cell_look.h"

namespace tarvik {
namespace {

// TColor holds red in its low byte, so 0x0000FF is red and 0x00FFFF is yellow.
constexpr TColor kLime = 0x00FF00;
constexpr TColor kYellow = 0x00FFFF;
constexpr TColor kRed = 0x0000FF;

const TCompetitorInfo* LiveCar(const QString& number) {
  const int32_t slot = FindCompetitor(number.trimmed());
  return slot >= 0 && slot < Competitors.size() ? &Competitors[slot] : nullptr;
}

// With carRow 5, row 0 takes the title colour, rows 1, 2 and 5 white, row 7 yellow, and rows 3, 4
// and 6 lime.
TColor SummaryColour(int row, int carRow) {
  if (row == 0) return TitleColor;
  if (row == 1 || row == 2 || row == carRow) return kWhite;
  if (row == carRow + 2) return kYellow;
  return kLime;
}

// A ranking cell names its car before " (".
QString NumberOf(const QString& text) {
  const qsizetype bracket = text.indexOf(u'(');
  return (bracket >= 0 ? text.left(bracket) : text).trimmed();
}

}  // namespace

LapTimesCellLook LookOfLapTimesCell(const GridCells& cells, const LapTimesCalculation& calc, int col, int row,
                                    const LapTimesPaintOptions& options) {
  LapTimesCellLook result;
  LiveSectionsCellLook& look = result.Look;
  look.Align = CellAlign::Centre;
  look.Text = calc.Value(cells, col, row);
  // With averages shown and FirstDataRow 8, rows 0 to 7 are summary; on an oval or with tow
  // highlighting, rows 8 and 9 are too.
  const bool summary = col >= 1 && options.ShowAverages &&
                       (row < calc.FirstDataRow || (row < 10 && (TrackData.Oval || options.HighlightTow)));
  if (col == 0 || summary || cells.Cell(0, row).toUpper().contains(QLatin1String("CAR"))) {
    look.Background = col == 0 || !summary ? TitleColor : SummaryColour(row, calc.CarRow);
    look.TextColor = ReadableFontColor(look.Background, options.FontColor);
    return result;
  }
  const QString number = cells.Cell(col, calc.CarRow);
  ApplyReportRowLook(look, row, number, LiveCar(number), options.CarColorRows, options.FormColor,
                     options.FontColor);
  const uint8_t marks = calc.Marks(col, row);
  // Order matters: red replaces yellow when a lap carries both marks, while the frame is
  // independent of the background.
  if (marks & kLapMarkYellow) look.Background = kYellow;
  if (marks & (kLapMarkRed | kLapMarkPit)) look.Background = kRed;
  if (marks & kLapMarkRolling) result.Frame = AlternateTireColor;
  if (marks & kLapMarkTow) {
    // A tow lap's time in the tow colour, on a lighter background where the two are too alike.
    look.TextColor = options.TowLapColor;
    // Brightness 120 against 150 differs by 30, so the background is lightened; 120 against 180
    // stays as it is.
    if (std::abs(ColorBrightness(look.Background) - ColorBrightness(look.TextColor)) < 51)
      look.Background = LightenColor(look.Background, 25);
  }
  look.TextColor = ReadableFontColor(look.Background, look.TextColor);
  look.Align = look.Text.size() < 4 ? CellAlign::Centre : CellAlign::Right;
  return result;
}

QString LapTimesHint(const GridCells& cells, const LapTimesCalculation& calc, int col, int row,
                     bool showAverages) {
  if (col <= 0 || col >= cells.ColCount() || row < 0 || row >= cells.RowCount()) return {};
  QString number = cells.Cell(col, calc.CarRow);
  // These rows name a ranked car, not the column's own, so "12 (58.1)" yields car 12.
  if (showAverages && row <= 2) number = NumberOf(cells.Cell(col, 1));
  if (showAverages && (row == 3 || row == 4)) number = NumberOf(cells.Cell(col, 3));
  const TCompetitorInfo* car = LiveCar(number);
  if (car == nullptr) return {};
  int32_t lap = row >= calc.FirstDataRow ? calc.LapOf(col, row) : 0;
  if (showAverages && (row == 3 || row == 4)) lap = car->FastLap;
  const QString name = car->FirstName + u' ' + car->LastName;
  // Lap 0 stands for no lap and falls through to the hint without one.
  if (lap > 0 && lap < car->LapTimes.size()) {
    const QString& driver = car->LapTimes[lap].Driver;
    return QStringLiteral("#%1 (Lap %2) - %3")
        .arg(car->Number)
        .arg(lap)
        .arg(driver.isEmpty() ? name : driver);
  }
  return QStringLiteral("#%1 - %2").arg(car->Number, name);
}

}  // namespace tarvik
